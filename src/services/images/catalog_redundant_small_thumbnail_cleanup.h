#pragma once

#include "foundation/concurrency/cancellation.h"
#include "foundation/logging/app_logger.h"
#include "models/artwork/redundant_small_thumbnail_cleanup_report.h"

#include <functional>
#include <string_view>

namespace tessavane {

class DecodedImageMemoryCache;
class ImageCacheManager;
class SQLiteDatabase;

// Deletes the small thumbnail of every catalog card folder that holds a valid large picture, clears its path in the
// catalog and drops its decoded copies. Small thumbnails that are a card's only picture, sit beside an unreadable
// large file or belong to a user-created card are kept.
class CatalogRedundantSmallThumbnailCleanup {
public:
    CatalogRedundantSmallThumbnailCleanup() = delete;

    // A catalog card's small thumbnail: "Images/Cards/<folder>/small.webp", no "..", the folder not "card.user.".
    static bool storesEligibleSmallThumbnail(std::string_view relativePath);

    // One walk over the card folders; never throws. Without removal failures or a cancellation it awaits
    // `beforeCompletionMutation`, then marks the epoch read at its start complete.
    static RedundantSmallThumbnailCleanupReport removeRedundantThumbnails(
        ImageCacheManager& cache, SQLiteDatabase& database, DecodedImageMemoryCache* decodedImages,
        const std::function<void()>& beforeCompletionMutation, const CancellationToken& cancellation = {});

    static const AppLogger& log();
};

} // namespace tessavane
