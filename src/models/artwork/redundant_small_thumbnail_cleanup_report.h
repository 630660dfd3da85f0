#pragma once

#include <cstdint>

namespace tessavane {

// What one clean-up of small card thumbnails made redundant by a valid large picture did.
struct RedundantSmallThumbnailCleanupReport {
    std::int64_t deletedCount = 0;
    std::int64_t reclaimedBytes = 0;
    // Catalog card folders holding a small thumbnail and no large file.
    std::int64_t preservedSmallOnly = 0;
    std::int64_t skippedCorruptOrUnreadableLarge = 0;
    std::int64_t skippedUserCreated = 0;
    // Failed catalog updates, failed removals and files still present afterwards.
    std::int64_t skippedRemovalFailure = 0;
    std::int64_t databasePathsCleared = 0;
    std::int64_t directoriesInspected = 0;
    // Card folders holding a small thumbnail.
    std::int64_t filesInspected = 0;
    // The markers said nothing could have become redundant: no walk.
    bool skippedBecauseComplete = false;
    bool interrupted = false;

    friend bool operator==(const RedundantSmallThumbnailCleanupReport&,
                           const RedundantSmallThumbnailCleanupReport&) = default;
};

} // namespace tessavane
