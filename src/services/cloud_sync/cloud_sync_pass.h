#pragma once

#include "data/providers/cloud_sync/personal_sync_provider.h"
#include "data/stores/cloud_sync/cloud_sync_state_store.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "foundation/concurrency/cancellable_wait.h"
#include "foundation/logging/app_logger.h"
#include "models/settings/app_settings.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace tessavane {

class CloudSyncDownload;
class CloudSyncLiveState;
class CloudSyncRecordApplier;
class CloudSyncUpload;
class NetworkPathMonitor;
class SQLiteDatabase;

// The stages of one cloud sync pass: account, zone, the bootstrap and hydration, the exchange (upload, download,
// reconcile), the end of the pass with its status and run row, and its failures, each mapped once onto a status and
// the stored error. A retry-after wait of a failed pass ends at once when the pass is cancelled.
class CloudSyncPass {
public:
    using PathMonitorFactory = std::function<std::unique_ptr<NetworkPathMonitor>()>;

    struct Parts {
        SQLiteDatabase& database;
        PersonalSyncProvider& provider;
        CloudSyncLiveState& live;
        CloudSyncRecordApplier& applier;
        CloudSyncUpload& upload;
        CloudSyncDownload& download;
        CancellableWait& wait;
        // A monitor per pass samples whether the path is metered; none counts as unmetered.
        const PathMonitorFactory& pathMonitors;
    };

    // A retry-after wait longer than this is left to the next pass.
    static constexpr double maximumRetryWaitSeconds = 8;

    explicit CloudSyncPass(Parts parts);

    // Runs a pass begun with these settings to its end: its failure mapped, the left photo files removed, its run row
    // written. Never throws.
    void run(const AppSettings& settings);

private:
    struct Facts;
    enum class BootstrapOutcome { hydrated, waitingForCatalog, incomplete };

    // False when the pass ended at the account stage (its run already written).
    bool passAccountStage(Facts& pass);
    void runStages(Facts& pass);
    BootstrapOutcome runBootstrap(Facts& pass);
    void runExchange(Facts& pass);
    void completePass(Facts& pass, bool exchanged);
    void handleFailure(Facts& pass, std::exception_ptr failure);
    void logPassSummary();
    void finish(CloudSyncRun& run);
    void persistFailure(const std::string& summary, const std::string& errorClass);
    CollectionCloudSyncStatus restoreStatusIfUnhydrated(CollectionCloudSyncStatus fallback);
    bool shouldTransferAssets(bool syncOnCellular) const;

    Parts m_parts;
    CollectionSyncRecordStore m_store;
    SyncOutboxStore m_outbox;
    CloudSyncStateStore m_cloudState;
    AppLogger m_log{AppLogCategory::cloudSync};
    AppLogger m_assetLog{AppLogCategory::cloudAssets};
    AppLogger m_accountLog{AppLogCategory::cloudAccount};
};

} // namespace tessavane
