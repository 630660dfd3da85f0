#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tessavane {

// The coarse status of collection cloud sync. Only `conflict` carries a value: the number of conflicts waiting for
// the user's review.
struct CollectionCloudSyncStatus {
    // In declaration order; the position is part of the hash.
    enum class Kind {
        disabled,
        idle,
        waiting,
        schemaBlocked,
        syncing,
        restoring,
        restoreWaiting,
        offline,
        needsAccount,
        pausedRestore,
        pausedAccountChange,
        conflict,
        error,
    };

    Kind kind = Kind::disabled;
    // Zero for every kind but conflict.
    std::int64_t conflictCount = 0;

    static CollectionCloudSyncStatus conflict(std::int64_t count) { return {Kind::conflict, count}; }
    static CollectionCloudSyncStatus of(Kind kind) { return {kind, 0}; }

    friend bool operator==(const CollectionCloudSyncStatus&, const CollectionCloudSyncStatus&) = default;
};

} // namespace tessavane

template <> struct std::hash<tessavane::CollectionCloudSyncStatus> {
    std::size_t operator()(const tessavane::CollectionCloudSyncStatus& status) const noexcept
    {
        std::size_t seed = static_cast<std::size_t>(status.kind);
        if (status.kind == tessavane::CollectionCloudSyncStatus::Kind::conflict) {
            seed = seed * 31 + std::hash<std::int64_t>{}(status.conflictCount);
        }
        return seed;
    }
};
