#pragma once

#include "foundation/ids/uuid.h"
#include "foundation/time/iso8601.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The state of the last or current collection sync as the user sees it and the database keeps it; the case name
// is its text.
enum class LocalCollectionSyncRuntimeState {
    idle,
    connecting,
    exchangingManifests,
    sending,
    receiving,
    transferringImages,
    merging,
    completed,
    failed,
    cancelled,
};

std::string_view toString(LocalCollectionSyncRuntimeState state);

// The phase of the sync conversation; never stored.
enum class LocalCollectionSyncSessionPhase {
    idle,
    preparing,
    negotiating,
    transferring,
    applying,
    verifying,
    acknowledging,
    completed,
    failed,
    cancelled,
    disconnected,
};

std::string_view toString(LocalCollectionSyncSessionPhase phase);
LocalCollectionSyncRuntimeState runtimeState(LocalCollectionSyncSessionPhase phase);

// The durable summary of collection sync, one per database, kept as JSON under "local_collection_sync_state".
struct LocalCollectionSyncPersistentState {
    std::optional<std::string> pairedDeviceID;
    std::optional<std::string> pairedDeviceName;
    std::optional<Timestamp> lastSuccessfulSync;
    std::int64_t lastReceivedRevision = 0;
    std::int64_t lastSentRevision = 0;
    std::optional<std::string> lastSyncToken;
    // The localized text of the last failure; cleared on success.
    std::optional<std::string> lastError;
    std::int64_t protocolVersion = 1;
    LocalCollectionSyncRuntimeState currentSyncState = LocalCollectionSyncRuntimeState::idle;
    std::int64_t lastUploadedCount = 0;
    std::int64_t lastDownloadedCount = 0;
    std::int64_t lastImagesTransferred = 0;
    std::int64_t lastConflicts = 0;

    static LocalCollectionSyncPersistentState idle() { return {}; }

    friend bool operator==(const LocalCollectionSyncPersistentState&,
                           const LocalCollectionSyncPersistentState&) = default;
};

// Compact JSON, keys sorted, absent optionals left out.
std::string encodeLocalCollectionSyncState(const LocalCollectionSyncPersistentState& state);
// None when the text is no such object: not JSON, a required key missing, an unknown state or an unreadable date.
std::optional<LocalCollectionSyncPersistentState> decodeLocalCollectionSyncState(std::string_view text);

// What the sync screens show of a running sync.
struct LocalCollectionSyncProgress {
    std::optional<UUID> sessionID;
    // "complete" means finished.
    std::string stage = "idle";
    std::int64_t recordsCompleted = 0;
    std::int64_t recordsTotal = 0;
    std::int64_t imagesCompleted = 0;
    std::int64_t imagesTotal = 0;

    static LocalCollectionSyncProgress idle() { return {}; }

    // 1 once complete; otherwise the share of records and images done, at most 1, and 0 without totals.
    double fraction() const;

    friend bool operator==(const LocalCollectionSyncProgress&, const LocalCollectionSyncProgress&) = default;
};

} // namespace tessavane
