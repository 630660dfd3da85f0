#pragma once

#include "data/providers/cloud_sync/personal_sync_provider.h"
#include "data/stores/cloud_sync/cloud_sync_state_store.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "foundation/logging/app_logger.h"
#include "models/settings/app_settings.h"
#include "services/cloud_sync/cloud_sync_exchange_parts.h"
#include "services/cloud_sync/sync_conflict_resolver.h"

#include <cstdint>
#include <string>
#include <utility>

namespace tessavane {

class SnapshotNameSet;

// What the server sends: the change download since the stored token, each received record routed to its kind's
// applier or met with this computer's copy, the unreadable records kept for the sync issues, orphan activities, and
// the reconcile of the server's whole snapshot with the collection, which only a bootstrap and a feed the server
// restarted run.
class CloudSyncDownload {
public:
    // What the reconcile queued, and how many of the server's live copies this computer deleted and has still to
    // send the deletion of (they need no restoring).
    struct ReconcileOutcome {
        std::int64_t queued = 0;
        std::int64_t deletedHere = 0;
    };

    static constexpr int pageLimit = 500;

    explicit CloudSyncDownload(CloudSyncExchangeParts parts);

    // The records downloaded and the conflicts found. `feedRestarted` is set when the server no longer knew the
    // stored token and the feed was read from its start.
    std::pair<std::int64_t, std::int64_t> downloadRemote(const AppSettings& settings, bool transferAssets,
                                                         bool* feedRestarted = nullptr);
    // The server's snapshot compared with the collection a page at a time, never holding either whole.
    ReconcileOutcome reconcileCollectionSnapshot();
    void rehydrateOrphanActivities();

private:
    struct DownloadPageStats {
        std::int64_t downloaded = 0;
        std::int64_t conflicts = 0;
        bool completed = true;
    };
    // What the download knows of the local copy before it compares: its queued rows, and whether it had a place.
    struct LocalSide {
        std::int64_t pendingRows = 0;
        bool carriedLocation = false;
    };

    DownloadPageStats applyDownloadPage(const PersonalSyncFetch& fetch, const AppSettings& settings,
                                        bool transferAssets);
    // The page's unreadable records kept by name for the sync issues; those that arrived readable are dropped.
    void keepSetAside(const PersonalSyncFetch& fetch);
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
    std::int64_t reconcileSnapshotPage(const PersonalSyncCollectionSnapshot& page, SnapshotNameSet& named);
    // Queues the copies the server's snapshot did not name, a batch at a time.
    std::int64_t queueCopiesOnlyHere(SnapshotNameSet& named);

    CloudSyncExchangeParts m_parts;
    CollectionSyncRecordStore m_store;
    SyncOutboxStore m_outbox;
    CloudSyncStateStore m_cloudState;
    AppLogger m_log{AppLogCategory::cloudSync};
    AppLogger m_assetLog{AppLogCategory::cloudAssets};
    AppLogger m_conflictLog{AppLogCategory::conflictResolution};
};

} // namespace tessavane
