/*
 * Finds or makes the stored image prints of catalogue cards and lets several threads ask at once.
 * A lookup goes through feature(), which answers from the open scan's memory, joins a run already
 * in flight for the card, or calls generate(). That reuses the stored row while the source
 * checksum still matches and otherwise decodes, computes, stores and tells the observers. The
 * batch calls all end in runBatch(), which shares rows among a few workers that go back through
 * feature(). One mutex guards the in-flight map, the scan answers, the observers and the worker
 * limit, and is not held while a print is computed.
 */
#include "services/recognition/visual/image_feature_generation_service.h"

#include "data/database/sqlite_error.h"
#include "data/stores/artwork/artwork_store.h"
#include "foundation/errors/app_error.h"
#include "foundation/network/http_transport.h"
#include "models/catalog_ingest/catalog_provider_error.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/visual/perceptual_hash.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

namespace tessavane {
namespace {

constexpr double featureGenerationHashMaxPixel = 4096;

// Takes the general starting policy and replaces its feature worker count with this service's own
// default, which stands until a memory pressure event brings another policy.
MemoryConcurrencyPolicy featureGenerationStartPolicy()
{
    auto policy = MemoryConcurrencyPolicy::initial();
    policy.featureWorkers = ImageFeatureGenerationService::defaultWorkers;
    return policy;
}

// Gives no hash when the picture cannot be decoded or dHash yields none. The caller stores the row
// either way, with the hash left empty.
std::optional<std::string> featureGenerationHash(const std::vector<std::uint8_t>& image)
{
    const auto bitmap = PlatformImageCodec::thumbnail(image, featureGenerationHashMaxPixel);
    if (!bitmap) {
        return std::nullopt;
    }
    const auto hash = PerceptualHash::dHash(*bitmap);
    return hash ? std::optional(PerceptualHash::text(*hash)) : std::nullopt;
}

// One missing region print is enough to send a reused row through completeRegionPrints(). A region
// that yields no crop stays missing, so a later lookup of that stored row cuts the regions again.
bool featureGenerationHasEveryRegion(const StoredImageFeature& feature)
{
    return feature.artworkFeature && feature.headerFeature && feature.footerFeature && feature.symbolFeature;
}

} // namespace

ImageFeatureGenerationService::ImageFeatureGenerationService(SQLiteDatabase& database,
                                                             std::shared_ptr<CandidateImageProviding> images,
                                                             std::shared_ptr<const ImageSimilarityProvider> similarity,
                                                             std::shared_ptr<RecognitionCatalogRepository> catalog,
                                                             CardRegionCutter regions)
    : m_database(database)
    , m_images(std::move(images))
    , m_similarity(std::move(similarity))
    , m_catalog(std::move(catalog))
    , m_regions(std::move(regions))
    , m_policy(featureGenerationStartPolicy())
{
}

// The id is built from card, algorithm and version, so making a print again gives the same id,
// while a new version gets its own. Card "x1" with "hue-gradient-grid" version 1 becomes
// "feat.x1.hue-gradient-grid.1".
std::string ImageFeatureGenerationService::rowID(const CardID& cardID, std::string_view algorithm, std::int64_t version)
{
    return "feat." + cardID.rawValue() + "." + std::string(algorithm) + "." + std::to_string(version);
}

int ImageFeatureGenerationService::maxConcurrentWorkers() const
{
    std::lock_guard lock(m_mutex);
    return m_maxWorkers;
}

std::optional<StoredImageFeature> ImageFeatureGenerationService::feature(const RecognitionCatalogRow& row,
                                                                         bool allowNetwork,
                                                                         const CancellationToken& cancellation)
{
    // Cancellation is looked at here only. Once a run has started or been joined, it goes on to
    // its end.
    cancellation.throwIfCancelled();
    const auto key = row.id.rawValue();
    std::promise<Generated> promise;
    {
        // Looking for an answer, looking for a run and registering a new run happen under one
        // lock, so two threads cannot both start the same card.
        std::unique_lock lock(m_mutex);
        if (const auto answered = m_scanAnswers.find(key); answered != m_scanAnswers.end()) {
            // The remembered answer may itself be empty, meaning that no source was found earlier
            // in the scan. That too is returned without another look.
            return answered->second;
        }
        if (const auto running = m_inFlight.find(key); running != m_inFlight.end()) {
            auto shared = running->second;
            // The wait must happen unlocked: the running thread takes this same mutex in
            // tellPrintWritten() before it can fulfil the promise, so waiting with it held would
            // deadlock.
            lock.unlock();
            return shared.get().valueOrRaise();
        }
        m_inFlight.emplace(key, promise.get_future().share());
    }
    try {
        auto result = generate(row, allowNetwork);
        // Joined callers wait on this future with no time limit, so both the success and the
        // failure path fulfil the promise before the card leaves the map.
        promise.set_value(result);
        std::lock_guard lock(m_mutex);
        m_inFlight.erase(key);
        // Answers are kept only while a scan scope is open. Failures are never kept, so the next
        // call for that card tries again.
        if (m_openScanScopes > 0) {
            m_scanAnswers.insert_or_assign(key, result);
        }
        return result;
    } catch (...) {
        // The joined callers each throw a copy; this caller throws the error itself.
        promise.set_value(SharedFailure::keep<CancellationError, SQLiteError, AppError, CatalogProviderError, URLError>(
            std::current_exception()));
        std::lock_guard lock(m_mutex);
        m_inFlight.erase(key);
        throw;
    }
}

// Scopes may overlap, and answers live until the last one closes. With two open the count is 2;
// closing one leaves 1 and keeps the answers, closing the other reaches 0 and clears them.
ImageFeatureGenerationService::ScanScope::ScanScope(ImageFeatureGenerationService& service)
    : m_service(&service)
{
    std::lock_guard lock(service.m_mutex);
    ++service.m_openScanScopes;
}

// The moved-from scope loses its service pointer, so its destructor does nothing and the count
// drops once per opened scope. The count itself is unchanged by a move.
ImageFeatureGenerationService::ScanScope::ScanScope(ScanScope&& other) noexcept
    : m_service(std::exchange(other.m_service, nullptr))
{
}

ImageFeatureGenerationService::ScanScope::~ScanScope()
{
    if (!m_service) {
        return;
    }
    std::lock_guard lock(m_service->m_mutex);
    if (--m_service->m_openScanScopes == 0) {
        m_service->m_scanAnswers.clear();
    }
}

std::optional<StoredImageFeature> ImageFeatureGenerationService::generate(const RecognitionCatalogRow& row,
                                                                          bool allowNetwork)
{
    // The source's checksum decides the reuse, so nothing is decoded for a current row.
    const auto source = m_images->referenceSource(row, allowNetwork);
    // No source is an ordinary empty result, not an error, so a batch passes over the card without
    // logging a failure.
    if (!source) {
        return std::nullopt;
    }
    const auto algorithm = m_similarity->algorithm();
    const auto version = m_similarity->version();
    ArtworkStore store(m_database);
    // A changed checksum or an absent whole print falls through to a full regeneration, which
    // writes under the same row id.
    if (auto stored = store.storedFeature(row.id, algorithm, version);
        stored && stored->sourceChecksum == source->checksum && stored->version == version && stored->wholeFeature) {
        if (m_regions && !featureGenerationHasEveryRegion(*stored)) {
            completeRegionPrints(*stored, row, m_images->normalizedImage(source->data), store);
        }
        return stored;
    }
    const auto reference = m_images->normalizedImage(source->data);

    StoredImageFeature feature;
    feature.id = rowID(row.id, algorithm, version);
    feature.cardID = row.id;
    feature.algorithm = algorithm;
    feature.version = version;
    feature.sourceChecksum = source->checksum;
    feature.perceptualHash = featureGenerationHash(reference);
    // The whole-picture print is required: its failure is logged and thrown before anything is
    // stored. Region prints, in contrast, may be missing from a stored row.
    try {
        feature.wholeFeature = m_similarity->feature(reference).data;
    } catch (const std::exception& error) {
        m_log.error("feature_generation_failed card=" + row.id.rawValue(), error);
        throw;
    }
    fillRegionPrints(feature, row, reference);
    // Stored to the millisecond: the row returned equals the row read back.
    feature.lastGeneratedAt = std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
    store.upsertFeature(feature);
    m_log.info("feature_generated card=" + row.id.rawValue());
    // Observers are told after the upsert, so one that reads the database finds the row there.
    tellPrintWritten(feature);
    return feature;
}

int ImageFeatureGenerationService::addPrintObserver(PrintObserver observer)
{
    std::lock_guard lock(m_mutex);
    // The token is raised before use and never handed out twice, so a late removal cannot hit an
    // observer added afterwards.
    m_printObservers.emplace(++m_lastObserverToken, std::move(observer));
    return m_lastObserverToken;
}

void ImageFeatureGenerationService::removePrintObserver(int token)
{
    std::lock_guard lock(m_mutex);
    m_printObservers.erase(token);
}

// Observers are copied under the lock and called without it, so an observer may add or remove
// observers without deadlock. One removed after the copy can still get this call. Calls come on
// the thread that made the print, possibly several at once from batch workers.
void ImageFeatureGenerationService::tellPrintWritten(const StoredImageFeature& feature) const
{
    std::vector<PrintObserver> observers;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [token, observer] : m_printObservers) {
            observers.push_back(observer);
        }
    }
    for (const auto& observer : observers) {
        observer(feature);
    }
}

void ImageFeatureGenerationService::fillRegionPrints(StoredImageFeature& feature, const RecognitionCatalogRow& row,
                                                     const std::vector<std::uint8_t>& reference) const
{
    if (!m_regions) {
        return;
    }
    // Artwork carries no orientation, so the upright decode is the picture as stored.
    const auto picture = PlatformImageCodec::orientedImage(reference);
    if (!picture) {
        return;
    }
    const auto regions = m_regions(*picture, row.seriesName, row.setName, row.supertype);
    const auto fill = [&](std::optional<std::vector<std::uint8_t>>& print, const CardRegionSet::Crop& crop) {
        // A print already present is kept, which lets the same method complete a partly filled row
        // by computing only what is missing.
        if (print || !crop) {
            return;
        }
        try {
            print = m_similarity->feature(*crop).data;
        } catch (...) {
            // The region stays without a print; the rest of the row is still good.
        }
    };
    fill(feature.artworkFeature, regions.artwork);
    fill(feature.headerFeature, regions.header);
    fill(feature.footerFeature, regions.footer);
    fill(feature.symbolFeature, regions.symbol);
}

void ImageFeatureGenerationService::completeRegionPrints(StoredImageFeature& feature, const RecognitionCatalogRow& row,
                                                         const std::vector<std::uint8_t>& reference,
                                                         ArtworkStore& store) const
{
    fillRegionPrints(feature, row, reference);
    feature.lastGeneratedAt = std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
    store.upsertFeature(feature);
    m_log.info("feature_regions_completed card=" + row.id.rawValue());
}

// Decides which failures end a batch. Cancellation and database errors pass through and stop it;
// any other standard exception costs only this card.
void ImageFeatureGenerationService::generateInBatch(const RecognitionCatalogRow& row,
                                                    const CancellationToken& cancellation)
{
    try {
        // Batches ask with network access off.
        feature(row, false, cancellation);
    } catch (const CancellationError&) {
        throw;
    } catch (const SQLiteError&) {
        throw;
    } catch (const std::exception& error) {
        // Already logged when its print failed; the card stays pending and the batch goes on.
        m_log.error("feature_generation_skipped card=" + row.id.rawValue(), error);
    }
}

void ImageFeatureGenerationService::runBatch(const std::vector<RecognitionCatalogRow>& rows,
                                             const CancellationToken& cancellation)
{
    if (rows.empty()) {
        return;
    }
    cancellation.throwIfCancelled();
    // A few workers take the rows in turn, the calling thread among them: a thread started for each row would cost a
    // scan more than most of its rows' lookups.
    const auto workers =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(maxConcurrentWorkers(), 1)), rows.size());
    // The workers share these locals by reference. Each fetch_add hands an index to exactly one
    // worker, so no row is taken twice.
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stopped{false};
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto work = [&] {
        while (!stopped.load()) {
            const auto index = next.fetch_add(1);
            if (index >= rows.size()) {
                return;
            }
            try {
                generateInBatch(rows[index], cancellation);
            } catch (...) {
                std::lock_guard lock(failureMutex);
                if (!failure) {
                    // Only the first failure is kept. The others finish their current row, see the
                    // stop flag and take no more.
                    failure = std::current_exception();
                }
                stopped.store(true);
            }
        }
    };
    std::vector<std::future<void>> helpers;
    // The calling thread is one of the workers, so one fewer is started: with a limit of 4 and 3
    // rows, workers is 3 and helpers is 2. Rows are not empty here, so the subtraction cannot
    // wrap.
    helpers.reserve(workers - 1);
    for (std::size_t helper = 1; helper < workers; ++helper) {
        helpers.push_back(std::async(std::launch::async, work));
    }
    work();
    // All helpers must have ended before the failure is read without its mutex and before the
    // shared locals go out of scope.
    for (auto& helper : helpers) {
        helper.get();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void ImageFeatureGenerationService::prepareCandidates(const std::vector<CardID>& cardIDs,
                                                      const CancellationToken& cancellation)
{
    if (cardIDs.empty()) {
        return;
    }
    runBatch(m_catalog->recognitionRows(cardIDs), cancellation);
}

void ImageFeatureGenerationService::prepareRows(const std::vector<RecognitionCatalogRow>& rows,
                                                const CancellationToken& cancellation)
{
    runBatch(rows, cancellation);
}

void ImageFeatureGenerationService::prepareCachedImages(std::int64_t initialIndexed, const Progress& progress,
                                                        const CancellationToken& cancellation)
{
    const auto algorithm = m_similarity->algorithm();
    const auto version = m_similarity->version();
    ArtworkStore store(m_database);
    // Counted once before the walk, so the total given to progress stays fixed while prints are
    // being written.
    const auto pendingTotal = store.countCardsNeedingFeatureIndex(algorithm, version);
    if (progress) {
        progress(initialIndexed, pendingTotal);
    }
    // Pages follow the last card read, so cards that get their print behind the walk never move one still waiting
    // past a page, and a card whose print cannot be made is stepped over once.
    std::optional<ArtworkStore::FeatureIndexPageKey> after;
    std::int64_t processed = 0;
    while (!cancellation.isCancelled()) {
        const auto page = store.cardsNeedingFeatureIndexAfter(algorithm, version, pageSize, after);
        if (page.empty()) {
            break;
        }
        runBatch(page, cancellation);
        // Counts rows gone through, including cards skipped because their print could not be made.
        processed += static_cast<std::int64_t>(page.size());
        if (progress) {
            progress(initialIndexed + processed, pendingTotal);
        }
        // The key pairs name with id, so cards sharing a name still have a definite place to
        // resume from.
        after = ArtworkStore::FeatureIndexPageKey{page.back().name, page.back().id.rawValue()};
        std::this_thread::yield();
    }
    // Also reached when cancellation is noticed between pages. Cancellation inside a batch throws
    // past it.
    store.pruneOrphanFeatures();
}

MemoryPressureCleanupReport ImageFeatureGenerationService::handleMemoryPressure(const MemoryPressureEvent& event)
{
    int workers = 0;
    {
        std::lock_guard lock(m_mutex);
        m_policy = event.policy;
        // A policy asking for 0 workers still leaves 1, so batches slow down but go on. A batch
        // reads the limit once at its start, so a change applies from the next batch or page.
        m_maxWorkers = static_cast<int>(std::max<std::int64_t>(event.policy.featureWorkers, 1));
        workers = m_maxWorkers;
    }
    return {participantID, 0, 0, "feature-workers=" + std::to_string(workers)};
}

} // namespace tessavane
