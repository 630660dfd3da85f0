/*
 * Builds the functions through which image views load pictures, and keeps the one set that
 * current() hands out. live() wraps the loader and its caches in closures that all run their
 * blocking work on one worker pool; install() swaps the kept set under a mutex, and current()
 * returns it, or a loader without caches while none is kept.
 */
#include "features/artwork/catalog_image_loading.h"

#include "ui/concurrency/thread_pool_start.h"

#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <mutex>

namespace tessavane {
namespace {

// Loads wait on downloads and disk; a pool of their own keeps them from holding up the shared one.
QThreadPool& artworkPool()
{
    // Created on first use and never deleted, so no pool destructor waits for running loads at
    // program exit. QThreadPool runs at most six at once and queues the rest.
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool();
        made->setMaxThreadCount(6);
        return made;
    }();
    return *pool;
}

std::mutex installedMutex;
std::shared_ptr<const CatalogImageLoading>& installed()
{
    static std::shared_ptr<const CatalogImageLoading> loading;
    return loading;
}

} // namespace

std::shared_ptr<const CatalogImageLoading>
CatalogImageLoading::live(std::shared_ptr<ImageCacheManager> cache,
                          std::shared_ptr<DecodedImageMemoryCache> decodedImages,
                          std::shared_ptr<CatalogArtworkService> catalogArtwork)
{
    auto loading = std::make_shared<CatalogImageLoading>();
    loading->load = [cache = std::move(cache), decodedImages = std::move(decodedImages),
                     catalogArtwork = std::move(catalogArtwork)](const CatalogArtworkImageLoadRequest& request,
                                                                 const CancellationToken& cancellation) {
        return CatalogArtworkImageLoader::loadReported(request, cache, decodedImages, catalogArtwork, {}, cancellation);
    };
    loading->runInBackground = [](std::function<void()> work) { startOnThreadPool(std::move(work), &artworkPool()); };
    loading->after = [](std::chrono::milliseconds delay, QObject* context, std::function<void()> callback) {
        QTimer::singleShot(delay, context, std::move(callback));
    };
    return loading;
}

std::shared_ptr<const CatalogImageLoading> CatalogImageLoading::current()
{
    static const auto withoutCaches = live(nullptr, nullptr, nullptr);
    std::lock_guard lock(installedMutex);
    // The shared pointer is copied while the lock is held, so a caller's loading stays alive even
    // if install() replaces it right afterwards.
    return installed() ? installed() : withoutCaches;
}

void CatalogImageLoading::install(std::shared_ptr<const CatalogImageLoading> loading)
{
    std::lock_guard lock(installedMutex);
    installed() = std::move(loading);
}

void CatalogImageLoading::waitForBackgroundLoads()
{
    // Callbacks still waiting on an `after` timer are not in the pool, so they are not waited for.
    artworkPool().waitForDone();
}

} // namespace tessavane
