#pragma once

#include "data/providers/cloud_sync/personal_sync_provider.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "foundation/concurrency/cancellable_wait.h"
#include "foundation/logging/app_logger.h"
#include "models/cloud_sync/cloud_sync_pass_report.h"
#include "models/cloud_sync/collection_cloud_sync_status.h"
#include "models/cloud_sync/market_observation_sync.h"
#include "models/settings/app_settings.h"
#include "services/cloud_sync/collection_bootstrap_policy.h"
#include "services/cloud_sync/outbox_batch_coalescer.h"
#include "services/cloud_sync/sync_conflict_resolver.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tessavane {

class BackgroundJobThread;
class NetworkPathMonitor;
class NotificationCenter;
class SQLiteDatabase;
class SnapshotNameSet;

// What the running cloud sync pass has moved: records uploaded of those it queued, records downloaded.
struct CloudSyncProgress {
    std::int64_t uploaded = 0;
    std::int64_t uploadTotal = 0;
    std::int64_t downloaded = 0;
    friend bool operator==(const CloudSyncProgress&, const CloudSyncProgress&) = default;
};

// The one object through which the application synchronises personal data with the private cloud database: the
// sync pass (account, zone, bootstrap, upload, download, reconcile, the run row) and the operations of the sync
// screens, the purge and the launch. One pass runs at a time, on its caller's thread; a call while one runs returns
// the current status at once. The live state sits under a short lock that is never held across a provider or
// database call, so the status, the progress, cancel(), disable() and diagnostics() answer during a pass.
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
    static constexpr double maximumRetryWaitSeconds = 8;
    static constexpr std::int64_t uploadBatchEntities = 100;
    static constexpr int downloadPageLimit = 500;
    // How long the diagnostics wait for the account's answer, so a screen reading them stays responsive.
    static constexpr std::chrono::seconds diagnosticsAccountWait{3};
    // The one scope of the sync state the pass keeps.
    static constexpr std::string_view collectionScope = "collection";

private:
    struct Pass;
    struct DownloadPageStats {
        std::int64_t downloaded = 0;
        std::int64_t conflicts = 0;
        bool completed = true;
    };
    // The rows of one upload left unsettled, with the text of that upload's own failure.
    struct FailedUpload {
        std::vector<SyncOutboxID> rowIDs;
        std::string message;
        SyncEntityType recordType = SyncEntityType::collectionItem;
    };
    struct UploadDisposition {
        std::vector<SyncOutboxID> acknowledgedRowIDs;
        std::vector<FailedUpload> failed;
        std::vector<CoalescedOutboxUpload> followUps;
    };
    enum class BootstrapOutcome { hydrated, waitingForCatalog, incomplete };

    // ---- The pass (cloud_sync_coordinator_pass.cpp) ----
    void runPass(Pass& pass);
    // False when the pass ended at the account stage (its run already written).
    bool passAccountStage(Pass& pass);
    BootstrapOutcome runBootstrap(Pass& pass);
    void runExchange(Pass& pass);
    void completePass(Pass& pass, bool exchanged);
    void handleFailure(Pass& pass, std::exception_ptr failure);
    void logPassSummary(const Pass& pass);
    void finish(CloudSyncRun& run);
    void persistFailure(const std::string& summary, const std::string& errorClass);
    CollectionCloudSyncStatus restoreStatusIfUnhydrated(CollectionCloudSyncStatus fallback);
    void publishStatus();
    void setStatus(CollectionCloudSyncStatus status);
    bool shouldTransferAssets(bool syncOnCellular) const;
    CloudAccountState accountForDiagnostics();
    // The settings, or none when they cannot be read.
    std::optional<AppSettings> readSettings();
    // Stores the cloud switch alone when the settings cannot be read, so no default lands on the user's others.
    void storeCloudSwitch(bool enabled);

    // ---- Upload (cloud_sync_coordinator_upload.cpp) ----
    struct UploadRun;
    struct BatchOutcome;
    struct PreparedBatch;
    struct AnsweredBatch;
    struct AsideWork;
    std::int64_t uploadPending(const AppSettings& settings, bool transferAssets, bool blockCollectionDeletes);
    void startUploadProgress();
    std::set<std::string> entitiesInOpenConflicts();
    // The next entities' outstanding rows: the probe alone while there is one, else a batch outside `excluded`.
    std::vector<SyncOutboxEntry> nextOutboxBatch(UploadRun& run);
    void holdBackBlockedDeletes(std::vector<SyncOutboxEntry>& batch, std::set<std::string>& excluded);
    // The rows decoded, admitted, stripped of what the settings keep home and coalesced, their push made ready; the
    // rows that cannot go are listed for acknowledging. Writes nothing.
    PreparedBatch prepareBatch(std::vector<SyncOutboxEntry> rows, const UploadRun& run) const;
    // The batch after `posted`, made ready while `posted` is on its way and its rows claimed (marked in flight) when
    // none changed since they were read; none where what the next read finds hangs on its answer (a probe, held-back
    // deletions), the rows changed meanwhile or the read fails (the real read meets the failure).
    std::optional<PreparedBatch> prepareNextBatch(const PreparedBatch& posted, const UploadRun& run);
    // A claimed batch that is not posted gives its rows back as they were read.
    void releaseClaim(PreparedBatch& batch);
    // Posts the batch, and each batch after it while the server takes every record of the one before; answers the
    // next batch when it could be made ready meanwhile.
    std::optional<PreparedBatch> uploadBatch(PreparedBatch batch, UploadRun& run);
    // The claimed batch after `posted` when none of its entities was changed since the claim and it may go before
    // `posted` is written: `posted` was taken whole, nothing asks to stop, no probe runs.
    bool canPostBefore(const PreparedBatch& posted, const PersonalSyncPushResult& result,
                       const std::optional<PreparedBatch>& next, const UploadRun& run);
    // Writes what the server made of the batch: its results in one commit, then its failures and follow-ups.
    void settleAnswer(const PreparedBatch& batch, const PersonalSyncPushResult& result, UploadRun& run,
                      BatchOutcome& outcome);
    // settleAnswer and the batch's report for a batch taken whole, on the worker beside the next post; answers the
    // failure, its rows already marked with it.
    std::exception_ptr settleAside(const AnsweredBatch& answered, UploadRun& run);
    // True when a kind was held for a schema refusal.
    bool recordFailedUploads(const std::vector<FailedUpload>& failed, const std::vector<CoalescedOutboxUpload>& uploads,
                             std::set<std::string>& excluded);
    void pushFollowUps(const std::vector<CoalescedOutboxUpload>& followUps, BatchOutcome& outcome,
                       std::set<std::string>& excluded);
    // The in-flight rows no result acknowledged carry the error that stopped the batch.
    void recordUnsettledRows(const std::vector<SyncOutboxID>& inFlight, const std::set<std::string>& acknowledged,
                             std::exception_ptr failure);
    void reportBatch(const std::vector<CoalescedOutboxUpload>& uploads, const BatchOutcome& outcome, UploadRun& run);
    UploadDisposition dispose(const PersonalSyncPushResult& result, const std::vector<CoalescedOutboxUpload>& uploads,
                              bool allowFollowUp);
    void recordReviewConflict(SyncConflictType type, const PersonalSyncRecord& local, const PersonalSyncRecord& remote,
                              bool& inserted);

    // ---- Download and reconcile (cloud_sync_coordinator_download.cpp) ----
    // `feedRestarted` is set when the server no longer knew the stored token and the feed was read from its start.
    std::pair<std::int64_t, std::int64_t> downloadRemote(const AppSettings& settings, bool transferAssets,
                                                         bool* feedRestarted = nullptr);
    DownloadPageStats applyDownloadPage(const PersonalSyncFetch& fetch, const AppSettings& settings,
                                        bool transferAssets);
    // Writes the record through its kind's applier and counts its effect on the owned copy of the same name.
    void applyCollectionRecord(const PersonalSyncRecord& record);
    // The applier of the record's kind; kinds that are never applied here are skipped with a log line. The photo
    // file a deleted copy or a changed or deleted photo leaves is noted for removeLeftPhotoFiles.
    void applyByKind(const PersonalSyncRecord& record);
    void applyKind(const PersonalSyncRecord& record);
    // A photo's record applied; the same picture stays where it lies here, whatever another computer names its file.
    void applyPersonalImage(const PersonalSyncRecord& record);
    void noteLeftPhotoFile(const std::optional<std::string>& relativePath);
    // The copy's photo file, read before its deletion was applied, once the copy is gone.
    void noteFileOfDeletedCopy(const CollectionItemID& copy, const std::optional<std::string>& file);
    // Deletes the noted photo files no image row names any more, once what left them is written.
    void removeLeftPhotoFiles();
    // resolveConflict's writes.
    void applyConflictChoice(const SyncConflictID& id, bool keepLocal);
    // The page's unreadable records kept by name for the sync issues; those that arrived readable are dropped.
    void keepSetAside(const PersonalSyncFetch& fetch);
    // What the download knows of the local copy before it compares: its queued rows, and whether it had a place.
    struct LocalSide {
        std::int64_t pendingRows = 0;
        bool carriedLocation = false;
    };
    // Writes what the verdict on a downloaded owned copy decided: the copy, its follow-up upload, the agreed copy or
    // the conflict.
    void settleDownloaded(const PersonalSyncRecord& record, const PersonalSyncRecord& received,
                          const SyncResolution& resolution, LocalSide local, DownloadPageStats& stats);
    // A downloaded owned copy met with this computer's: its live copy or the deletion it has still to send.
    void downloadOwnedCopy(const PersonalSyncRecord& record, std::int64_t pending, const std::string& device,
                           DownloadPageStats& stats);
    // A downloaded record of another kind whose change made here waits to go up (the first pass after a reset): judged
    // as its upload would be, so neither side's change is lost. False when the record is simply applied.
    bool settleBesideWaitingChange(const PersonalSyncRecord& record, const std::string& device,
                                   DownloadPageStats& stats);
    // A review a downloaded record opens, counted once.
    void recordDownloadedReview(const SyncResolution& resolution, DownloadPageStats& stats);
    // The server holds what this computer would send: its waiting rows are settled and the entity is in step.
    void acknowledgeAgreed(const PersonalSyncRecord& server);
    // Whether the local copy changed since the cloud last acknowledged it: queued rows, or a newer version.
    SyncConflictResolver::LocalEdits localEdits(const PersonalSyncRecord& record, std::int64_t pendingRows);
    // Whether this server ever acknowledged a version of the entity from here or agreed a copy with it.
    bool everAgreedHere(const PersonalSyncRecord& record);
    // Whether the received record is this computer's own save of a version it has held since.
    static bool isOwnEarlierSave(const PersonalSyncRecord& local, const PersonalSyncRecord& received,
                                 const std::string& device);
    // The copy both sides are known to come from, if any: the one last agreed with this server, this computer's own
    // earlier save, or the one agreed with the server before a reset where this server holds it.
    std::optional<PersonalSyncRecord> knownBase(const std::optional<PersonalSyncRecord>& local,
                                                const PersonalSyncRecord& received,
                                                SyncConflictResolver::LocalEdits edits, const std::string& device);
    void rehydrateOrphanActivities();
    void writePersonalImage(const PersonalSyncRecord& record, const std::vector<std::uint8_t>& data);
    // What the reconcile queued, and how many of the server's live copies this computer deleted and has still to
    // send the deletion of (they need no restoring).
    struct ReconcileOutcome {
        std::int64_t queued = 0;
        std::int64_t deletedHere = 0;
    };
    // The server's snapshot compared with the collection a page at a time, never holding either whole.
    ReconcileOutcome reconcileCollectionSnapshot();
    std::int64_t reconcileSnapshotPage(const PersonalSyncCollectionSnapshot& page, SnapshotNameSet& named);
    // Queues the copies the server's snapshot did not name, a batch at a time.
    std::int64_t queueCopiesOnlyHere(SnapshotNameSet& named);

    bool isCancelled() const;
    // The running pass's token, which cancel(), disable() and quitting cancel.
    CancellationToken passCancellation() const;
    template <typename Change> void updateReport(Change change)
    {
        std::lock_guard lock(m_mutex);
        change(m_lastReport);
    }

    Options m_options;
    // The coordinator's own worker, where no pool is given.
    std::unique_ptr<BackgroundJobThread> m_ownWorker;
    NotificationCenter& m_notifications;
    CollectionSyncRecordStore m_store;
    SyncOutboxStore m_outbox;
    CloudSyncStateStore m_cloudState;
    AppLogger m_log{AppLogCategory::cloudSync};
    AppLogger m_assetLog{AppLogCategory::cloudAssets};
    AppLogger m_accountLog{AppLogCategory::cloudAccount};
    AppLogger m_conflictLog{AppLogCategory::conflictResolution};

    mutable std::mutex m_mutex;
    // Photo files applied records left; under m_mutex.
    std::vector<std::string> m_leftPhotoFiles;
    bool m_running = false;
    bool m_cancelled = false;
    CancellationToken m_passCancellation;
    bool m_bootstrapOpen = false;
    // What the last pass's account check answered; none before a pass asked.
    std::optional<CloudAccountState> m_lastAccountState;
    MarketObservationSyncStats m_marketObservationPull;
    CollectionCloudSyncStatus m_status;
    CloudSyncProgress m_progress;
    std::optional<std::string> m_lastError;
    CloudSyncPassReport m_lastReport;
};

} // namespace tessavane
