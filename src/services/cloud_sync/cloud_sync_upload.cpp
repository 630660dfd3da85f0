/*
 * Sends the waiting outbox rows to the server batch by batch and writes back what it answered.
 * Rows are decoded, coalesced into uploads, marked in flight and posted; dispose then sorts each
 * answer into acknowledged rows, one round of follow-ups, or failures. While a batch travels, a
 * job beside it settles the answer before it and claims the batch after it, so that fully saved
 * batches follow each other without waiting for those writes. UploadRun carries the excluded
 * entities, the probe and the running total from batch to batch.
 */
#include "services/cloud_sync/cloud_sync_upload.h"

#include "data/database/sqlite_database.h"
#include "data/providers/cloud_sync/cloud_sync_failure_mapping.h"
#include "foundation/concurrency/claimable_job.h"
#include "models/cloud_sync/personal_sync_allowlist.h"
#include "models/cloud_sync/sync_json.h"
#include "services/cloud_sync/cloud_sync_agreement.h"
#include "services/cloud_sync/cloud_sync_live_state.h"
#include "services/cloud_sync/cloud_sync_record_applier.h"
#include "services/cloud_sync/sync_conflict_resolver.h"

#include <map>

namespace tessavane {
namespace {

constexpr std::size_t rejectedLogLength = 500;

// An unreadable payload becomes nullopt instead of an exception, so prepareBatch can reject that
// one row and go on with the others.
std::optional<PersonalSyncRecord> decodedRow(const SyncOutboxEntry& entry)
{
    try {
        return SyncJSON::decode(entry.payloadJSON);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool isBlockedDelete(const SyncOutboxEntry& entry)
{
    return entry.operation == SyncOperation::remove && entry.entityType == SyncEntityType::collectionItem;
}

std::vector<PersonalSyncRecord> recordsOf(const std::vector<CoalescedOutboxUpload>& uploads)
{
    std::vector<PersonalSyncRecord> records;
    records.reserve(uploads.size());
    for (const auto& upload : uploads) {
        records.push_back(upload.record);
    }
    return records;
}

void appendRows(std::vector<SyncOutboxID>& to, const std::vector<SyncOutboxID>& rows)
{
    to.insert(to.end(), rows.begin(), rows.end());
}

// The rows as read that the batch's uploads stand for, and those it rejected.
std::pair<std::vector<SyncOutboxEntry>, std::vector<SyncOutboxEntry>>
claimRows(const std::vector<SyncOutboxEntry>& rows, const std::vector<CoalescedOutboxUpload>& uploads,
          const std::vector<SyncOutboxID>& rejected)
{
    std::set<std::string> represented;
    for (const auto& upload : uploads) {
        for (const auto& row : upload.representedRowIDs) {
            represented.insert(row.rawValue());
        }
    }
    std::set<std::string> refused;
    for (const auto& row : rejected) {
        refused.insert(row.rawValue());
    }
    std::pair<std::vector<SyncOutboxEntry>, std::vector<SyncOutboxEntry>> claim;
    for (const auto& row : rows) {
        // Being represented is tested first, so a row found in both sets counts as in flight; a
        // row in neither is left out of the claim.
        if (represented.contains(row.id.rawValue())) {
            claim.first.push_back(row);
        } else if (refused.contains(row.id.rawValue())) {
            claim.second.push_back(row);
        }
    }
    return claim;
}

std::vector<SyncOutboxID> inFlightRows(const std::vector<CoalescedOutboxUpload>& uploads)
{
    std::vector<SyncOutboxID> rows;
    for (const auto& upload : uploads) {
        appendRows(rows, upload.representedRowIDs);
    }
    return rows;
}

// The entities of the uploads standing for any of the rows.
std::set<std::string> entityIDs(const std::vector<CoalescedOutboxUpload>& uploads,
                                const std::vector<SyncOutboxID>& rows)
{
    std::set<std::string> wanted;
    for (const auto& row : rows) {
        wanted.insert(row.rawValue());
    }
    std::set<std::string> entities;
    for (const auto& upload : uploads) {
        for (const auto& row : upload.representedRowIDs) {
            if (wanted.contains(row.rawValue())) {
                entities.insert(upload.record.recordName);
                break;
            }
        }
    }
    return entities;
}

} // namespace

// The two stores are built from m_parts.database, so m_parts has to be declared before them in the
// class.
CloudSyncUpload::CloudSyncUpload(CloudSyncExchangeParts parts, Pool pool)
    : m_parts(parts)
    , m_pool(std::move(pool))
    , m_outbox(m_parts.database)
    , m_cloudState(m_parts.database)
{
}

// The state one upload keeps from batch to batch.
struct CloudSyncUpload::UploadRun {
    // Held by reference: the caller's settings have to outlive the upload.
    const AppSettings& settings;
    bool transferAssets = false;
    bool blockCollectionDeletes = false;
    // Entities left out of the rest of the upload: open conflicts, blocked deletes, failed uploads.
    std::set<std::string> excluded;
    // A schema-blocked entity tried alone first, to learn whether the server takes its kind again.
    std::optional<std::string> probe;
    // Becomes true once the probe's batch was answered without a failure. Later reads then pass
    // the same flag as the probe's read did, until a type is held again.
    bool heldRows = false;
    std::int64_t uploaded = 0;
};

// One batch ready to go: the rows as read, those that cannot go, the uploads and their push; claimed when its rows
// were marked in flight (and the rejected ones acknowledged) as they were read.
struct CloudSyncUpload::PreparedBatch {
    std::vector<SyncOutboxEntry> rows;
    std::vector<SyncOutboxID> rejected;
    std::vector<CoalescedOutboxUpload> uploads;
    std::unique_ptr<PreparedPersonalSyncPush> push;
    bool claimed = false;
};

// A batch the server took whole, with its answer.
struct CloudSyncUpload::AnsweredBatch {
    PreparedBatch batch;
    PersonalSyncPushResult result;
};

// What the worker beside a post did: the answer before it written (or why not), the next batch made ready.
struct CloudSyncUpload::AsideWork {
    std::exception_ptr settleFailure;
    std::optional<PreparedBatch> next;
};

// What the server made of one batch, by outbox row and by record name.
struct CloudSyncUpload::BatchOutcome {
    std::set<std::string> acknowledged;
    std::set<std::string> saved;
    // The value for run.heldRows after this batch. uploadBatch copies it over; settleAside can
    // drop it, because a batch saved whole and sent without a probe leaves the flag as it was.
    bool nextHeldRows = false;
};

// Returns the number of uploads that succeeded. Each turn reads a batch, acknowledges the rows
// that cannot go and sends the rest, until a read without a probe comes back empty or the pass is
// cancelled. Failures of the post or of writing its answer pass through to the caller after their
// rows were recorded.
std::int64_t CloudSyncUpload::uploadPending(const AppSettings& settings, bool transferAssets,
                                            bool blockCollectionDeletes)
{
    startUploadProgress();
    m_outbox.releaseDueRetryAfterOutbox(std::chrono::system_clock::now());
    UploadRun run{settings, transferAssets, blockCollectionDeletes};
    // Read before the first batch, since each read leaves these entities out.
    run.excluded = entitiesInOpenConflicts();
    run.probe = m_outbox.nextPermanentConfigurationEntityID();
    if (m_parts.live.isCancelled()) {
        return 0;
    }
    // Made ready while the batch before it was posted; used only if the read finds exactly the rows it was made of.
    std::optional<PreparedBatch> ahead;
    while (true) {
        auto rows = nextOutboxBatch(run);
        if (rows.empty()) {
            // An empty read ends the upload unless it looked for the probe alone; then the probe
            // is dropped and the next read takes in all entities that are not excluded.
            if (!run.probe || m_parts.live.isCancelled()) {
                return run.uploaded;
            }
            run.probe.reset();
            continue;
        }
        // uploadBatch released the claim on the batch it handed back, so the read can find the
        // same rows again. If a row was edited, added or is gone, the lists differ and the batch
        // is prepared anew from the rows just read.
        auto batch = ahead && ahead->rows == rows ? std::move(*ahead) : prepareBatch(std::move(rows), run);
        ahead.reset();
        // Rejected rows are acknowledged though they were not sent; left waiting, they could come
        // back with the next read and the loop would not get past them.
        if (!batch.rejected.empty()) {
            m_outbox.acknowledgeOutbox(batch.rejected);
        }
        if (batch.uploads.empty()) {
            if (m_parts.live.isCancelled()) {
                return run.uploaded;
            }
            run.probe.reset();
            continue;
        }
        ahead = uploadBatch(std::move(batch), run);
        // Tested after uploadBatch has written the batch's answer, so a cancelled pass still keeps
        // what the server took.
        if (m_parts.live.isCancelled()) {
            return run.uploaded;
        }
        run.probe.reset();
    }
}

void CloudSyncUpload::startUploadProgress()
{
    // Counted once at the start; rows queued during the upload do not move the total.
    const auto total = m_outbox.pendingOutboxCount();
    m_parts.live.change([&](CloudSyncLiveState::Values& values) {
        values.progress.uploaded = 0;
        values.progress.uploadTotal = total;
    });
}

std::set<std::string> CloudSyncUpload::entitiesInOpenConflicts()
{
    // A record the user is asked about stays as it is on the server until the user settles it.
    std::set<std::string> entities;
    for (const auto& conflict : m_cloudState.openConflicts()) {
        entities.insert(conflict.entityID);
    }
    return entities;
}

std::vector<SyncOutboxEntry> CloudSyncUpload::nextOutboxBatch(UploadRun& run)
{
    // A probe is read alone, as a batch of one entity, so its answer says something about that
    // entity and its kind and no other.
    auto batch = m_outbox.pendingOutboxEntityBatch(run.probe ? 1 : batchEntities, run.excluded,
                                                   run.probe.has_value() || run.heldRows, run.probe);
    if (run.blockCollectionDeletes) {
        holdBackBlockedDeletes(batch, run.excluded);
    }
    return batch;
}

void CloudSyncUpload::holdBackBlockedDeletes(std::vector<SyncOutboxEntry>& batch, std::set<std::string>& excluded)
{
    // Owned-copy deletions wait in the outbox while the collection is empty, and so does the rest of their entity.
    std::set<std::string> blockedEntities;
    // Counts rows, not entities: two blocked deletes of one copy add 2 to the report.
    std::int64_t blockedDeletes = 0;
    for (const auto& entry : batch) {
        if (isBlockedDelete(entry)) {
            blockedEntities.insert(entry.entityID);
            ++blockedDeletes;
        }
    }
    if (blockedDeletes == 0) {
        return;
    }
    // The whole entity leaves the batch. If a copy has an update and a blocked delete waiting,
    // sending the update alone would split its history, so both stay and the entity is excluded
    // from the later reads.
    std::erase_if(batch, [&](const SyncOutboxEntry& entry) { return blockedEntities.contains(entry.entityID); });
    excluded.insert(blockedEntities.begin(), blockedEntities.end());
    m_parts.live.updateReport([&](CloudSyncPassReport& report) { report.destructiveBlocked += blockedDeletes; });
    m_log.info("destructive_outbound_blocked count=" + std::to_string(blockedDeletes));
}

// Changes neither the run nor the outbox; it just lists the rejected rows. That lets the worker
// call it while another batch is being posted, and lets a prepared batch be thrown away.
CloudSyncUpload::PreparedBatch CloudSyncUpload::prepareBatch(std::vector<SyncOutboxEntry> rows,
                                                             const UploadRun& run) const
{
    PreparedBatch batch;
    batch.rows = std::move(rows);
    std::vector<PreparedOutboxRow> prepared;
    for (const auto& entry : batch.rows) {
        auto record = decodedRow(entry);
        // An unreadable row and one the allowlist turns down are treated alike: the row is
        // rejected and the rest of the batch goes on.
        if (!record || !PersonalSyncAllowlist::prepareForOutbox(*record)) {
            batch.rejected.push_back(entry.id);
            continue;
        }
        // With personal images switched off, neither checksum nor asset leaves this computer. With
        // them on but transfer not allowed on this network, the asset alone is dropped and the
        // checksum still travels.
        if (!run.settings.syncPersonalImages) {
            record->checksum.reset();
            record->asset.reset();
        } else if (!run.transferAssets) {
            record->asset.reset();
        }
        prepared.push_back({entry, std::move(*record)});
    }
    batch.uploads = OutboxBatchCoalescer::coalesce(prepared);
    if (!batch.uploads.empty()) {
        batch.push = m_parts.provider.preparePush(recordsOf(batch.uploads));
        // Goes with storePushedState in settleAnswer, which runs in the same transaction as the
        // acknowledgements.
        batch.push->storedWithAnswer = true;
    }
    return batch;
}

// Runs on the worker while the posted batch is still travelling. The result is a head start and
// nothing more: nullopt sends uploadPending back to an ordinary read.
std::optional<CloudSyncUpload::PreparedBatch> CloudSyncUpload::prepareNextBatch(const PreparedBatch& posted,
                                                                                const UploadRun& run)
{
    // The answer to a probe decides which rows the next read may take, and holding back deletes
    // changes the run's exclusions, which this method may not touch. In both cases the next batch
    // waits for the ordinary read.
    if (run.probe || run.blockCollectionDeletes) {
        return std::nullopt;
    }
    try {
        // The posted entities' rows stay outstanding until its answer is settled.
        auto excluded = run.excluded;
        for (const auto& row : posted.rows) {
            excluded.insert(row.entityID);
        }
        auto rows = m_outbox.pendingOutboxEntityBatch(batchEntities, excluded, run.heldRows, std::nullopt);
        if (rows.empty()) {
            return std::nullopt;
        }
        auto batch = prepareBatch(std::move(rows), run);
        // A batch of nothing but rejected rows is returned unclaimed. canPostBefore refuses it,
        // and uploadPending acknowledges its rows if its own read finds the same ones.
        if (batch.uploads.empty()) {
            return batch;
        }
        // Claimed here, off the path between two posts; an edit after the claim queues a row of its own.
        const auto [inFlight, rejected] = claimRows(batch.rows, batch.uploads, batch.rejected);
        batch.claimed = m_outbox.claimUnchangedOutboxRows(inFlight, rejected);
        // The rows changed between read and claim, so what was prepared from them is out of date.
        if (!batch.claimed) {
            return std::nullopt;
        }
        return batch;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Puts just the in-flight rows back to waiting; the rejected ones were acknowledged with the claim
// and stay so. The flag is cleared first, so a second call does nothing.
void CloudSyncUpload::releaseClaim(PreparedBatch& batch)
{
    if (!batch.claimed) {
        return;
    }
    batch.claimed = false;
    m_outbox.releaseClaimedOutboxRows(claimRows(batch.rows, batch.uploads, batch.rejected).first);
}

// Posts the batch and stays in the loop for as long as canPostBefore lets the prepared batch
// follow at once. The return value is a batch that was prepared but not posted, its claim
// released, for uploadPending to compare with its next read. A failure is recorded on the rows
// concerned before it is thrown.
std::optional<CloudSyncUpload::PreparedBatch> CloudSyncUpload::uploadBatch(PreparedBatch batch, UploadRun& run)
{
    // Checked before any row is marked in flight. This covers the first batch; those that follow
    // in the loop passed the same test in canPostBefore and were marked by their claim.
    OutboxBatchCoalescer::enforceUniqueRecordIDs(batch.uploads);
    m_outbox.markOutboxInFlight(inFlightRows(batch.uploads));
    // A batch the server took whole, written on the worker while the batch after it travels.
    std::optional<AnsweredBatch> answered;
    // With batches A, B and C, the first turn posts A while B is made ready. If A was saved whole,
    // the second turn posts B while the worker writes A's answer and then prepares C.
    while (true) {
        // The batch travels on this thread while a pool worker writes the answer before it and makes the next
        // batch ready, writing nothing else; the job ends before this scope does on every path, run here when no
        // worker took it.
        ClaimableJob<AsideWork> aside(
            [&] {
                AsideWork work;
                if (answered) {
                    work.settleFailure = settleAside(*answered, run);
                }
                work.next = prepareNextBatch(batch, run);
                return work;
            },
            m_pool);
        PersonalSyncPushResult result;
        std::exception_ptr postFailure;
        // The exception is kept rather than let through, because the job beside the post works on
        // batch, answered and run by reference and has to end first.
        try {
            result = m_parts.provider.pushPrepared(*batch.push, m_parts.live.passCancellation());
        } catch (...) {
            postFailure = std::current_exception();
        }
        auto work = aside.wait();
        answered.reset();
        if (work.settleFailure || postFailure) {
            // A failed write of the earlier answer takes precedence. The batch just posted is then
            // recorded with that failure too, since its own answer will not be written in this
            // pass.
            const auto failure = work.settleFailure ? work.settleFailure : postFailure;
            recordUnsettledRows(inFlightRows(batch.uploads), {}, failure);
            if (work.next) {
                try {
                    releaseClaim(*work.next);
                } catch (const std::exception&) {
                    // Left in flight, the rows are sent again by the next pass.
                }
            }
            std::rethrow_exception(failure);
        }
        // The answer is set aside unwritten and the prepared batch becomes the current one; the
        // next turn's job writes the answer while that batch travels.
        if (canPostBefore(batch, result, work.next, run)) {
            answered = AnsweredBatch{std::move(batch), std::move(result)};
            batch = std::move(*work.next);
            continue;
        }
        // The prepared batch cannot follow at once, so its rows go back to waiting; otherwise the
        // read in uploadPending would pass over them as in flight.
        if (work.next) {
            try {
                releaseClaim(*work.next);
            } catch (...) {
                recordUnsettledRows(inFlightRows(batch.uploads), {}, std::current_exception());
                throw;
            }
        }
        BatchOutcome outcome;
        outcome.nextHeldRows = run.heldRows;
        try {
            settleAnswer(batch, result, run, outcome);
        } catch (...) {
            // The outcome shows how far settling came. If the first answer was written and a
            // follow-up push failed, the rows already acknowledged are left out and just the
            // others get the failure.
            recordUnsettledRows(inFlightRows(batch.uploads), outcome.acknowledged, std::current_exception());
            throw;
        }
        reportBatch(batch.uploads, outcome, run);
        run.heldRows = outcome.nextHeldRows;
        return std::move(work.next);
    }
}

// True only if posting the next batch before this answer is written comes to the same as writing
// it first. Any doubt, such as a conflict, a failure, a probe or a cancelled pass, leads back to
// the ordinary order.
bool CloudSyncUpload::canPostBefore(const PreparedBatch& posted, const PersonalSyncPushResult& result,
                                    const std::optional<PreparedBatch>& next, const UploadRun& run)
{
    if (!next || !next->claimed || next->uploads.empty() || run.probe || m_parts.live.isCancelled() ||
        !result.conflicts.empty() || !result.failures.empty()) {
        return false;
    }
    // Every record saved: writing the answer acknowledges every row and changes nothing the next read depends on.
    const std::set<std::string> saved(result.savedRecordNames.begin(), result.savedRecordNames.end());
    if (!std::all_of(posted.uploads.begin(), posted.uploads.end(),
                     [&](const CoalescedOutboxUpload& upload) { return saved.contains(upload.record.recordName); })) {
        return false;
    }
    if (!OutboxBatchCoalescer::hasUniqueRecordIDs(next->uploads)) {
        return false;
    }
    // Its claimed rows are left alone by every writer; an edit since the claim waits in a row of its own, and then
    // the batch goes as the read after writing the answer finds it.
    try {
        std::vector<std::string> entities;
        entities.reserve(next->rows.size());
        for (const auto& row : next->rows) {
            entities.push_back(row.entityID);
        }
        return m_outbox.waitingOutboxRowCount(entities) == 0;
    } catch (const std::exception&) {
        return false;
    }
}

// Runs on the worker and hands its failure back as a value, so uploadBatch can throw it once the
// post has ended. It changes run; the posting thread leaves run alone until the job is done.
std::exception_ptr CloudSyncUpload::settleAside(const AnsweredBatch& answered, UploadRun& run)
{
    BatchOutcome outcome;
    outcome.nextHeldRows = run.heldRows;
    try {
        settleAnswer(answered.batch, answered.result, run, outcome);
        reportBatch(answered.batch.uploads, outcome, run);
        return nullptr;
    } catch (...) {
        const auto failure = std::current_exception();
        // A failure to record the rows is swallowed so that the first failure, the cause, is the
        // one reported.
        try {
            recordUnsettledRows(inFlightRows(answered.batch.uploads), outcome.acknowledged, failure);
        } catch (...) {
        }
        return failure;
    }
}

void CloudSyncUpload::settleAnswer(const PreparedBatch& batch, const PersonalSyncPushResult& result, UploadRun& run,
                                   BatchOutcome& outcome)
{
    const auto& uploads = batch.uploads;
    // The batch's results are written together: one commit, and rows acknowledged only with their effects and the
    // revisions the server gave.
    const auto disposition = m_parts.database.transaction([&] {
        m_parts.provider.storePushedState();
        auto settled = dispose(result, uploads, true);
        m_outbox.acknowledgeOutbox(settled.acknowledgedRowIDs);
        return settled;
    });
    // Filled after the transaction has returned. If it throws instead, no row counts as
    // acknowledged and the caller records all of them as unsettled.
    for (const auto& row : disposition.acknowledgedRowIDs) {
        outcome.acknowledged.insert(row.rawValue());
    }
    if (!disposition.failed.empty()) {
        // After a probe without failures the flag turns true. Where a failure led to a type being
        // held it turns false, and with other failures it keeps the value the caller put in.
        if (recordFailedUploads(disposition.failed, uploads, run.excluded)) {
            outcome.nextHeldRows = false;
        }
    } else {
        outcome.nextHeldRows = run.probe.has_value() || run.heldRows;
    }
    outcome.saved.insert(result.savedRecordNames.begin(), result.savedRecordNames.end());
    // Sent after the transaction, so no transaction stays open during the network call, and a
    // failure here leaves the first answer's acknowledgements in place.
    if (!disposition.followUps.empty()) {
        pushFollowUps(disposition.followUps, outcome, run.excluded);
    }
}

// Records each failure on its rows and keeps the entities out of the rest of the upload, so the
// next read does not pick them up again. Returns true if at least one record type was held.
bool CloudSyncUpload::recordFailedUploads(const std::vector<FailedUpload>& failed,
                                          const std::vector<CoalescedOutboxUpload>& uploads,
                                          std::set<std::string>& excluded)
{
    std::set<SyncEntityType> held;
    for (const auto& failure : failed) {
        m_outbox.recordOutboxFailure(failure.rowIDs, failure.message);
        m_log.info("upload_rejected " + failure.message.substr(0, rejectedLogLength));
        // Only a type the server refused for its schema is held, never the types beside it.
        if (failure.message.starts_with(CloudSyncFailureMapping::permanentConfigurationMarker) &&
            held.insert(failure.recordType).second) {
            m_outbox.holdPermanentConfigurationOutbox(failure.recordType, failure.message);
        }
        const auto failedEntities = entityIDs(uploads, failure.rowIDs);
        excluded.insert(failedEntities.begin(), failedEntities.end());
    }
    return !held.empty();
}

// The second and last attempt for records that met a differing server copy. dispose is told not to
// allow another follow-up, so a record that conflicts again comes back as failed and waits for a
// later upload instead of looping here.
void CloudSyncUpload::pushFollowUps(const std::vector<CoalescedOutboxUpload>& followUps, BatchOutcome& outcome,
                                    std::set<std::string>& excluded)
{
    OutboxBatchCoalescer::enforceUniqueRecordIDs(followUps);
    const auto second = m_parts.provider.push(recordsOf(followUps), m_parts.live.passCancellation());
    const auto settled = dispose(second, followUps, false);
    m_outbox.acknowledgeOutbox(settled.acknowledgedRowIDs);
    for (const auto& row : settled.acknowledgedRowIDs) {
        outcome.acknowledged.insert(row.rawValue());
    }
    std::vector<SyncOutboxID> unresolved;
    for (const auto& failure : settled.failed) {
        appendRows(unresolved, failure.rowIDs);
    }
    for (const auto& followUp : settled.followUps) {
        appendRows(unresolved, followUp.representedRowIDs);
    }
    if (!unresolved.empty()) {
        m_outbox.recordOutboxFailure(unresolved, "serverRecordChanged");
        const auto entities = entityIDs(followUps, unresolved);
        excluded.insert(entities.begin(), entities.end());
    }
    outcome.saved.insert(second.savedRecordNames.begin(), second.savedRecordNames.end());
}

// Gives the failure's text to the in-flight rows that were not acknowledged. With rows 1, 2 and 3
// in flight and 2 acknowledged, rows 1 and 3 receive it.
void CloudSyncUpload::recordUnsettledRows(const std::vector<SyncOutboxID>& inFlight,
                                          const std::set<std::string>& acknowledged, std::exception_ptr failure)
{
    std::string summary;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        summary = CloudSyncFailureMapping::diagnosticSummary(error);
    } catch (...) {
        // A failure of no standard kind leaves the rows as they are.
        return;
    }
    std::vector<SyncOutboxID> unsettled;
    for (const auto& row : inFlight) {
        if (!acknowledged.contains(row.rawValue())) {
            unsettled.push_back(row);
        }
    }
    if (!unsettled.empty()) {
        m_outbox.recordOutboxFailure(unsettled, summary);
    }
}

void CloudSyncUpload::reportBatch(const std::vector<CoalescedOutboxUpload>& uploads, const BatchOutcome& outcome,
                                  UploadRun& run)
{
    std::int64_t succeeded = 0;
    std::int64_t deletes = 0;
    for (const auto& upload : uploads) {
        const bool allAcknowledged =
            std::all_of(upload.representedRowIDs.begin(), upload.representedRowIDs.end(),
                        [&](const SyncOutboxID& row) { return outcome.acknowledged.contains(row.rawValue()); });
        // An upload also succeeds without being saved under its name, as when the server already
        // held the same content or its copy won. Of three uploads, one saved, one settled by the
        // server's copy and one refused, two count as succeeded and one as failed.
        if (outcome.saved.contains(upload.record.recordName) || allAcknowledged) {
            ++succeeded;
        }
        if (upload.isDelete()) {
            ++deletes;
        }
    }
    const auto attempted = static_cast<std::int64_t>(uploads.size());
    run.uploaded += succeeded;
    m_parts.live.updateReport([&](CloudSyncPassReport& report) {
        report.explicitDeletesSent += deletes;
        report.uploadsAttempted += attempted;
        report.uploadsSucceeded += succeeded;
        report.uploadsFailed += attempted - succeeded;
    });
    m_parts.live.change([&](CloudSyncLiveState::Values& values) { values.progress.uploaded = run.uploaded; });
    m_log.info("upload_batch");
}

// Decides each upload by the first rule that fits: saved, no answer for it, same content on the
// server, an older copy from the same device, and last the conflict resolver. It writes applied
// records and conflicts as it goes, while acknowledging rows, recording failures and pushing
// follow-ups are left to the caller.
CloudSyncUpload::UploadDisposition CloudSyncUpload::dispose(const PersonalSyncPushResult& result,
                                                            const std::vector<CoalescedOutboxUpload>& uploads,
                                                            bool allowFollowUp)
{
    UploadDisposition disposition;
    if (uploads.empty()) {
        return disposition;
    }
    const std::set<std::string> saved(result.savedRecordNames.begin(), result.savedRecordNames.end());
    // Points into result, which has to outlive the loop; of two conflicts with one record name,
    // the first is kept.
    std::map<std::string, const PersonalSyncRecord*> serverCopies;
    for (const auto& conflict : result.conflicts) {
        serverCopies.emplace(conflict.recordName, &conflict.server);
    }
    const auto attempted = static_cast<std::int64_t>(uploads.size());
    const auto device = m_outbox.ensureInstallationIdentity(false);
    // Written together once every upload is decided: one statement for the batch.
    std::vector<SyncedEntityVersion> synced;
    // The copies the server now holds of the owned copies, saved or met, against which the next meeting is judged.
    std::vector<std::reference_wrapper<const PersonalSyncRecord>> agreed;
    // Keeps references, so it may be given just records living in uploads or result, which last
    // until setSyncedBases below. A record made inside the loop would be gone by then.
    const auto agree = [&](const PersonalSyncRecord& record) {
        if (record.recordType == SyncEntityType::collectionItem) {
            agreed.emplace_back(record);
        }
    };

    for (const auto& upload : uploads) {
        const auto& local = upload.record;
        const auto& name = local.recordName;
        // Takes the chosen record by value, so the upload itself stays unchanged. The chosen
        // content travels with the change tag of the server copy it was decided against; with its
        // old tag it could be turned down again as changed.
        const auto followUp = [&](PersonalSyncRecord chosen, const PersonalSyncRecord& server) {
            const auto tag = server.unknownFields.find("serverChangeTag");
            if (tag != server.unknownFields.end() && !tag->second.empty()) {
                chosen.unknownFields["serverChangeTag"] = tag->second;
            }
            if (!allowFollowUp) {
                disposition.failed.push_back({upload.representedRowIDs, "serverRecordChanged", local.recordType});
                return;
            }
            CoalescedOutboxUpload next;
            // Follows the chosen record and not the original upload, because a merge may turn out
            // as a deletion or undo one.
            next.operation = chosen.deleted ? SyncOperation::remove : SyncOperation::update;
            next.record = std::move(chosen);
            next.representedRowIDs = upload.representedRowIDs;
            next.reconciled = true;
            disposition.followUps.push_back(std::move(next));
        };
        if (saved.contains(name)) {
            // A follow-up may hold content merged from both sides that the local row does not have
            // yet, so it is written here, once the server has taken it.
            if (upload.reconciled) {
                m_parts.applier.applyByKind(local);
            }
            appendRows(disposition.acknowledgedRowIDs, upload.representedRowIDs);
            synced.push_back({{local.recordType, name}, local.syncVersion});
            agree(local);
            continue;
        }
        const auto copy = serverCopies.find(name);
        if (copy == serverCopies.end()) {
            // Each upload's rows carry the text of its own failures, never another record's.
            std::vector<CloudSyncRecordDiagnostic> matching;
            for (const auto& failure : result.failures) {
                if (failure.recordName == name) {
                    matching.push_back(failure);
                }
            }
            disposition.failed.push_back(
                {upload.representedRowIDs,
                 !matching.empty() ? CloudSyncFailureMapping::outboxDiagnostic(matching, attempted)
                                   : std::string("partialFailure: per-record cloud sync error was not returned"),
                 local.recordType});
            continue;
        }
        const auto& server = *copy->second;
        // Nothing needs sending again: the rows are acknowledged and the higher version is kept,
        // so server 5 and local 7 give 7.
        if (server.hasSameSemanticPayload(local)) {
            agree(server);
            synced.push_back({{server.recordType, server.recordName}, std::max(server.syncVersion, local.syncVersion)});
            appendRows(disposition.acknowledgedRowIDs, upload.representedRowIDs);
            continue;
        }
        // The server holds an earlier write of the same device, for instance version 3 against 4
        // here, so the local record is sent again without asking the resolver. An empty device ID
        // does not count as a match, and a deletion on the server is not overridden this way by a
        // record that still exists here.
        const bool sameOrigin = !local.originDeviceID.empty() && local.originDeviceID == server.originDeviceID &&
                                server.syncVersion < local.syncVersion && !(server.deleted && !local.deleted);
        if (sameOrigin) {
            agree(server);
            followUp(local, server);
            continue;
        }
        // Owned copies alone are judged against a last agreed copy; other kinds reach the resolver
        // without a base.
        const auto base =
            local.recordType == SyncEntityType::collectionItem
                ? m_parts.agreement.knownBase(local, server, SyncConflictResolver::LocalEdits::present, device)
                : std::nullopt;
        const auto resolution =
            m_parts.resolver.resolve(local, server, SyncConflictResolver::LocalEdits::present, base);
        // While the user still has to choose, the two sides have not agreed, so the server's copy
        // must not become the base for the next meeting.
        if (resolution.kind != SyncResolution::Kind::needsReview) {
            agree(server);
        }
        switch (resolution.kind) {
        case SyncResolution::Kind::applyRemote:
            // The server's copy wins: it is written here and the local edit's rows are
            // acknowledged without being sent.
            m_parts.applier.applyByKind(*resolution.record);
            appendRows(disposition.acknowledgedRowIDs, upload.representedRowIDs);
            break;
        case SyncResolution::Kind::merged:
            followUp(*resolution.record, server);
            break;
        case SyncResolution::Kind::needsReview: {
            bool inserted = false;
            // The conflict is stored for the user, and the failure below keeps the entity out of
            // the rest of this upload. Later uploads leave it out through entitiesInOpenConflicts
            // while the conflict is open.
            m_parts.agreement.recordReviewConflict(resolution.conflictType, *resolution.local, *resolution.remote,
                                                   inserted);
            disposition.failed.push_back({upload.representedRowIDs, "serverRecordChanged", local.recordType});
            break;
        }
        case SyncResolution::Kind::keepLocal:
            // The local content goes out unchanged, now with the tag of the server copy it
            // replaces.
            followUp(local, server);
            break;
        }
    }
    m_outbox.markEntitiesSynced(synced);
    m_outbox.setSyncedBases(agreed);
    return disposition;
}

} // namespace tessavane
