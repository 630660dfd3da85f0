/*
 * Finds the picture for one artwork request by trying its sources in turn: the bytes in the
 * request, the decoded memory cache, local files, a download, and last the user's own picture if
 * the policy allows it. `loadReported` does this on the calling thread through a short-lived
 * `ArtworkLoad`, whose `run` handles the early exits, then builds a plan and walks it until a step
 * yields a bitmap. Registration and the later download of a missing primary file are handed to
 * background tasks. The runner for those tasks and the trace sink are process-wide and guarded by
 * one mutex.
 */
#include "services/images/catalog_artwork_image_loader.h"

#include "data/images/catalog_artwork_fetch_failure_classifier.h"
#include "foundation/concurrency/background_work.h"
#include "foundation/storage/storage_path.h"
#include "models/artwork/catalog_artwork_path.h"
#include "services/images/catalog_artwork_decoding.h"
#include "services/images/catalog_artwork_service.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/images/decoded_image_memory_cache.h"
#include "services/images/image_cache_manager.h"

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>

namespace tessavane {
namespace {

using catalogArtworkImageLoaderKind = CatalogArtworkImageLoadResult::Kind;

// A request whose `debugScreen` equals this is put in the recognition memory domain, so the text
// affects caching as well as trace lines.
constexpr std::string_view scanArtworkPrefetchScreen = "ScanArtworkPrefetch";

// `mutex` guards `runner` and `sink` only; `threads` is used without holding it.
struct Hooks {
    std::mutex mutex;
    CatalogArtworkImageLoader::BackgroundRunner runner;
    CatalogArtworkImageLoader::TraceSink sink;
    // The default runner's threads, never closed: loads of every container of the process hand work to it.
    BackgroundWork threads;
};

Hooks& hooks()
{
    static Hooks shared;
    return shared;
}

// The runner is copied under the lock and called after it is released. A runner may execute the
// task inline, and the upgrade task itself calls `scheduleRegister`, which comes back here; with
// the lock still held, that second call would deadlock.
void runInBackground(std::function<void()> task)
{
    CatalogArtworkImageLoader::BackgroundRunner runner;
    {
        std::lock_guard lock(hooks().mutex);
        runner = hooks().runner;
    }
    if (runner) {
        runner(std::move(task));
        return;
    }
    // The ticket is taken on the calling thread, before the new thread exists, so a wait that
    // starts right after this call already counts the task.
    auto ticket = hooks().threads.admit();
    std::thread([task = std::move(task), ticket = std::move(ticket)]() mutable {
        task();
        // Destroys the task's captures, among them shared pointers to the cache and the service,
        // before the ticket goes. Otherwise a waiter could go on while this thread still held
        // them.
        task = nullptr;
        ticket.reset();
    }).detach();
}

// Takes an optional so that the result of `trace` can be passed straight in; no line means no
// work. The sink runs outside the lock, so it may log or install another sink without blocking
// itself.
void emitTrace(const std::optional<std::string>& line)
{
    if (!line) {
        return;
    }
    CatalogArtworkImageLoader::TraceSink sink;
    {
        std::lock_guard lock(hooks().mutex);
        sink = hooks().sink;
    }
    if (sink) {
        sink(*line);
    }
}

std::string hitOrMiss(bool hit)
{
    return hit ? "HIT" : "MISS";
}

// One walk over the tiers of one request.
class ArtworkLoad {
public:
    ArtworkLoad(const CatalogArtworkImageLoadRequest& request, const std::shared_ptr<ImageCacheManager>& cache,
                const std::shared_ptr<DecodedImageMemoryCache>& decodedCache,
                const std::shared_ptr<CatalogArtworkService>& catalogArtwork,
                const CatalogArtworkImageLoader::RemoteFetch& remoteFetch, const CancellationToken& cancellation)
        : m_request(request)
        , m_cache(cache)
        , m_decodedCache(decodedCache)
        , m_catalogArtwork(catalogArtwork)
        , m_remoteFetch(remoteFetch)
        , m_cancellation(cancellation)
        , m_start(std::chrono::steady_clock::now())
    {
    }

    // Every return gives a report; a source that fails to deliver a picture just leads to the next
    // one.
    CatalogArtworkImageLoadReport run()
    {
        if (m_cancellation.isCancelled()) {
            return report(catalogArtworkImageLoaderKind::cancelled);
        }
        // Bytes that do not decode fall through to the other sources. A picture made here is
        // neither cached nor traced, as the key does not exist yet.
        if (m_request.localData) {
            if (auto image = CatalogArtworkDecoding::decodeData(*m_request.localData, m_request.maxPixel)) {
                auto made = report(
                    CatalogArtworkImageLoadResult::picture(std::move(image), CatalogArtworkImageOrigin::catalog));
                made.source = CatalogArtworkImageSource::local;
                return made;
            }
        }
        // Must be set before the first `traceLine`, which prints it, and before `finish`, which
        // stores under it.
        m_key = DecodedImageMemoryCache::cacheKey(m_request.relativePath, m_request.maxPixel,
                                                  CatalogArtworkImageLoader::memoryDomain(m_request));
        // Without a path, unrelated requests of the same size and domain would ask for the same
        // key, so the decoded cache is left out.
        if (!m_request.relativePath.empty() && m_decodedCache) {
            if (auto image = m_decodedCache->image(m_key)) {
                auto made = report(
                    CatalogArtworkImageLoadResult::picture(std::move(image), CatalogArtworkImageOrigin::catalog));
                made.decodedCacheHit = true;
                made.source = CatalogArtworkImageSource::decoded;
                traceLine({"HIT", "-", "-", "-", "-", "SUCCESS", std::nullopt});
                return made;
            }
        }
        // The file and download steps all need the cache. `notReady` says that a path or fallback
        // bytes exist to load once there is one; a request with neither, even one with a remote
        // URL, is `unavailable`.
        if (!m_cache) {
            const bool somethingToLoad = !m_request.relativePath.empty() || m_request.fallbackLocalData;
            traceLine({"MISS", "-", "-", "-", "-", "FAILED", somethingToLoad ? "not-ready" : "no-cache-no-path"});
            return report(somethingToLoad ? catalogArtworkImageLoaderKind::notReady
                                          : catalogArtworkImageLoaderKind::unavailable);
        }
        // Comes first because `plan` asks the cache which files are valid, and because it sets the
        // flag that spares `localStep` a second header check.
        removeCorruptPrimary();
        return walk(plan());
    }

private:
    // Lists the steps in the order they are tried, catalog before user. For example, with the
    // primary file missing, a valid sibling, a remote URL that may be fetched and a user path
    // under `catalogThenUser`, the plan is sibling, download, user file. With remote fetch off it
    // is sibling, user file.
    std::vector<CardArtworkLoadStep> plan() const
    {
        std::vector<CardArtworkLoadStep> steps;
        const auto& path = m_request.relativePath;
        if (m_cache->validImageExists(path)) {
            steps.push_back(CardArtworkLoadStep::catalogLocal(path));
        }
        // A sibling equal to the primary path would only repeat the step above.
        const auto& sibling = m_request.siblingRelativePath;
        if (sibling && *sibling != path && m_cache->validImageExists(*sibling)) {
            steps.push_back(CardArtworkLoadStep::catalogLocal(*sibling));
        }
        // Planned even when a local file is valid, as that file may still fail to decode. The step
        // carries the primary path, so a download is filed there and not under the sibling's.
        if (m_request.allowsRemoteFetch && m_request.remoteURL) {
            steps.push_back(CardArtworkLoadStep::catalogRemote(*m_request.remoteURL, path));
        }
        if (m_request.fallbackPolicy == CardArtworkFallbackPolicy::catalogThenUser) {
            if (m_request.fallbackLocalData) {
                steps.push_back(CardArtworkLoadStep::userBytes());
            }
            // Not checked for existence here; `localStep` returns null for a missing file.
            if (m_request.fallbackRelativePath && !m_request.fallbackRelativePath->empty()) {
                steps.push_back(CardArtworkLoadStep::userLocal(*m_request.fallbackRelativePath));
            }
        }
        return steps;
    }

    // A primary file that exists but has no valid header goes before the plan is made.
    void removeCorruptPrimary()
    {
        const auto& path = m_request.relativePath;
        if (path.empty() || !m_cache->fileExists(path)) {
            return;
        }
        // The path may not resolve to a place under the cache root, and what does resolve may not
        // be a regular file; both are left alone. The `error_code` overload keeps the check from
        // throwing.
        const auto file = StoragePath::resolve(m_cache->rootURL(), path);
        std::error_code error;
        if (!file || !std::filesystem::is_regular_file(*file, error)) {
            return;
        }
        if (PlatformImageCodec::isValidImageFile(*file)) {
            m_primaryFileValid = true;
            return;
        }
        removeQuietly(path);
    }

    // Removal is best effort: a file that cannot be deleted must not fail the load.
    void removeQuietly(const std::string& path)
    {
        try {
            m_cache->removeLocal(path);
        } catch (...) {
            // The plan is built from what the cache says afterwards.
        }
    }

    // The first step with a bitmap ends the walk. Cancellation is looked at before every step that
    // runs and once after the last, so a step already decoding finishes first.
    CatalogArtworkImageLoadReport walk(const std::vector<CardArtworkLoadStep>& steps)
    {
        for (const auto& step : steps) {
            // The plan can hold a sibling or download step although the primary path is empty.
            // Those are skipped, leaving only the user's picture.
            const bool catalogStep = step.kind == CardArtworkLoadStep::Kind::catalogLocal ||
                                     step.kind == CardArtworkLoadStep::Kind::catalogRemote;
            if (catalogStep && m_request.relativePath.empty()) {
                continue;
            }
            if (m_cancellation.isCancelled()) {
                return report(catalogArtworkImageLoaderKind::cancelled);
            }
            SharedImageBitmap image;
            switch (step.kind) {
            case CardArtworkLoadStep::Kind::catalogLocal:
                image = localStep(step.path);
                // Applies to the primary path only; a sibling that does not decode stays on disk.
                if (!image && step.path == m_request.relativePath) {
                    dropUndecodablePrimary();
                }
                break;
            case CardArtworkLoadStep::Kind::userLocal:
                image = localStep(step.path);
                break;
            case CardArtworkLoadStep::Kind::catalogRemote:
                image = downloadStep(step);
                // A cancelled download stops the walk instead of falling back to the user's
                // picture. This report does not go through `flagged`, so the network flag is set
                // by hand.
                if (m_downloadCancelled) {
                    auto made = report(catalogArtworkImageLoaderKind::cancelled);
                    made.networkAttempted = true;
                    return made;
                }
                break;
            case CardArtworkLoadStep::Kind::userBytes:
                if (m_request.fallbackLocalData) {
                    image = CatalogArtworkDecoding::decodeData(*m_request.fallbackLocalData, m_request.maxPixel);
                }
                break;
            }
            if (image) {
                return finish(step, std::move(image));
            }
        }
        // Cancellation during the last step would otherwise be reported as a failed load.
        if (m_cancellation.isCancelled()) {
            return report(catalogArtworkImageLoaderKind::cancelled);
        }
        // Tells a failure that may pass from one that will not. A download that failed
        // transiently, followed by a user file that does not decode, gives `transientFailure`; an
        // undecodable local file with remote fetch off gives `unavailable` and the reason
        // "decode-failed"; an empty plan gives `unavailable` and "no-artwork-available".
        const bool transient = m_transientFailure && !m_permanentFailure;
        traceLine(
            {"MISS", hitOrMiss(m_compressedHit), hitOrMiss(m_diskHit), "FAILED", "-", "FAILED",
             steps.empty() ? "no-artwork-available" : (m_transientFailure ? "transient-failure" : "decode-failed")});
        return flagged(report(transient ? catalogArtworkImageLoaderKind::transientFailure
                                        : catalogArtworkImageLoaderKind::unavailable));
    }

    // Bytes that pass the header check but do not decode (a truncated file) leave the file and memory tiers, so the
    // download step and every later load fetch them afresh. Only disposable catalog artwork: the user's own files
    // are never deleted for failing to decode.
    void dropUndecodablePrimary()
    {
        if (ImageCacheManager::isDisposableCatalogRelativePath(m_request.relativePath)) {
            removeQuietly(m_request.relativePath);
        }
    }

    // Reads one path from disk or from the cache's memory. A valid file not held in memory is
    // decoded directly, which lets overlapping loads share the work. If the bytes are in memory,
    // or the direct decode gives nothing, the cache's bytes are decoded instead. A path that is
    // neither valid on disk nor in memory gives null.
    SharedImageBitmap localStep(const std::string& path)
    {
        const bool compressed = m_cache->holdsInMemory(path);
        // Hits add up over the walk: if the primary file is found but does not decode and the
        // download then succeeds, the report still says that the disk was hit.
        m_compressedHit = m_compressedHit || compressed;
        const auto file = StoragePath::resolve(m_cache->rootURL(), path);
        std::error_code error;
        // The primary file was just checked; a file read again costs as much as the check.
        const bool checked = m_primaryFileValid && path == m_request.relativePath;
        // The order matters: `file` is tested before it is dereferenced, and the header is read
        // last and only if it has not been checked already.
        const bool valid = file && std::filesystem::is_regular_file(*file, error) &&
                           (checked || PlatformImageCodec::isValidImageFile(*file));
        m_diskHit = m_diskHit || valid;
        if (!valid && !compressed) {
            return nullptr;
        }
        if (valid && !compressed) {
            if (auto image = CatalogArtworkDecoding::decodeFile(*file, m_request.maxPixel)) {
                return image;
            }
        }
        const auto bytes = m_cache->localImageData(path);
        return bytes ? CatalogArtworkDecoding::decodeData(*bytes, m_request.maxPixel) : nullptr;
    }

    // Never lets a fetch or decode exception out. Each one becomes a flag that `walk` reads, and
    // null sends the walk on to the next step. Downloaded bytes that do not decode set no flag, so
    // if nothing else works the trace reason is "decode-failed".
    SharedImageBitmap downloadStep(const CardArtworkLoadStep& step)
    {
        m_networkAttempted = true;
        ImageRequest download;
        download.remoteURL = step.url;
        download.suggestedPath = step.path;
        download.kind = m_request.kind;
        download.priority = m_request.priority;
        try {
            // An injected fetch replaces the cache's download entirely: it gets no cancellation
            // token, and its bytes are not written to the cache here.
            const auto bytes = m_remoteFetch ? m_remoteFetch(download) : m_cache->imageData(download, m_cancellation);
            return CatalogArtworkDecoding::decodeData(bytes, m_request.maxPixel);
        } catch (...) {
            switch (CatalogArtworkFetchFailureClassifier::classify(std::current_exception())) {
            case CatalogArtworkFetchFailure::cancelled:
                m_downloadCancelled = true;
                break;
            case CatalogArtworkFetchFailure::permanent:
                m_permanentFailure = true;
                break;
            case CatalogArtworkFetchFailure::transient:
                m_transientFailure = true;
                break;
            }
        }
        return nullptr;
    }

    // Common end of every successful step. It registers the path, fills the decoded cache, traces,
    // and then fills in origin and source according to the step.
    CatalogArtworkImageLoadReport finish(const CardArtworkLoadStep& step, SharedImageBitmap image)
    {
        const bool userStep =
            step.kind == CardArtworkLoadStep::Kind::userLocal || step.kind == CardArtworkLoadStep::Kind::userBytes;
        // Bytes from the request have no path to register. A user file does get this far, but
        // `scheduleRegister` drops any path that does not parse as catalog artwork.
        if (step.kind != CardArtworkLoadStep::Kind::userBytes && m_catalogArtwork) {
            CatalogArtworkImageLoader::scheduleRegister(m_catalogArtwork, step.path);
        }
        // The user's photo is not stored under the catalog key: a later load would report it as catalog artwork.
        bool inserted = false;
        if (!userStep && !m_request.relativePath.empty() && m_decodedCache) {
            m_decodedCache->store(image, m_key);
            // Reads the entry back because the cache may not keep what it is given. The trace then
            // says "EVICTED", which also stands for a picture that was never stored, such as the
            // user's.
            inserted = m_decodedCache->image(m_key) != nullptr;
        }
        traceLine({"MISS", hitOrMiss(m_compressedHit), hitOrMiss(m_diskHit), "SUCCESS",
                   inserted ? "SUCCESS" : "EVICTED", "SUCCESS", std::nullopt});
        if (userStep) {
            return flagged(
                report(CatalogArtworkImageLoadResult::picture(std::move(image), CatalogArtworkImageOrigin::userPhoto)));
        }
        // The sibling is shown now, while the file that was really asked for is fetched in the
        // background for a later load. With an injected fetch this is skipped, since the upgrade
        // downloads through the cache itself.
        if (step.kind == CardArtworkLoadStep::Kind::catalogLocal && step.path != m_request.relativePath) {
            CatalogArtworkImageLoader::scheduleCanonicalUpgrade(m_request, m_cache, m_catalogArtwork,
                                                                static_cast<bool>(m_remoteFetch));
        }
        auto made = flagged(
            report(CatalogArtworkImageLoadResult::picture(std::move(image), CatalogArtworkImageOrigin::catalog)));
        made.source = step.kind == CardArtworkLoadStep::Kind::catalogRemote ? CatalogArtworkImageSource::network
                                                                            : CatalogArtworkImageSource::disk;
        return made;
    }

    CatalogArtworkImageLoadReport report(catalogArtworkImageLoaderKind kind) const
    {
        return report(CatalogArtworkImageLoadResult::of(kind));
    }

    // The time runs from construction to this call, so a report has to be made after the work it
    // measures.
    CatalogArtworkImageLoadReport report(CatalogArtworkImageLoadResult result) const
    {
        CatalogArtworkImageLoadReport made;
        made.result = std::move(result);
        made.elapsedNanoseconds =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - m_start).count();
        return made;
    }

    // Adds what the walk found out. The early returns in `run` skip this, so their flags keep the
    // defaults apart from those set there.
    CatalogArtworkImageLoadReport flagged(CatalogArtworkImageLoadReport made) const
    {
        made.compressedCacheHit = m_compressedHit;
        made.diskHit = m_diskHit;
        made.networkAttempted = m_networkAttempted;
        return made;
    }

    void traceLine(const CatalogArtworkImageLoader::TraceValues& values) const
    {
        emitTrace(CatalogArtworkImageLoader::trace(m_request, m_key, values));
    }

    // These references point at the arguments of `loadReported`, so an `ArtworkLoad` must not
    // outlive that call. Background tasks therefore get copies and never `this`.
    const CatalogArtworkImageLoadRequest& m_request;
    const std::shared_ptr<ImageCacheManager>& m_cache;
    const std::shared_ptr<DecodedImageMemoryCache>& m_decodedCache;
    const std::shared_ptr<CatalogArtworkService>& m_catalogArtwork;
    const CatalogArtworkImageLoader::RemoteFetch& m_remoteFetch;
    const CancellationToken& m_cancellation;
    const std::chrono::steady_clock::time_point m_start;
    std::string m_key;
    // The primary file existed with a valid header before the plan was made.
    bool m_primaryFileValid = false;
    bool m_compressedHit = false;
    bool m_diskHit = false;
    bool m_networkAttempted = false;
    // Set by `downloadStep` from the class of the exception, at most one for each download.
    bool m_permanentFailure = false;
    bool m_transientFailure = false;
    bool m_downloadCancelled = false;
};

} // namespace

std::string_view toString(CatalogArtworkImageSource source)
{
    switch (source) {
    case CatalogArtworkImageSource::decoded:
        return "decoded";
    case CatalogArtworkImageSource::disk:
        return "disk";
    case CatalogArtworkImageSource::network:
        return "network";
    case CatalogArtworkImageSource::local:
        return "local";
    }
    return "local";
}

// Blocks the calling thread for file access, decoding and download. The arguments need to live
// only until it returns.
CatalogArtworkImageLoadReport
CatalogArtworkImageLoader::loadReported(const CatalogArtworkImageLoadRequest& request,
                                        const std::shared_ptr<ImageCacheManager>& cache,
                                        const std::shared_ptr<DecodedImageMemoryCache>& decodedCache,
                                        const std::shared_ptr<CatalogArtworkService>& catalogArtwork,
                                        const RemoteFetch& remoteFetch, const CancellationToken& cancellation)
{
    return ArtworkLoad(request, cache, decodedCache, catalogArtwork, remoteFetch, cancellation).run();
}

// The first matching rule wins: screen, then path, then kind. A `cardLarge` request under
// "Images/Collection" is a `personalPhoto`, but the same request from the prefetch screen is a
// `recognitionCandidate`. An unset `debugScreen` does not match.
MemoryImageDomain CatalogArtworkImageLoader::memoryDomain(const CatalogArtworkImageLoadRequest& request)
{
    if (request.debugScreen == scanArtworkPrefetchScreen) {
        return MemoryImageDomain::recognitionCandidate;
    }
    if (request.relativePath.starts_with("Images/Collection")) {
        return MemoryImageDomain::personalPhoto;
    }
    switch (request.kind) {
    case ImageKind::cardSmall:
    case ImageKind::cardLarge:
    case ImageKind::species:
        return MemoryImageDomain::catalogArtwork;
    case ImageKind::setLogo:
    case ImageKind::setSymbol:
        return MemoryImageDomain::setLogo;
    case ImageKind::seriesLogo:
        return MemoryImageDomain::seriesLogo;
    case ImageKind::scanOriginal:
    case ImageKind::scanNormalized:
    case ImageKind::scanRecognition:
        return MemoryImageDomain::scannerReview;
    case ImageKind::collectionPhoto:
        return MemoryImageDomain::personalPhoto;
    }
    return MemoryImageDomain::catalogArtwork;
}

// Gives no line unless the request names a screen, which keeps ordinary loads from building the
// text. A path that does not parse is printed whole in place of the card ID. A decoded hit reads
// "decodedCache=HIT", then "-" for the stages not reached, then "render=SUCCESS".
std::optional<std::string> CatalogArtworkImageLoader::trace(const CatalogArtworkImageLoadRequest& request,
                                                            const std::string& cacheKey, const TraceValues& values)
{
    if (!request.debugScreen || request.debugScreen->empty()) {
        return std::nullopt;
    }
    const auto parsed = CatalogArtworkPath::parse(request.relativePath);
    std::string line = "[Artwork] screen=" + *request.debugScreen +
                       " cardID=" + (parsed ? parsed->cardID.rawValue() : request.relativePath) +
                       " cacheKey=" + cacheKey + " decodedCache=" + values.decoded +
                       " compressedCache=" + values.compressed + " disk=" + values.disk + " decode=" + values.decode +
                       " lruInsert=" + values.lruInsert + " render=" + values.render;
    if (values.reason) {
        line += " reason=" + *values.reason;
    }
    return line;
}

// Takes its arguments by value because the task outlives the caller. The path is parsed before the
// hand-over, so one that is not catalog artwork starts no thread.
void CatalogArtworkImageLoader::scheduleRegister(std::shared_ptr<CatalogArtworkService> catalogArtwork,
                                                 std::string relativePath)
{
    if (!catalogArtwork) {
        return;
    }
    const auto parsed = CatalogArtworkPath::parse(relativePath);
    if (!parsed) {
        return;
    }
    runInBackground(
        [catalogArtwork = std::move(catalogArtwork), relativePath = std::move(relativePath), artwork = *parsed] {
            // An exception that left a detached thread would end the process, so none may leave
            // the task.
            try {
                catalogArtwork->registerArtwork(relativePath, artwork.cardID, artwork.kind);
            } catch (...) {
                // The next load registers again.
            }
        });
}

// Downloads the primary file after a sibling was shown. Whatever the task needs is copied out of
// `request` first, since the caller's request may be gone when it runs.
void CatalogArtworkImageLoader::scheduleCanonicalUpgrade(const CatalogArtworkImageLoadRequest& request,
                                                         std::shared_ptr<ImageCacheManager> cache,
                                                         std::shared_ptr<CatalogArtworkService> catalogArtwork,
                                                         bool skip)
{
    if (skip || !request.allowsRemoteFetch || !request.remoteURL || !cache) {
        return;
    }
    ImageRequest download;
    download.remoteURL = *request.remoteURL;
    download.suggestedPath = request.relativePath;
    download.kind = request.kind;
    // Replaces the request's own priority, as nobody is waiting for this picture.
    download.priority = CatalogRequestPriority::background;
    runInBackground(
        [download = std::move(download), cache = std::move(cache), catalogArtwork = std::move(catalogArtwork)] {
            try {
                // The cache stores what it downloads.
                cache->imageData(download);
            } catch (...) {
                // Sent whether or not the request named a screen. After a failed download there is
                // no file to register, so the task ends here.
                emitTrace("[Artwork] canonical-upgrade-skipped path=" + download.suggestedPath);
                return;
            }
            // Starts a second task while this one still holds its ticket, so with the default
            // threads `waitForBackgroundWork` covers the registration too.
            scheduleRegister(catalogArtwork, download.suggestedPath);
        });
}

// Covers only the default threads; tasks given to an installed runner are not counted.
void CatalogArtworkImageLoader::waitForBackgroundWork()
{
    hooks().threads.waitUntilIdle();
}

// Affects tasks handed over from now on. An empty function brings back the default threads.
void CatalogArtworkImageLoader::setBackgroundRunner(BackgroundRunner runner)
{
    std::lock_guard lock(hooks().mutex);
    hooks().runner = std::move(runner);
}

void CatalogArtworkImageLoader::emitTraceLine(const std::string& line)
{
    emitTrace(line);
}

// An empty function turns tracing off. A thread that copied the old sink just before may still
// call it after this returns, so whatever that sink captured must remain valid for such a call.
void CatalogArtworkImageLoader::setTraceSink(TraceSink sink)
{
    std::lock_guard lock(hooks().mutex);
    hooks().sink = std::move(sink);
}

} // namespace tessavane
