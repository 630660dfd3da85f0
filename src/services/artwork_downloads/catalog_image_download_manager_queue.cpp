/*
 * Works out which cards of the chosen sets still lack a picture and downloads them in batches.
 * prepareQueue pages through the store's candidates and keeps the cards without a valid file;
 * downloadQueue hands them to processCard, one task per card; recordDownloadOutcome turns each
 * result into a failure row, or the removal of one, and a job counter. Progress goes through
 * updateJob, so parallel tasks share the job without touching it directly. Store errors while
 * failure rows are written or cleared are swallowed, so they cost a row but not the run.
 */
#include "data/stores/artwork/artwork_store.h"
#include "foundation/storage/storage_path.h"
#include "models/catalog/catalog_artwork_paths.h"
#include "services/artwork_downloads/catalog_image_download_manager.h"
#include "services/images/catalog_artwork_service.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/images/image_cache_manager.h"

#include <algorithm>
#include <system_error>

namespace tessavane {

namespace {

// The file has to pass the codec's check: one that exists but is not a valid image counts as
// absent, and so does a path that does not resolve.
bool downloadQueueValidFile(const std::filesystem::path& root, const std::string& relativePath)
{
    const auto file = StoragePath::resolve(root, relativePath);
    return file && PlatformImageCodec::isValidImageFile(*file);
}

// Gives 0 for a path that does not resolve or a size that cannot be read; the error_code overload
// keeps a missing file from throwing after its download was already a success.
std::int64_t downloadQueueFileSize(const std::filesystem::path& root, const std::string& relativePath)
{
    const auto file = StoragePath::resolve(root, relativePath);
    std::error_code error;
    const auto size = file ? std::filesystem::file_size(*file, error) : 0;
    return !file || error ? 0 : static_cast<std::int64_t>(size);
}

void setCurrentCard(CatalogImageDownloadJob& job, const CatalogImageDownloadCard& card)
{
    job.currentCardID = card.cardID.rawValue();
    job.currentCardName = card.name;
    job.currentCollectorNumber = card.collectorNumber;
    job.currentSetName = card.setName;
}

} // namespace

// The answer matters to prepareQueue, which moves its page offset by it; the other callers ignore
// it.
bool CatalogImageDownloadManager::clearPrefetchFailure(const CardID& cardID)
{
    try {
        ArtworkStore(*m_services.database).clearPrefetchFailure(cardID);
        return true;
    } catch (...) {
        // A stale failure row only shows in the counts until the card's next outcome.
        return false;
    }
}

void CatalogImageDownloadManager::registerLocalArtwork(const CardID& cardID)
{
    try {
        m_services.artwork->registerLocalArtworkIfPresent(cardID);
    } catch (...) {
        // The picture is on disk; its row catches up on a later registration.
    }
}

// Either size is enough: a card with only a valid small picture is not queued.
bool CatalogImageDownloadManager::isPresent(const CardID& cardID) const
{
    // Identifiers come from catalog data: one that cannot name a folder has no file.
    if (!StoragePath::isSafeFileName(cardID.rawValue())) {
        return false;
    }
    const auto& root = m_services.cache->rootURL();
    return downloadQueueValidFile(root, CatalogArtworkPaths::relativePath(cardID, ImageKind::cardLarge)) ||
           downloadQueueValidFile(root, CatalogArtworkPaths::relativePath(cardID, ImageKind::cardSmall));
}

// Collects the cards to download, page by page, and settles the totals of the job. A stop ends the
// paging early, and the cards found so far are still counted and returned; downloadQueue then sees
// the same stop before its first batch.
std::vector<CatalogImageDownloadCard> CatalogImageDownloadManager::prepareQueue(const std::stop_token& stop,
                                                                                const std::vector<SetID>& setIDs,
                                                                                bool retryFailedOnly)
{
    std::vector<CatalogImageDownloadCard> queue;
    std::int64_t offset = 0;
    std::int64_t examined = 0;
    std::int64_t cached = 0;
    for (;;) {
        if (isStopped(stop) || !waitWhilePaused(stop)) {
            break;
        }
        const auto page = ArtworkStore(*m_services.database)
                              .catalogImageDownloadCandidates(setIDs, retryFailedOnly, candidatePageSize, offset);
        if (page.empty()) {
            break;
        }
        std::int64_t leftTheQuery = 0;
        for (const auto& card : page) {
            if (!isPresent(card.cardID)) {
                queue.push_back(card);
                continue;
            }
            // A card that already has its picture needs no download, but its artwork is registered
            // and an old failure row removed, so the store agrees with the disk.
            ++cached;
            registerLocalArtwork(card.cardID);
            // Retrying failed cards selects them by their failure row: one whose row went moves the rest up, so
            // the next page starts that much earlier and skips no card.
            if (clearPrefetchFailure(card.cardID) && retryFailedOnly) {
                ++leftTheQuery;
            }
        }
        examined += static_cast<std::int64_t>(page.size());
        // A page of 64 in which 3 failure rows were cleared moves the offset by 61 in a retry run,
        // because the later rows have moved up by 3. In a normal run leftTheQuery stays 0 and the
        // offset moves by 64.
        offset += static_cast<std::int64_t>(page.size()) - leftTheQuery;
        const auto instant = now();
        const auto queued = static_cast<std::int64_t>(queue.size());
        // Interim counts are not saved; the full counts are saved once after the loop.
        updateJob(
            [&](CatalogImageDownloadJob& job) {
                job.totalCardsExamined = examined;
                job.alreadyCached = cached;
                job.queued = queued;
                job.updatedAt = instant;
            },
            Save::no, Publish::unforced);
    }
    const auto queued = static_cast<std::int64_t>(queue.size());
    updateJob(
        [&](CatalogImageDownloadJob& job) {
            job.totalCardsExamined = examined;
            job.alreadyCached = cached;
            // The total is the number of queued cards, not of examined ones: 200 examined with 150
            // cached gives 50. recordOutcome later works out what remains from this total, so it
            // must be set before the first download.
            job.queued = job.totalImagesRequired = job.remaining = queued;
        },
        Save::yes, Publish::forced);
    return queue;
}

// Runs the queue in batches and waits for each batch to end before the next begins, so a changed
// worker count, a pause or a stop takes hold at a batch boundary at the latest.
void CatalogImageDownloadManager::downloadQueue(const std::stop_token& stop,
                                                const std::vector<CatalogImageDownloadCard>& queue)
{
    std::size_t next = 0;
    while (next < queue.size() && !isStopped(stop)) {
        if (!waitWhilePaused(stop)) {
            return;
        }
        std::size_t workers = 1;
        {
            std::lock_guard lock(m_mutex);
            // A policy of zero or fewer workers still gives one. With none, count would be 0, next
            // would never advance and the loop would not end.
            workers = static_cast<std::size_t>(std::max<std::int64_t>(1, m_policy.prefetchDownloadWorkers));
        }
        // The last batch takes what is left: 10 cards with 4 workers make batches of 4, 4 and 2.
        const auto count = std::min(workers, queue.size() - next);
        const auto& first = queue[next];
        const auto instant = now();
        updateJob(
            [&](CatalogImageDownloadJob& job) {
                job.activeCount = static_cast<std::int64_t>(count);
                setCurrentCard(job, first);
                job.updatedAt = instant;
            },
            Save::no, Publish::unforced);
        TaskGroup batch;
        for (std::size_t index = next; index < next + count; ++index) {
            // Each task holds references to the stop token and to its queue element, so the queue
            // must not change and the batch must be waited for before this method returns.
            batch.spawn([this, &stop, &card = queue[index]] { processCard(stop, card); });
        }
        batch.waitAll();
        next += count;
    }
    // No card is current once the loop has ended; finish clears the same fields for a run that
    // returned earlier from a pause.
    updateJob(
        [](CatalogImageDownloadJob& job) {
            job.activeCount = 0;
            job.currentCardID.reset();
            job.currentCardName.reset();
            job.currentCollectorNumber.reset();
            job.currentSetName.reset();
        },
        Save::no, Publish::forced);
}

// Takes one card from the pause check to its recorded outcome, on a batch thread. A card given up
// at a pause check records nothing and so stays out of the counters.
void CatalogImageDownloadManager::processCard(const std::stop_token& stop, const CatalogImageDownloadCard& card)
{
    if (!waitWhilePaused(stop)) {
        return;
    }
    const auto instant = now();
    updateJob(
        [&](CatalogImageDownloadJob& job) {
            setCurrentCard(job, card);
            job.updatedAt = instant;
        },
        Save::no, Publish::unforced);
    // The picture may have arrived since the queue was built, for example through another part of
    // the application, so the cache is asked again before the network is used.
    const bool cached =
        StoragePath::isSafeFileName(card.cardID.rawValue()) &&
        (m_services.cache->validImageExists(CatalogArtworkPaths::relativePath(card.cardID, ImageKind::cardLarge)) ||
         m_services.cache->validImageExists(CatalogArtworkPaths::relativePath(card.cardID, ImageKind::cardSmall)));
    if (cached) {
        registerLocalArtwork(card.cardID);
        clearPrefetchFailure(card.cardID);
        recordOutcome(&CatalogImageDownloadJob::cacheHitsDuringDownload, 0, std::nullopt);
        return;
    }
    // A pause may have begun during the cache check; this holds the card back before its request
    // goes out.
    if (!waitWhilePaused(stop)) {
        return;
    }
    auto result = CatalogArtworkEnsureResult::failed;
    if (!isStopped(stop)) {
        result = m_services.artwork->ensureCatalogArtworkAvailable(card.cardID, CatalogRequestPriority::background);
        if (result == CatalogArtworkEnsureResult::failed) {
            // A failed first attempt gets exactly one more. The retry count is not published by
            // itself; it travels with the next snapshot.
            updateJob([](CatalogImageDownloadJob& job) { ++job.retryCount; }, Save::no, Publish::no);
            if (!isStopped(stop)) {
                result =
                    m_services.artwork->ensureCatalogArtworkAvailable(card.cardID, CatalogRequestPriority::background);
            }
        }
    }
    recordDownloadOutcome(card, result);
}

void CatalogImageDownloadManager::recordDownloadOutcome(const CatalogImageDownloadCard& card,
                                                        CatalogArtworkEnsureResult result)
{
    switch (result) {
    case CatalogArtworkEnsureResult::downloaded:
        clearPrefetchFailure(card.cardID);
        // The bytes are read from the large file on disk, so a download that left no large file
        // adds 0 bytes but still counts as downloaded.
        recordOutcome(&CatalogImageDownloadJob::downloaded,
                      downloadQueueFileSize(m_services.cache->rootURL(),
                                            CatalogArtworkPaths::relativePath(card.cardID, ImageKind::cardLarge)),
                      std::nullopt);
        return;
    // Neither result fetched anything, so both count as cache hits and add no bytes.
    case CatalogArtworkEnsureResult::alreadyCached:
    case CatalogArtworkEnsureResult::skippedUserCreated:
        clearPrefetchFailure(card.cardID);
        recordOutcome(&CatalogImageDownloadJob::cacheHitsDuringDownload, 0, std::nullopt);
        return;
    case CatalogArtworkEnsureResult::unavailable:
        try {
            ArtworkStore(*m_services.database)
                .recordPrefetchFailure(card.cardID, ArtworkPrefetchFailureKind::confirmedUnavailable, "HTTP 404");
        } catch (...) {
            // The card stays a candidate of later runs.
        }
        recordOutcome(&CatalogImageDownloadJob::unavailable, 0, std::nullopt);
        return;
    case CatalogArtworkEnsureResult::failed:
        break;
    }
    std::optional<std::string> summary;
    {
        std::lock_guard lock(m_mutex);
        summary = m_job ? m_job->lastErrorSummary : std::nullopt;
    }
    try {
        ArtworkStore(*m_services.database)
            .recordPrefetchFailure(card.cardID, ArtworkPrefetchFailureKind::downloadFailed,
                                   summary.value_or("Download failed"));
    } catch (...) {
        // Counted as failed all the same.
    }
    recordOutcome(&CatalogImageDownloadJob::failed, 0, "Download failed for " + card.name);
}

// The caller picks the counter by member pointer, so the outcomes share one update. The counter
// goes up before the remainder is worked out: 20 required with 5 processed, this card included,
// leaves 15.
void CatalogImageDownloadManager::recordOutcome(std::int64_t CatalogImageDownloadJob::*counter, std::int64_t bytes,
                                                const std::optional<std::string>& error)
{
    const auto instant = now();
    updateJob(
        [&](CatalogImageDownloadJob& job) {
            ++(job.*counter);
            job.remaining = std::max<std::int64_t>(0, job.totalImagesRequired - job.processedCount());
            job.bytesDownloaded += bytes;
            job.updatedAt = instant;
            // A card without an error leaves the summary of an earlier failure in place.
            if (error) {
                job.lastErrorSummary = error;
            }
        },
        Save::throttled, Publish::unforced);
}

} // namespace tessavane
