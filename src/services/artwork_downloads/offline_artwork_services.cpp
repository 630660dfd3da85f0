/*
 * Forwards the offline-artwork interface to two shared objects: prefetch runs, their progress and
 * the scope summaries go to the coordinator, while download jobs and their history go to the
 * manager. It adds no state, locking or error handling of its own, so a call blocks or throws just
 * as its target does.
 */
#include "services/artwork_downloads/offline_artwork_services.h"

#include "services/artwork_downloads/catalog_artwork_prefetch_coordinator.h"
#include "services/artwork_downloads/catalog_image_download_manager.h"

#include <utility>

namespace tessavane {

// The methods use both pointers without a check, so neither may be null.
PrefetchCoordinatorOfflineArtworkServices::PrefetchCoordinatorOfflineArtworkServices(
    std::shared_ptr<CatalogArtworkPrefetchCoordinator> coordinator,
    std::shared_ptr<CatalogImageDownloadManager> downloads)
    : m_coordinator(std::move(coordinator))
    , m_downloads(std::move(downloads))
{
}

ArtworkPrefetchScopeSummary PrefetchCoordinatorOfflineArtworkServices::scopeSummary(const ArtworkPrefetchScope& scope)
{
    return m_coordinator->scopeSummary(scope);
}

ArtworkPrefetchProgress PrefetchCoordinatorOfflineArtworkServices::currentProgress()
{
    return m_coordinator->currentProgress();
}

bool PrefetchCoordinatorOfflineArtworkServices::isPrefetchRunUnderWay()
{
    return m_coordinator->isRunUnderWay();
}

void PrefetchCoordinatorOfflineArtworkServices::startPrefetch(const ArtworkPrefetchScope& scope, bool retryFailedOnly)
{
    m_coordinator->start(scope, retryFailedOnly);
}

void PrefetchCoordinatorOfflineArtworkServices::pausePrefetch()
{
    m_coordinator->pause();
}

void PrefetchCoordinatorOfflineArtworkServices::resumePrefetch()
{
    m_coordinator->resume();
}

void PrefetchCoordinatorOfflineArtworkServices::cancelPrefetch()
{
    m_coordinator->cancel();
}

// Progress of a prefetch run comes from this stream; jobs of the download manager have their own
// in jobStream.
std::shared_ptr<SnapshotStream<ArtworkPrefetchProgress>> PrefetchCoordinatorOfflineArtworkServices::progressStream()
{
    return m_coordinator->progressStream();
}

std::optional<CatalogImageDownloadJob> PrefetchCoordinatorOfflineArtworkServices::currentJob()
{
    return m_downloads->currentJob();
}

std::vector<CatalogImageDownloadHistoryEntry> PrefetchCoordinatorOfflineArtworkServices::recentHistory()
{
    return m_downloads->recentHistory();
}

std::shared_ptr<SnapshotStream<CatalogImageDownloadJob>> PrefetchCoordinatorOfflineArtworkServices::jobStream()
{
    return m_downloads->jobStream();
}

void PrefetchCoordinatorOfflineArtworkServices::startDownload(const ArtworkPrefetchScope& scope, bool retryFailedOnly)
{
    // The manager's answer is dropped, so the caller is not told of a refusal and has to look at
    // currentJob or jobStream to see whether a new job began.
    m_downloads->start(scope, retryFailedOnly);
}

void PrefetchCoordinatorOfflineArtworkServices::pauseDownload()
{
    m_downloads->pause();
}

void PrefetchCoordinatorOfflineArtworkServices::resumeDownload()
{
    m_downloads->resume();
}

void PrefetchCoordinatorOfflineArtworkServices::cancelDownload()
{
    m_downloads->cancel();
}

} // namespace tessavane
