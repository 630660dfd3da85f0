#pragma once

#include "models/artwork/catalog_image_download_job.h"
#include "models/catalog_transfer/catalog_update_persistent_job.h"
#include "models/catalog_transfer/sync_progress.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class CatalogImageDownloadManager;
class CatalogReleasePublisher;
class CatalogSyncServicing;
class SettingsActionFeedback;
class TrustManifestPublisher;

// The catalog's work as the settings page shows it: a running catalog update followed by a poll, the catalog image
// downloads and their history, and the check of the catalog release. Main thread only.
class SettingsCatalogProgress final : public QObject {
    Q_OBJECT

public:
    static constexpr int catalogUpdatePollMilliseconds = 400;
    static constexpr int imageDownloadDrainMilliseconds = 200;

    struct Services {
        std::shared_ptr<CatalogSyncServicing> catalogSync;
        std::shared_ptr<CatalogImageDownloadManager> imageDownloads;
        // Both outlive the part.
        CatalogReleasePublisher* catalogRelease = nullptr;
        TrustManifestPublisher* trustManifest = nullptr;
    };

    // Without a service the steps and actions that use it are left out.
    SettingsCatalogProgress(Services services, const SettingsActionFeedback& feedback, QObject* parent = nullptr);
    ~SettingsCatalogProgress() override;

    const std::optional<SyncProgress>& progress() const { return m_progress; }
    const std::optional<CatalogUpdatePersistentJob>& catalogJob() const { return m_catalogJob; }
    bool isSyncing() const { return m_isSyncing; }
    const std::optional<CatalogImageDownloadJob>& catalogImageJob() const { return m_catalogImageJob; }
    const std::vector<CatalogImageDownloadHistoryEntry>& catalogImageHistory() const { return m_catalogImageHistory; }
    bool isRefreshingCatalogRelease() const { return m_isRefreshingCatalogRelease; }

    // Reads the installed release once the release is evaluated.
    QCoro::Task<void> loadCatalogRelease();
    // Shows the running catalog update and polls it while it runs; a job left marked running shows as failed.
    QCoro::Task<void> attachToCatalogUpdateIfNeeded();
    // Shows the current image download and follows the jobs the downloads report.
    void attachCatalogImageDownloads();

    QCoro::Task<void> refreshCatalogRelease();
    QCoro::Task<void> retryFailedCatalogImages();
    QCoro::Task<void> retryRemainingCatalogImages();

signals:
    void changed();

private:
    template <typename Value, typename Incoming> void assign(Value& field, Incoming&& value);
    void startProgressMonitor();
    QCoro::Task<void> pollCatalogUpdate();
    void drainCatalogImageJobs();
    void handleCatalogImageJob(const CatalogImageDownloadJob& job);

    Services m_services;
    const SettingsActionFeedback& m_feedback;
    std::optional<SyncProgress> m_progress;
    std::optional<CatalogUpdatePersistentJob> m_catalogJob;
    bool m_isSyncing = false;
    std::optional<CatalogImageDownloadJob> m_catalogImageJob;
    std::vector<CatalogImageDownloadHistoryEntry> m_catalogImageHistory;
    std::optional<std::string> m_installedCatalogRelease;
    bool m_isRefreshingCatalogRelease = false;

    QTimer m_catalogUpdateTimer;
    bool m_catalogUpdatePollRunning = false;
    std::optional<std::string> m_lastProgressDetail;
    std::shared_ptr<void> m_catalogImageStream;
    QTimer m_catalogImageTimer;
    std::optional<std::string> m_lastAnnouncedCatalogImageJobID;
    // Drops the completions of work that outlives the part.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tessavane
