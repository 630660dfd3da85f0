#pragma once

#include "data/providers/cloud_sync/personal_sync_provider.h"
#include "data/stores/cloud_sync/cloud_sync_state_store.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "foundation/concurrency/cancellable_wait.h"
#include "foundation/logging/app_logger.h"
#include "models/cloud_sync/cloud_sync_pass_report.h"
#include "models/cloud_sync/collection_cloud_sync_status.h"
#include "models/settings/app_settings.h"
#include "services/cloud_sync/cloud_sync_agreement.h"
#include "services/cloud_sync/cloud_sync_download.h"
#include "services/cloud_sync/cloud_sync_live_state.h"
#include "services/cloud_sync/cloud_sync_pass.h"
#include "services/cloud_sync/cloud_sync_record_applier.h"
#include "services/cloud_sync/cloud_sync_upload.h"
#include "services/cloud_sync/sync_conflict_resolver.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessavane {

class BackgroundJobThread;
class NetworkPathMonitor;
class NotificationCenter;
class SQLiteDatabase;

// The one object through which the application synchronises personal data with the private cloud database: it starts
// and ends the sync pass (its stages in CloudSyncPass, the upload, download and applying in parts of their own) and
// holds the operations of the sync screens, the purge and the launch. One pass runs at a time, on its caller's
// thread; a call while one runs returns the current status at once. The live state (CloudSyncLiveState) sits under a
// short lock that is never held across a provider or database call, so the status, the progress, cancel(),
// disable() and diagnostics() answer during a pass.
class CloudSyncCoordinator {
public:
    using PathMonitorFactory = std::function<std::unique_ptr<NetworkPathMonitor>()>;

    struct Options {
        std::shared_ptr<SQLiteDatabase> database;
        std::shared_ptr<PersonalSyncProvider> provider;
        SyncConflictResolver resolver;
        // The storage root, under which downloaded personal images are written; none writes none.
        std::optional<std::filesystem::path> imageRoot;
        // A monitor per pass samples whether the path is metered; none counts as unmetered.
        PathMonitorFactory pathMonitors;
        // The retry-after wait of a failed pass; the system's when none.
        std::shared_ptr<CancellableWait> wait;
        // Cancelled when the application quits: a running pass stops at once, its waits and requests included.
        CancellationToken quit;
        // Runs an upload's work beside each post (the answer before it written, the batch after it made ready): the
        // application's thread pool; a thread of the coordinator's own when none.
        std::function<void(std::function<void()>)> pool;
    };

    // Creating it touches neither the database nor the cloud. Status changes are posted to `notifications`.
    CloudSyncCoordinator(Options options, NotificationCenter& notifications);
    ~CloudSyncCoordinator();

    CollectionCloudSyncStatus currentStatus() const;
    CloudSyncProgress currentProgress() const;
    CloudSyncPassReport currentReport() const;
    std::optional<std::string> lastError() const;
    bool isRunning() const;

    // The status derived from the stored facts and the live state; asks the cloud account only while sync is on.
    SyncDiagnostics diagnostics();
    SyncEnablementPreview enablementPreview();
    // The database's report and a last line "syncInProgress=0" or "=1".
    std::string exportDiagnostics();
    // Sync off, the pause cleared, status disabled.
    void keepLocalCollectionOnly();
    // Asks a running pass to stop: at once where it waits or talks to the server, else at its next check.
    void cancel();
    // Sync off, status disabled, a running pass cancelled; nothing is deleted.
    void disable();
    // The stored sync state reset, the remembered account forgotten and the personal data queued again, so the next
    // pass sends it to whichever account is signed in; status idle.
    void resetSyncState();
    // Settles one open conflict with the user's choice; an id that is not open changes nothing.
    void resolveConflict(const SyncConflictID& id, bool keepLocal);

    // A pass whenever cloud sync is on: the launch's deferred work and every return of the window.
    void syncIfNeeded();
    // Sync switched on, the existing data queued, a pass.
    void enableAndSync();
    // The pause after a restore cleared, a pass.
    void resumeAfterRestore();
    // One pass; never throws.
    CollectionCloudSyncStatus syncNow();

    // A retry-after wait longer than this is left to the next pass.
    static constexpr double maximumRetryWaitSeconds = CloudSyncPass::maximumRetryWaitSeconds;
    static constexpr std::int64_t uploadBatchEntities = CloudSyncUpload::batchEntities;
    static constexpr int downloadPageLimit = CloudSyncDownload::pageLimit;
    // How long the diagnostics wait for the account's answer, so a screen reading them stays responsive.
    static constexpr std::chrono::seconds diagnosticsAccountWait{3};
    // The one scope of the sync state the pass keeps.
    static constexpr std::string_view collectionScope = CloudSyncStateStore::collectionScope;

private:
    static Options withDefaults(Options options);
    CloudSyncExchangeParts exchangeParts();
    void publishStatus();
    void setStatus(CollectionCloudSyncStatus status);
    CloudAccountState accountForDiagnostics();
    // The settings, or none when they cannot be read.
    std::optional<AppSettings> readSettings();
    // Stores the cloud switch alone when the settings cannot be read, so no default lands on the user's others.
    void storeCloudSwitch(bool enabled);
    // resolveConflict's writes.
    void applyConflictChoice(const SyncConflictID& id, bool keepLocal);

    Options m_options;
    // The coordinator's own worker, where no pool is given.
    std::unique_ptr<BackgroundJobThread> m_ownWorker;
    NotificationCenter& m_notifications;
    CollectionSyncRecordStore m_store;
    SyncOutboxStore m_outbox;
    CloudSyncStateStore m_cloudState;
    AppLogger m_log{AppLogCategory::cloudSync};
    CloudSyncLiveState m_live;
    CloudSyncRecordApplier m_applier;
    CloudSyncAgreement m_agreement;
    CloudSyncUpload m_upload;
    CloudSyncDownload m_download;
    CloudSyncPass m_pass;
};

} // namespace tessavane
