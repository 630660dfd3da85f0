#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tessavane {

// Where this device stands in filling its collection from the cloud ("collection_sync_lifecycle").
enum class CollectionSyncLifecycle {
    uninitialized,
    bootstrapping,
    hydrated,
    reconciling,
    ready,
    failed,
};

std::string_view toString(CollectionSyncLifecycle lifecycle);
// Exact match; none for any other text (readers treat that as uninitialized).
std::optional<CollectionSyncLifecycle> collectionSyncLifecycleFromString(std::string_view text);

// What the sync pass reads before deciding between an incremental pass and a restore from the cloud.
struct CollectionBootstrapSnapshot {
    CollectionSyncLifecycle lifecycle = CollectionSyncLifecycle::uninitialized;
    std::int64_t localItems = 0;
    std::int64_t pendingLinks = 0;
    // Live owned copies the cloud has acknowledged.
    std::int64_t syncedItems = 0;
    bool hasChangeToken = false;
    bool explicitDeleteEverywhere = false;

    friend bool operator==(const CollectionBootstrapSnapshot&, const CollectionBootstrapSnapshot&) = default;
};

// Whether a restore from the cloud brought the collection back.
struct CollectionHydrationVerdict {
    std::int64_t localRows = 0;
    std::int64_t remoteRows = 0;
    std::int64_t pendingLinks = 0;
    bool satisfied = false;
    // Restored copies wait for their catalog cards.
    bool catalogWait = false;

    // The verdict over the counts of a finished restore.
    static CollectionHydrationVerdict of(std::int64_t remote, std::int64_t local, std::int64_t pending);

    friend bool operator==(const CollectionHydrationVerdict&, const CollectionHydrationVerdict&) = default;
};

} // namespace tessavane
