#pragma once

#include "models/artwork/artwork_prefetch_progress.h"
#include "models/artwork/artwork_prefetch_scope.h"
#include "models/artwork/artwork_prefetch_scope_summary.h"
#include "models/artwork/catalog_image_download_job.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace tessavane {

class OfflineArtworkServices;
template <typename Value> class SnapshotFollower;

// The offline artwork of one scope (a set, a series, the tracked sets): its coverage, the shared coordinator's
// latest progress and the download manager's latest job, whether work runs, and the user's download, retry, pause,
// resume and cancel. The progress and job are the services' current ones, whatever scope they belong to. Once work
// runs it follows both streams, queued onto the main thread; a finished phase or a settled job reloads the summary,
// which never restarts a live observation (so replayed values cannot loop). Main thread only.
class OfflineArtworkPrefetchViewModel : public QObject {
    Q_OBJECT

public:
    OfflineArtworkPrefetchViewModel(std::shared_ptr<OfflineArtworkServices> services, ArtworkPrefetchScope scope,
                                    QObject* parent = nullptr);
    ~OfflineArtworkPrefetchViewModel() override;

    const ArtworkPrefetchScope& scope() const { return m_scope; }
    const std::shared_ptr<OfflineArtworkServices>& services() const { return m_services; }
    const std::optional<ArtworkPrefetchScopeSummary>& summary() const { return m_summary; }
    const std::optional<ArtworkPrefetchProgress>& progress() const { return m_progress; }
    const std::optional<CatalogImageDownloadJob>& downloadJob() const { return m_downloadJob; }
    bool isRunning() const { return m_isRunning; }
    bool showConfirmation() const { return m_showConfirmation; }
    void setShowConfirmation(bool show);
    // A request to the holding page to show the download status page; the model never reads it.
    void setShowDownloadStatus(bool show);
    // The holding page's answer to that request: clears it and runs `open` (when given) once for it.
    void takeDownloadStatusRequest(const std::function<void()>& open);
    bool isObserving() const { return m_progressFollower != nullptr; }

    // The summary (none when it fails), then the progress, the job and whether work runs; starts following when it
    // does. Never fails.
    QCoro::Task<void> loadSummary();
    // Closes the confirmation, shows work running, follows the streams afresh and starts a full run unless one of
    // any scope is under way (then only the job is read again).
    void startDownload();
    // A run over the scope's failed images; the coordinator ignores it while a run is under way.
    void retryFailed();
    void pause();
    void resume();
    // Shows nothing running at once; the cancelled records arrive through the streams.
    void cancel();

signals:
    void changed();

private:
    // Without `restart` a live observation is kept.
    void observeProgress(bool restart);
    void takeProgress(const ArtworkPrefetchProgress& record);
    void takeJob(const CatalogImageDownloadJob& job);
    void setSummary(std::optional<ArtworkPrefetchScopeSummary> summary);
    void setProgress(std::optional<ArtworkPrefetchProgress> progress);
    void setDownloadJob(std::optional<CatalogImageDownloadJob> job);
    void setRunning(bool running);
    QCoro::Task<void> runStart(bool retryFailedOnly);

    std::shared_ptr<OfflineArtworkServices> m_services;
    ArtworkPrefetchScope m_scope;
    std::optional<ArtworkPrefetchScopeSummary> m_summary;
    std::optional<ArtworkPrefetchProgress> m_progress;
    std::optional<CatalogImageDownloadJob> m_downloadJob;
    bool m_showConfirmation = false;
    bool m_isRunning = false;
    bool m_showDownloadStatus = false;
    std::unique_ptr<SnapshotFollower<ArtworkPrefetchProgress>> m_progressFollower;
    std::unique_ptr<SnapshotFollower<CatalogImageDownloadJob>> m_jobFollower;
};

} // namespace tessavane
