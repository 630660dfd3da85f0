/*
 * Ends a job in a fixed order: the final state is written and saved, a terminal state enters the
 * history, and only then do observers get the last snapshot, so whoever reacts to it already finds
 * the history entry in memory. The history exists twice, in memory under m_mutex and in the store
 * under m_historyMutex, and one function shapes both lists. The clean-up is spawned after the
 * snapshot.
 */
#include "data/stores/artwork/artwork_store.h"
#include "services/artwork_downloads/catalog_image_download_manager.h"
#include "services/images/cleanup_gate.h"
#include "services/images/image_cache_manager.h"

#include <algorithm>

namespace tessavane {

void CatalogImageDownloadManager::finish(CatalogImageDownloadState state)
{
    const auto instant = now();
    std::optional<CatalogImageDownloadJob> finished;
    updateJob(
        [&](CatalogImageDownloadJob& job) {
            job.state = state;
            job.updatedAt = instant;
            job.completedAt = instant;
            job.activeCount = 0;
            // With 10 images required and 7 processed, 3 remain; a processed count above the total
            // gives 0 instead of a negative number.
            job.remaining = std::max<std::int64_t>(0, job.totalImagesRequired - job.processedCount());
            job.currentCardID.reset();
            job.currentCardName.reset();
            job.currentCollectorNumber.reset();
            job.currentSetName.reset();
            finished = job;
        },
        Save::yes, Publish::no);
    // The change above does not run without a current job, so there is nothing to record, publish
    // or clean up after.
    if (!finished) {
        return;
    }
    if (isTerminal(state)) {
        recordHistory(*finished);
    }
    {
        std::lock_guard lock(m_mutex);
        publishLocked(*finished, true);
    }
    // Downloads may have made small thumbnails redundant; nobody waits for the clean-up.
    m_cleanups.spawn([this] {
        if (m_services.cleanup) {
            m_services.cleanup();
        } else {
            CleanupGate::shared().runIfNeeded(*m_services.cache, *m_services.database, nullptr);
        }
    });
    m_log.info("catalog_image_download_finished state=" + std::string(toString(finished->state)) +
               " downloaded=" + std::to_string(finished->downloaded) + " failed=" + std::to_string(finished->failed) +
               " unavailable=" + std::to_string(finished->unavailable));
}

void CatalogImageDownloadManager::recordHistory(const CatalogImageDownloadJob& job)
{
    const CatalogImageDownloadHistoryEntry entry{job.id,
                                                 job.completedAt.value_or(job.updatedAt),
                                                 job.scope.displayTitle(),
                                                 job.state,
                                                 job.downloaded,
                                                 job.failed,
                                                 job.unavailable};
    // Puts the entry first and drops an older one with the same id, so a job recorded twice takes
    // one place. A sixth distinct job pushes out the last of five.
    const auto withEntryFirst = [&entry](std::vector<CatalogImageDownloadHistoryEntry> history) {
        std::erase_if(history, [&entry](const auto& existing) { return existing.id == entry.id; });
        history.insert(history.begin(), entry);
        if (history.size() > historyLength) {
            history.resize(historyLength);
        }
        return history;
    };
    {
        std::lock_guard lock(m_mutex);
        m_history = withEntryFirst(std::move(m_history));
    }
    // Loading and saving stay under one lock, or two callers could each save a list without the
    // other's entry.
    std::lock_guard storing(m_historyMutex);
    try {
        ArtworkStore store(*m_services.database);
        store.saveCatalogImageDownloadHistory(withEntryFirst(store.loadCatalogImageDownloadHistory()));
    } catch (...) {
        // The stored history stays as it was; the one in memory has the entry.
    }
}

} // namespace tessavane
