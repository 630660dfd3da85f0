#pragma once

#include "foundation/concurrency/cancellation.h"
#include "services/images/catalog_artwork_image_loader.h"

#include <chrono>
#include <functional>
#include <memory>

class QObject;

namespace tessavane {

class CatalogArtworkService;
class DecodedImageMemoryCache;
class ImageCacheManager;

// How image views load: the loader over the application's caches, where its blocking work runs, and the wait between
// retries. Views made without an installed one load with no caches, which answer for themselves.
struct CatalogImageLoading {
    using Load =
        std::function<CatalogArtworkImageLoadReport(const CatalogArtworkImageLoadRequest&, const CancellationToken&)>;

    // Runs on a worker thread.
    Load load;
    // Runs work off the UI thread.
    std::function<void(std::function<void()>)> runInBackground;
    // Calls back on `context`'s thread after the delay, unless `context` is gone by then.
    std::function<void(std::chrono::milliseconds, QObject* context, std::function<void()>)> after;

    // The loader over these caches (each may be null), on a thread pool of its own and Qt timers.
    static std::shared_ptr<const CatalogImageLoading> live(std::shared_ptr<ImageCacheManager> cache,
                                                           std::shared_ptr<DecodedImageMemoryCache> decodedImages,
                                                           std::shared_ptr<CatalogArtworkService> catalogArtwork);

    // The loading of views made from now on; the live loader without caches until one is installed.
    static std::shared_ptr<const CatalogImageLoading> current();
    // Null restores the default.
    static void install(std::shared_ptr<const CatalogImageLoading> loading);
    // Returns once every load handed to the live loaders' pool has ended (cancelled ones end at their next step).
    static void waitForBackgroundLoads();
};

} // namespace tessavane
