#pragma once

#include "data/providers/cloud_sync/personal_sync_provider.h"
#include "data/stores/cloud_sync/cloud_sync_state_store.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "foundation/logging/app_logger.h"
#include "models/settings/app_settings.h"
#include "services/cloud_sync/cloud_sync_exchange_parts.h"
#include "services/cloud_sync/outbox_batch_coalescer.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tessavane {

// The outbox sent to the server: each batch posted while the next is read, decoded, coalesced and encoded on a pool
// worker, writing nothing, and used only if the read after the batch's answer is settled finds the same rows; then
// the disposition of each push (saved, agreed, merged, taken from the server, or a review), each upload's rows
// failed with its own text, its results written in one transaction.
class CloudSyncUpload {
public:
    using Pool = std::function<void(std::function<void()>)>;

    static constexpr std::int64_t batchEntities = 100;

    // `pool` runs the work beside each post; the waiting thread runs it itself when no worker took it.
    CloudSyncUpload(CloudSyncExchangeParts parts, Pool pool);

    // Sends what waits in the outbox; returns the records the server took.
    std::int64_t uploadPending(const AppSettings& settings, bool transferAssets, bool blockCollectionDeletes);

private:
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
    struct UploadRun;
    struct BatchOutcome;
    struct PreparedBatch;
    struct AnsweredBatch;
    struct AsideWork;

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

    CloudSyncExchangeParts m_parts;
    Pool m_pool;
    SyncOutboxStore m_outbox;
    CloudSyncStateStore m_cloudState;
    AppLogger m_log{AppLogCategory::cloudSync};
};

} // namespace tessavane
