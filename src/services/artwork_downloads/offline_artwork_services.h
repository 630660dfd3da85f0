#pragma once

#include "foundation/concurrency/snapshot_stream.h"
#include "models/artwork/artwork_prefetch_progress.h"
#include "models/artwork/artwork_prefetch_scope.h"
#include "models/artwork/artwork_prefetch_scope_summary.h"
#include "models/artwork/catalog_image_download_job.h"

#include <memory>
#include <optional>
#include <vector>

namespace tessavane {

class CatalogArtworkPrefetchCoordinator;
class CatalogImageDownloadManager;

// What the offline-artwork screens ask of the shared prefetch coordinator and its image download manager. Calls that
// touch the database or wait for a run block: screens make them on worker threads. Any thread may call.
class OfflineArtworkServices {
public:
    virtual ~OfflineArtworkServices() = default;

    // Throws what the stores throw.
    virtual ArtworkPrefetchScopeSummary scopeSummary(const ArtworkPrefetchScope& scope) = 0;
    virtual ArtworkPrefetchProgress currentProgress() = 0;
    virtual bool isPrefetchRunUnderWay() = 0;
    // Nothing while a run is under way or starting.
    virtual void startPrefetch(const ArtworkPrefetchScope& scope, bool retryFailedOnly) = 0;
    virtual void pausePrefetch() = 0;
    virtual void resumePrefetch() = 0;
    virtual void cancelPrefetch() = 0;
    virtual std::shared_ptr<SnapshotStream<ArtworkPrefetchProgress>> progressStream() = 0;

    virtual std::optional<CatalogImageDownloadJob> currentJob() = 0;
    virtual std::vector<CatalogImageDownloadHistoryEntry> recentHistory() = 0;
    virtual std::shared_ptr<SnapshotStream<CatalogImageDownloadJob>> jobStream() = 0;
    // The download manager's own job, without the features that a prefetch run adds; refused while one is active.
    virtual void startDownload(const ArtworkPrefetchScope& scope, bool retryFailedOnly) = 0;
    virtual void pauseDownload() = 0;
    virtual void resumeDownload() = 0;
    virtual void cancelDownload() = 0;
};

// The application's coordinator and manager behind the interface; holds both for as long as it lives.
class PrefetchCoordinatorOfflineArtworkServices final : public OfflineArtworkServices {
public:
    PrefetchCoordinatorOfflineArtworkServices(std::shared_ptr<CatalogArtworkPrefetchCoordinator> coordinator,
                                              std::shared_ptr<CatalogImageDownloadManager> downloads);

    ArtworkPrefetchScopeSummary scopeSummary(const ArtworkPrefetchScope& scope) override;
    ArtworkPrefetchProgress currentProgress() override;
    bool isPrefetchRunUnderWay() override;
    void startPrefetch(const ArtworkPrefetchScope& scope, bool retryFailedOnly) override;
    void pausePrefetch() override;
    void resumePrefetch() override;
    void cancelPrefetch() override;
    std::shared_ptr<SnapshotStream<ArtworkPrefetchProgress>> progressStream() override;

    std::optional<CatalogImageDownloadJob> currentJob() override;
    std::vector<CatalogImageDownloadHistoryEntry> recentHistory() override;
    std::shared_ptr<SnapshotStream<CatalogImageDownloadJob>> jobStream() override;
    void startDownload(const ArtworkPrefetchScope& scope, bool retryFailedOnly) override;
    void pauseDownload() override;
    void resumeDownload() override;
    void cancelDownload() override;

private:
    std::shared_ptr<CatalogArtworkPrefetchCoordinator> m_coordinator;
    std::shared_ptr<CatalogImageDownloadManager> m_downloads;
};

} // namespace tessavane
