/*
 * Counts how much of a scope is already stored and generates the feature records its cards still
 * lack. The summary gets its set ids from the download manager and its counts from the artwork
 * store, then estimates the bytes still to fetch. Generation asks the store for a page of cards,
 * hands the page to a bounded group of workers and waits for them before it asks again, until a
 * page brings no untried card. The workers report into one progress record under m_mutex, the lock
 * that also guards the pause, cancel and policy values read before each card.
 */
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/recognition/recognition_catalog_store.h"
#include "foundation/concurrency/task_group.h"
#include "foundation/errors/app_error.h"
#include "services/artwork_downloads/catalog_artwork_prefetch_coordinator.h"
#include "services/artwork_downloads/catalog_image_download_manager.h"
#include "services/images/image_cache_manager.h"
#include "services/recognition/visual/image_feature_generation_service.h"
#include "services/recognition/visual/image_similarity_provider.h"

#include <algorithm>
#include <set>

namespace tessavane {

// ---- Coverage summary ----

std::int64_t CatalogArtworkPrefetchCoordinator::averageArtworkByteSize()
{
    const auto records = ArtworkStore(*m_services.database).countRegisteredArtworkRecords();
    // Also keeps the division below from dividing by zero.
    if (records <= 0) {
        return defaultArtworkByteSize;
    }
    const auto bytes = ImageCacheManager::directoryByteCount(m_services.cache->rootURL() / "Images" / "Cards");
    const auto average = bytes / records;
    // 300000 bytes over 3 records give 100000. With fewer bytes than records the integer division
    // gives 0, which is raised to 1 so that missing artwork never has an estimate of zero.
    return average < 2 ? 1 : average;
}

ArtworkPrefetchScopeSummary CatalogArtworkPrefetchCoordinator::scopeSummary(const ArtworkPrefetchScope& scope)
{
    const auto algorithm = m_services.similarity->algorithm();
    const auto version = m_services.similarity->version();
    const auto setIDs = m_services.imageDownloads->resolveSetIDs(scope);
    ArtworkStore store(*m_services.database);
    OfflineArtworkCounts counts;
    // A set scope that resolves to no id matches neither branch and keeps the initial counts. The
    // other kinds query with the whole list, even an empty one.
    if (scope.kind == ArtworkPrefetchScope::Kind::set && !setIDs.empty()) {
        const auto status = store.offlineArtworkStatus(setIDs.front(), algorithm, version);
        counts = {status.cardCount, status.artworkCached, status.featuresReady, status.downloadFailures};
    } else if (scope.kind != ArtworkPrefetchScope::Kind::set) {
        counts = store.offlineArtworkStatus(setIDs, algorithm, version);
    }
    const auto average = averageArtworkByteSize();
    ArtworkPrefetchScopeSummary summary;
    summary.title = scope.title;
    summary.cardCount = counts.cardCount;
    summary.artworkCached = counts.artworkCached;
    summary.featuresReady = counts.featuresReady;
    summary.downloadFailures = counts.downloadFailures;
    // More cached pictures than cards would give a negative number, hence the floor of 0. With 100
    // cards, 60 cached and an average of 120000, 40 are missing and the estimate is 4800000 bytes.
    summary.missingArtwork = std::max<std::int64_t>(0, counts.cardCount - counts.artworkCached);
    summary.estimatedBytes = summary.missingArtwork * average;
    switch (scope.kind) {
    case ArtworkPrefetchScope::Kind::set:
        break;
    case ArtworkPrefetchScope::Kind::sets:
    case ArtworkPrefetchScope::Kind::trackedSets:
        summary.setCount = static_cast<std::int64_t>(setIDs.size());
        break;
    case ArtworkPrefetchScope::Kind::series:
        summary.setCount = store.countSetsStoredInSeries(scope.seriesID.value_or(SeriesID("")));
        break;
    }
    return summary;
}

// ---- Feature generation ----

void CatalogArtworkPrefetchCoordinator::generateMissingFeatures(const std::stop_token& stop,
                                                                const std::vector<SetID>& setIDs)
{
    // Lives for one call only, so a card that failed here can be tried again by a later run.
    std::set<std::string, std::less<>> attempted;
    while (!isCancelled(stop)) {
        const auto algorithm = m_services.similarity->algorithm();
        const auto version = m_services.similarity->version();
        // The offset stays 0 because the query is repeated after each page is worked off;
        // `attempted` filters out the cards that come back.
        const auto page = ArtworkStore(*m_services.database)
                              .cardsNeedingFeaturePrefetch(setIDs, algorithm, version, featurePageSize, 0);
        std::vector<CardID> untried;
        for (const auto& cardID : page) {
            if (!attempted.contains(cardID.rawValue())) {
                untried.push_back(cardID);
            }
        }
        if (untried.empty()) {
            return;
        }
        // Every card of the page counts as tried, also one whose row cannot be loaded: it would come back on
        // every page and the phase would never end.
        for (const auto& cardID : untried) {
            attempted.insert(cardID.rawValue());
        }
        // Returns after the whole page has ended, so the next query sees what these workers
        // stored.
        startFeatureGenerations(stop, RecognitionCatalogStore(*m_services.database).recognitionRows(untried));
    }
}

void CatalogArtworkPrefetchCoordinator::startFeatureGenerations(const std::stop_token& stop,
                                                                const std::vector<RecognitionCatalogRow>& rows)
{
    TaskGroup group;
    for (const auto& row : rows) {
        if (stop.stop_requested()) {
            throw CancellationError();
        }
        std::size_t limit = 1;
        {
            std::unique_lock lock(m_mutex);
            // A stop request ends this wait even while the run is paused, so the stop is checked
            // again after the lock is released.
            m_wake.wait(lock, stop, [this] { return !m_isPaused || m_isCancelled; });
            if (m_isCancelled) {
                // Cancellation by flag leaves the loop without throwing, and the generations
                // already spawned are still waited for below.
                break;
            }
            // Read anew for each card, so a changed policy takes effect within a page. The floor
            // of 1 matters: no running count is fewer than 0, and the wait below could not end.
            limit = static_cast<std::size_t>(std::max<std::int64_t>(1, m_policy.featureWorkers));
        }
        if (stop.stop_requested()) {
            throw CancellationError();
        }
        // Must stay outside the lock: the workers take m_mutex to report their result, and waiting
        // for them while holding it would deadlock.
        group.waitUntilFewerThan(limit);
        // The row is captured by reference, so `rows` has to outlive the workers.
        group.spawn([this, &row] { processFeatureGeneration(row); });
    }
    group.waitAll();
}

void CatalogArtworkPrefetchCoordinator::recordFeatureFailure(const CardID& cardID, const std::string& message)
{
    try {
        ArtworkStore(*m_services.database)
            .recordPrefetchFailure(cardID, ArtworkPrefetchFailureKind::featureGenerationFailed, message);
    } catch (...) {
        // Counted as a failure all the same.
    }
    // Taken only after the store write, so a slow database does not block pause, cancel or readers
    // of the progress.
    std::lock_guard lock(m_mutex);
    ++m_progress.failureCount;
    publishLocked();
}

void CatalogArtworkPrefetchCoordinator::processFeatureGeneration(const RecognitionCatalogRow& row)
{
    CancellationToken cancellation;
    {
        std::lock_guard lock(m_mutex);
        cancellation = m_runCancellation;
    }
    try {
        const auto feature = m_services.features->feature(row, false, cancellation);
        if (!feature) {
            recordFeatureFailure(row.id, "No local reference image");
            return;
        }
        // Inside the try on purpose: if clearing the old failure throws, the card counts as failed
        // and not as completed as well.
        ArtworkStore(*m_services.database).clearPrefetchFailure(row.id);
    } catch (const std::exception& error) {
        recordFeatureFailure(row.id, localizedErrorDescription(error));
        return;
    }
    std::lock_guard lock(m_mutex);
    ++m_progress.featuresCompleted;
    publishLocked();
}

} // namespace tessavane
