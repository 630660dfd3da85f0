#pragma once

#include "foundation/concurrency/cancellation.h"
#include "models/artwork/redundant_small_thumbnail_cleanup_report.h"

#include <condition_variable>
#include <functional>
#include <mutex>

namespace tessavane {

class DecodedImageMemoryCache;
class ImageCacheManager;
class SQLiteDatabase;

// The one door to the redundant small-thumbnail clean-up: skips the walk while the markers say it is satisfied,
// lets a caller that finds a walk running wait for it and decide again, and walks once more when an eligible
// event came in during a walk.
class CleanupGate {
public:
    static CleanupGate& shared();

    // Walks on the calling thread; never throws. A cancelled walk stops before its next folder.
    RedundantSmallThumbnailCleanupReport runIfNeeded(ImageCacheManager& cache, SQLiteDatabase& database,
                                                     DecodedImageMemoryCache* decodedImages,
                                                     const std::function<void()>& beforeCompletionMutation = {},
                                                     const CancellationToken& cancellation = {});

private:
    RedundantSmallThumbnailCleanupReport walk(ImageCacheManager& cache, SQLiteDatabase& database,
                                              DecodedImageMemoryCache* decodedImages,
                                              const std::function<void()>& beforeCompletionMutation,
                                              const CancellationToken& cancellation);

    std::mutex m_mutex;
    std::condition_variable m_walkEnded;
    bool m_inFlight = false;
};

} // namespace tessavane
