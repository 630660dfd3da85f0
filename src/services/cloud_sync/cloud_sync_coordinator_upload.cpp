/*
 * Sends the rows waiting in the outbox to the sync provider in batches and writes the answers back
 * to the database. Control runs in a loop: read a batch of entities, decode and coalesce its rows,
 * push the records on a worker thread while the following batch is made ready, then settle the
 * answer in one transaction. An UploadRun carries the exclusions, the probe and the held-rows flag
 * between batches, so an entity that failed is left out of later reads. Where the server holds a
 * different copy, the two are compared or resolved, and a record that must go again is pushed a
 * second time as a follow-up.
 */
#include "data/database/sqlite_database.h"
#include "data/providers/cloud_sync/cloud_sync_failure_mapping.h"
#include "models/sync/personal_sync_allowlist.h"
#include "models/sync/sync_json.h"
#include "services/cloud_sync/cloud_sync_coordinator.h"

#include <future>
#include <map>

namespace tessavane {
namespace {

// Bounds the log line alone: recordOutboxFailure is handed the whole message, so a failure of 700
// characters is logged as its first 500 and passed on uncut.
constexpr std::size_t rejectedLogLength = 500;

// Turns a decoding exception into an empty result, so that prepareBatch can reject the one
// unreadable row instead of the whole upload ending on it.
std::optional<PersonalSyncRecord> decodedRow(const SyncOutboxEntry& entry)
{
    try {
        return SyncJSON::decode(entry.payloadJSON);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Removals of other entity types do not count here and go up even while collection deletes are
// blocked.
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

// The entities of the uploads standing for any of the rows.
std::set<std::string> entityIDs(const std::vector<CoalescedOutboxUpload>& uploads,
                                const std::vector<SyncOutboxID>& rows)
{
    // One matching row is enough to name an upload's entity: if an upload stands for rows 4 and 5
    // and the list holds only 5, its record name is still returned.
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

// The state one upload keeps from batch to batch.
struct CloudSyncCoordinator::UploadRun {
    // Held by reference, so the settings given to uploadPending must stay alive for the whole run.
    const AppSettings& settings;
    bool transferAssets = false;
    bool blockCollectionDeletes = false;
    // Entities left out of the rest of the upload: open conflicts, blocked deletes, failed uploads.
    std::set<std::string> excluded;
    // A schema-blocked entity tried alone first, to learn whether the server takes its kind again.
    std::optional<std::string> probe;
    // Passed on to the outbox read. It turns true when a probe's batch comes back without failures
    // and false when a failure carries the permanent-configuration marker; other failures leave it
    // as it was.
    bool heldRows = false;
    std::int64_t uploaded = 0;
};

// One batch ready to go: the rows as read, those that cannot go, the uploads and their push.
struct CloudSyncCoordinator::PreparedBatch {
    // Holds the rejected rows as well, because uploadPending compares this list with a fresh read
    // to decide whether a batch made ahead can still be used.
    std::vector<SyncOutboxEntry> rows;
    std::vector<SyncOutboxID> rejected;
    std::vector<CoalescedOutboxUpload> uploads;
    // Stays null when no upload is left after rejection. pushAndSettle dereferences it, so a batch
    // may go to uploadBatch only if uploads is not empty.
    std::unique_ptr<PreparedPersonalSyncPush> push;
};

// What the server made of one batch, by outbox row and by record name.
struct CloudSyncCoordinator::BatchOutcome {
    // Filled as soon as a settlement is through, so that an exception in the later follow-up push
    // does not mark these rows as failed.
    std::set<std::string> acknowledged;
    std::set<std::string> saved;
    bool nextHeldRows = false;
};

// Returns how many uploads succeeded, and runs until nextOutboxBatch gives no rows or the pass is
// cancelled. The loop moves forward because settled rows are acknowledged and failed entities join
// run.excluded; a change that did neither for some row could make it read the same batch forever.
// Exceptions from uploadBatch end the run and reach the caller.
std::int64_t CloudSyncCoordinator::uploadPending(const AppSettings& settings, bool transferAssets,
                                                 bool blockCollectionDeletes)
{
    startUploadProgress();
    m_outbox.releaseDueRetryAfterOutbox(std::chrono::system_clock::now());
    UploadRun run{settings, transferAssets, blockCollectionDeletes};
    run.excluded = entitiesInOpenConflicts();
    run.probe = m_outbox.nextPermanentConfigurationEntityID();
    if (isCancelled()) {
        return 0;
    }
    // Made ready while the batch before it was posted; used only if the read finds exactly the rows it was made of.
    std::optional<PreparedBatch> ahead;
    while (true) {
        auto rows = nextOutboxBatch(run);
        if (rows.empty()) {
            // An empty read ends the run only without a probe. With one, it says just that the
            // probed entity had nothing to send, so the probe is dropped and an ordinary read
            // follows.
            if (!run.probe || isCancelled()) {
                return run.uploaded;
            }
            run.probe.reset();
            continue;
        }
        // Settling the previous batch can change what is due: an entity may have been excluded, or
        // the held-rows flag may have changed. If the rows differ in any way, the batch made ahead
        // is dropped and the fresh rows are prepared here.
        auto batch = ahead && ahead->rows == rows ? std::move(*ahead) : prepareBatch(std::move(rows), run);
        ahead.reset();
        // Rows that cannot be sent are acknowledged as well. Otherwise a batch made up of nothing
        // else would be read again on the next turn, and the loop would not end.
        if (!batch.rejected.empty()) {
            m_outbox.acknowledgeOutbox(batch.rejected);
        }
        if (batch.uploads.empty()) {
            if (isCancelled()) {
                return run.uploaded;
            }
            run.probe.reset();
            continue;
        }
        ahead = uploadBatch(batch, run);
        if (isCancelled()) {
            return run.uploaded;
        }
        // A probe lasts for one batch. What it showed has been moved into run.heldRows by
        // uploadBatch before this point.
        run.probe.reset();
    }
}

void CloudSyncCoordinator::startUploadProgress()
{
    // Counted before the mutex is taken, so the lock covers the two field writes and not a
    // database query.
    const auto total = m_outbox.pendingOutboxCount();
    std::lock_guard lock(m_mutex);
    m_progress.uploaded = 0;
    m_progress.uploadTotal = total;
}

std::set<std::string> CloudSyncCoordinator::entitiesInOpenConflicts()
{
    // A record the user is asked about stays as it is on the server until the user settles it.
    std::set<std::string> entities;
    for (const auto& conflict : m_cloudState.openConflicts()) {
        entities.insert(conflict.entityID);
    }
    return entities;
}

std::vector<SyncOutboxEntry> CloudSyncCoordinator::nextOutboxBatch(UploadRun& run)
{
    // With a probe the read is limited to one entity, and held rows are let in whatever
    // run.heldRows says, since the probed entity is itself a held one.
    auto batch = m_outbox.pendingOutboxEntityBatch(run.probe ? 1 : uploadBatchEntities, run.excluded,
                                                   run.probe.has_value() || run.heldRows, run.probe);
    if (run.blockCollectionDeletes) {
        holdBackBlockedDeletes(batch, run.excluded);
    }
    return batch;
}

// Works by entity, not by row. With an update and a delete for copy A and an update for B, both of
// A's rows leave the batch, B stays, A is excluded and the report's count rises by 1.
void CloudSyncCoordinator::holdBackBlockedDeletes(std::vector<SyncOutboxEntry>& batch, std::set<std::string>& excluded)
{
    // Owned-copy deletions wait in the outbox while the collection is empty, and so does the rest of their entity.
    std::set<std::string> blockedEntities;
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
    std::erase_if(batch, [&](const SyncOutboxEntry& entry) { return blockedEntities.contains(entry.entityID); });
    // Keeps the later reads of this run from bringing these entities back, which would also count
    // their deletes twice.
    excluded.insert(blockedEntities.begin(), blockedEntities.end());
    updateReport([&](CloudSyncPassReport& report) { report.destructiveBlocked += blockedDeletes; });
    m_log.info("destructive_outbound_blocked count=" + std::to_string(blockedDeletes));
}

// Changes no outbox row, which lets it run while another batch is still travelling. Rejected rows
// are just listed; uploadPending acknowledges them once the batch's turn has come.
CloudSyncCoordinator::PreparedBatch CloudSyncCoordinator::prepareBatch(std::vector<SyncOutboxEntry> rows,
                                                                       const UploadRun& run) const
{
    PreparedBatch batch;
    batch.rows = std::move(rows);
    std::vector<PreparedOutboxRow> prepared;
    for (const auto& entry : batch.rows) {
        auto record = decodedRow(entry);
        // A row is rejected for either of two reasons: its payload does not decode, or the
        // allowlist refuses the record. The other rows of the batch go on.
        if (!record || !PersonalSyncAllowlist::prepareForOutbox(*record)) {
            batch.rejected.push_back(entry.id);
            continue;
        }
        // With image sync off, both the checksum and the asset are dropped. With it on but
        // transfers off, the checksum stays, so the record still describes its image without
        // carrying the file.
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
        batch.push = m_options.provider->preparePush(recordsOf(batch.uploads));
    }
    return batch;
}

// Work done ahead on the calling thread while the posted batch travels. An empty result costs
// nothing but time, because uploadPending then prepares the batch itself.
std::optional<CloudSyncCoordinator::PreparedBatch> CloudSyncCoordinator::prepareNextBatch(const PreparedBatch& posted,
                                                                                          const UploadRun& run)
{
    // The read after a probe depends on the probe's answer, which is not known yet. With
    // collection deletes blocked, the rows would have to pass holdBackBlockedDeletes, which
    // changes the run and the report and so cannot happen ahead of time.
    if (run.probe || run.blockCollectionDeletes) {
        return std::nullopt;
    }
    try {
        // The posted entities' rows stay outstanding until its answer is settled.
        auto excluded = run.excluded;
        // The exclusions are extended in a copy: these entities are barred from this read alone,
        // and newer rows of theirs can still go up once the answer is settled.
        for (const auto& row : posted.rows) {
            excluded.insert(row.entityID);
        }
        auto rows = m_outbox.pendingOutboxEntityBatch(uploadBatchEntities, excluded, run.heldRows, std::nullopt);
        if (rows.empty()) {
            return std::nullopt;
        }
        return prepareBatch(std::move(rows), run);
    } catch (const std::exception&) {
        // An error here must not disturb the batch under way. The main loop makes its own read
        // afterwards, and an error that persists surfaces there.
        return std::nullopt;
    }
}

// Marks the rows in flight, pushes and settles them, then reports. If pushing or settling throws,
// the rows not yet acknowledged get the error as their failure and the exception goes on, so
// neither the report nor run.heldRows is updated for this batch.
std::optional<CloudSyncCoordinator::PreparedBatch> CloudSyncCoordinator::uploadBatch(const PreparedBatch& batch,
                                                                                     UploadRun& run)
{
    const auto& uploads = batch.uploads;
    // Checked before any row is marked, so an exception from here leaves no row in flight without
    // an answer.
    OutboxBatchCoalescer::enforceUniqueRecordIDs(uploads);
    std::vector<SyncOutboxID> inFlight;
    // Covers every row behind an upload: if three edits of one entity were coalesced into a single
    // record, all three are marked and later settled together.
    for (const auto& upload : uploads) {
        appendRows(inFlight, upload.representedRowIDs);
    }
    m_outbox.markOutboxInFlight(inFlight);

    BatchOutcome outcome;
    outcome.nextHeldRows = run.heldRows;
    std::optional<PreparedBatch> next;
    try {
        pushAndSettle(batch, run, outcome, next);
    } catch (const std::exception& error) {
        recordUnsettledRows(inFlight, outcome.acknowledged, error);
        throw;
    }
    reportBatch(uploads, outcome, run);
    run.heldRows = outcome.nextHeldRows;
    return next;
}

// Fills outcome and next through references, so uploadBatch can still see in its catch block which
// rows were acknowledged before an exception.
void CloudSyncCoordinator::pushAndSettle(const PreparedBatch& batch, UploadRun& run, BatchOutcome& outcome,
                                         std::optional<PreparedBatch>& next)
{
    const auto& uploads = batch.uploads;
    // The batch travels on a worker while the next one is made ready here, writing nothing; the answer is settled
    // before anything else is sent. The future's end waits for the worker on every path.
    auto posting = std::async(std::launch::async, [&, cancellation = passCancellation()] {
        // The cancellation is fetched on the calling thread and kept in the closure. The batch is
        // used by reference and must not be changed until the answer has been taken.
        return m_options.provider->pushPrepared(*batch.push, cancellation);
    });
    next = prepareNextBatch(batch, run);
    // Rethrows what the worker threw, before anything of the answer has been written; all the
    // batch's rows then count as unsettled.
    const auto result = posting.get();
    // The batch's results are written together: one commit, and rows acknowledged only with their effects.
    const auto disposition = m_options.database->transaction([&] {
        auto settled = dispose(result, uploads, true);
        m_outbox.acknowledgeOutbox(settled.acknowledgedRowIDs);
        return settled;
    });
    // Runs after the commit. If the transaction throws, no row is counted as acknowledged and
    // uploadBatch records a failure for all of them.
    for (const auto& row : disposition.acknowledgedRowIDs) {
        outcome.acknowledged.insert(row.rawValue());
    }
    if (!disposition.failed.empty()) {
        if (recordFailedUploads(disposition.failed, uploads, run.excluded)) {
            outcome.nextHeldRows = false;
        }
    } else {
        // A probe without failures opens the way for held rows from the next batch on: heldRows
        // goes from false to true here and stays so until a schema refusal clears it.
        outcome.nextHeldRows = run.probe.has_value() || run.heldRows;
    }
    outcome.saved.insert(result.savedRecordNames.begin(), result.savedRecordNames.end());
    // Sent after the transaction has ended, so that it is not held open during a second network
    // call.
    if (!disposition.followUps.empty()) {
        pushFollowUps(disposition.followUps, outcome, run.excluded);
    }
}

// Returns true if at least one entity type was put on hold, which tells the caller to stop reading
// held rows.
bool CloudSyncCoordinator::recordFailedUploads(const std::vector<FailedUpload>& failed,
                                               const std::vector<CoalescedOutboxUpload>& uploads,
                                               std::set<std::string>& excluded)
{
    // Also keeps a type from being held twice: five failures of one type with the marker lead to
    // five recorded failures but a single hold.
    std::set<SyncEntityType> held;
    for (const auto& failure : failed) {
        m_outbox.recordOutboxFailure(failure.rowIDs, failure.message);
        m_log.info("upload_rejected " + failure.message.substr(0, rejectedLogLength));
        // Only a type the server refused for its schema is held, never the types beside it.
        if (failure.message.starts_with(CloudSyncFailureMapping::permanentConfigurationMarker) &&
            held.insert(failure.recordType).second) {
            m_outbox.holdPermanentConfigurationOutbox(failure.recordType, failure.message);
        }
        // Excluding the failed entities keeps the loop from picking them up again in this run;
        // they wait for a later one.
        const auto failedEntities = entityIDs(uploads, failure.rowIDs);
        excluded.insert(failedEntities.begin(), failedEntities.end());
    }
    return !held.empty();
}

// The second and last push for these records. dispose is told not to ask for another, so two
// devices that keep saving the same record cannot keep this batch going round after round.
void CloudSyncCoordinator::pushFollowUps(const std::vector<CoalescedOutboxUpload>& followUps, BatchOutcome& outcome,
                                         std::set<std::string>& excluded)
{
    OutboxBatchCoalescer::enforceUniqueRecordIDs(followUps);
    const auto second = m_options.provider->push(recordsOf(followUps), passCancellation());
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
        // As with first-round failures, the entities are left out of the rest of the run.
        excluded.insert(entities.begin(), entities.end());
    }
    outcome.saved.insert(second.savedRecordNames.begin(), second.savedRecordNames.end());
}

// With rows 1, 2 and 3 in flight and 2 acknowledged, rows 1 and 3 get the error's summary. Row 2
// is left alone because its effects are already in the database.
void CloudSyncCoordinator::recordUnsettledRows(const std::vector<SyncOutboxID>& inFlight,
                                               const std::set<std::string>& acknowledged, const std::exception& error)
{
    std::vector<SyncOutboxID> unsettled;
    for (const auto& row : inFlight) {
        if (!acknowledged.contains(row.rawValue())) {
            unsettled.push_back(row);
        }
    }
    if (!unsettled.empty()) {
        m_outbox.recordOutboxFailure(unsettled, CloudSyncFailureMapping::diagnosticSummary(error));
    }
}

void CloudSyncCoordinator::reportBatch(const std::vector<CoalescedOutboxUpload>& uploads, const BatchOutcome& outcome,
                                       UploadRun& run)
{
    std::int64_t succeeded = 0;
    std::int64_t deletes = 0;
    for (const auto& upload : uploads) {
        const bool allAcknowledged =
            std::all_of(upload.representedRowIDs.begin(), upload.representedRowIDs.end(),
                        [&](const SyncOutboxID& row) { return outcome.acknowledged.contains(row.rawValue()); });
        // The second condition covers uploads settled without a save, such as when the server
        // already had the same content or its copy won. Of 10 uploads with 7 saved, 1 equal and 2
        // failed, 8 count as succeeded and 2 as failed.
        if (outcome.saved.contains(upload.record.recordName) || allAcknowledged) {
            ++succeeded;
        }
        if (upload.isDelete()) {
            ++deletes;
        }
    }
    const auto attempted = static_cast<std::int64_t>(uploads.size());
    run.uploaded += succeeded;
    updateReport([&](CloudSyncPassReport& report) {
        report.explicitDeletesSent += deletes;
        report.uploadsAttempted += attempted;
        report.uploadsSucceeded += succeeded;
        report.uploadsFailed += attempted - succeeded;
    });
    {
        std::lock_guard lock(m_mutex);
        m_progress.uploaded = run.uploaded;
    }
    m_log.info("upload_batch");
}

// Sorts every upload into acknowledged, failed or follow-up. The order of the tests matters: a
// saved name is settled first, a name without a server copy is a failure, equal content needs
// nothing more, and just what is left reaches the resolver. It does not acknowledge rows itself;
// the caller must do so with the returned ids.
CloudSyncCoordinator::UploadDisposition CloudSyncCoordinator::dispose(const PersonalSyncPushResult& result,
                                                                      const std::vector<CoalescedOutboxUpload>& uploads,
                                                                      bool allowFollowUp)
{
    UploadDisposition disposition;
    if (uploads.empty()) {
        return disposition;
    }
    const std::set<std::string> saved(result.savedRecordNames.begin(), result.savedRecordNames.end());
    std::map<std::string, const PersonalSyncRecord*> serverCopies;
    // Stores pointers into result.conflicts, so result must stay unchanged while this runs. If a
    // name occurs twice, emplace keeps the first copy.
    for (const auto& conflict : result.conflicts) {
        serverCopies.emplace(conflict.recordName, &conflict.server);
    }
    const auto attempted = static_cast<std::int64_t>(uploads.size());
    // Written together once every upload is decided: one statement for the batch.
    std::vector<SyncedEntityVersion> synced;

    for (const auto& upload : uploads) {
        const auto& local = upload.record;
        const auto& name = local.recordName;
        // Takes the record by value because it is changed before sending. The change tag the
        // server just reported replaces the local one, so the second push is made against the
        // server's present revision and not the one that already conflicted; a missing or empty
        // tag leaves the record as it is.
        const auto followUp = [&](PersonalSyncRecord chosen, const PersonalSyncRecord& server) {
            const auto tag = server.unknownFields.find("serverChangeTag");
            if (tag != server.unknownFields.end() && !tag->second.empty()) {
                chosen.unknownFields["serverChangeTag"] = tag->second;
            }
            // In the second round a wish to send again becomes a failure, which is what ends the
            // exchange.
            if (!allowFollowUp) {
                disposition.failed.push_back({upload.representedRowIDs, "serverRecordChanged", local.recordType});
                return;
            }
            CoalescedOutboxUpload next;
            next.operation = chosen.deleted ? SyncOperation::remove : SyncOperation::update;
            next.record = std::move(chosen);
            // The follow-up stands for the same rows as the upload it replaces, so its success
            // settles them all.
            next.representedRowIDs = upload.representedRowIDs;
            next.reconciled = true;
            disposition.followUps.push_back(std::move(next));
        };
        if (saved.contains(name)) {
            // A follow-up may hold a merge that differs from the local copy. It is applied here,
            // after the server has accepted it, so a refused merge does not reach the local data
            // this way.
            if (upload.reconciled) {
                applyByKind(local);
            }
            appendRows(disposition.acknowledgedRowIDs, upload.representedRowIDs);
            synced.push_back({{local.recordType, name}, local.syncVersion});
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
                                   : std::string("partialFailure: per-record CloudKit error was not returned"),
                 local.recordType});
            continue;
        }
        const auto& server = *copy->second;
        if (server.hasSameSemanticPayload(local)) {
            // Takes the higher version of the two: with the server at 7 and the local record at 5,
            // the entity is noted as synced at 7.
            synced.push_back({{server.recordType, server.recordName}, std::max(server.syncVersion, local.syncVersion)});
            appendRows(disposition.acknowledgedRowIDs, upload.representedRowIDs);
            continue;
        }
        // The server holds an older save from this same device, so the local record simply follows
        // it and needs no resolver. Server version 3 against local 5 qualifies; equal versions, an
        // empty device ID, or a deleted server copy against a live local one do not.
        const bool sameOrigin = !local.originDeviceID.empty() && local.originDeviceID == server.originDeviceID &&
                                server.syncVersion < local.syncVersion && !(server.deleted && !local.deleted);
        if (sameOrigin) {
            followUp(local, server);
            continue;
        }
        const auto resolution = m_options.resolver.resolve(local, server);
        switch (resolution.kind) {
        case SyncResolution::Kind::applyRemote:
            // The server's copy won: it is written locally, and the waiting rows are acknowledged
            // without having been saved.
            applyByKind(*resolution.record);
            appendRows(disposition.acknowledgedRowIDs, upload.representedRowIDs);
            break;
        case SyncResolution::Kind::merged:
            followUp(*resolution.record, server);
            break;
        case SyncResolution::Kind::needsReview: {
            // Whether a conflict was newly inserted does not matter here. The rows fail either
            // way, which excludes the entity for this run, and entitiesInOpenConflicts leaves it
            // out of later ones while the conflict is open.
            bool inserted = false;
            recordReviewConflict(resolution.conflictType, *resolution.local, *resolution.remote, inserted);
            disposition.failed.push_back({upload.representedRowIDs, "serverRecordChanged", local.recordType});
            break;
        }
        case SyncResolution::Kind::keepLocal:
            followUp(local, server);
            break;
        }
    }
    m_outbox.markEntitiesSynced(synced);
    return disposition;
}

// Keeps to one unresolved conflict per entity; a second call for the same record changes nothing
// and leaves inserted false.
void CloudSyncCoordinator::recordReviewConflict(SyncConflictType type, const PersonalSyncRecord& local,
                                                const PersonalSyncRecord& remote, bool& inserted)
{
    inserted = false;
    const auto open = m_cloudState.openConflicts();
    const bool alreadyOpen = std::any_of(open.begin(), open.end(), [&](const SyncConflictRecord& conflict) {
        return conflict.entityID == remote.recordName && conflict.resolution == SyncConflictResolution::unresolved;
    });
    if (alreadyOpen) {
        return;
    }
    auto conflict = SyncConflictRecord::detected(type, local, remote);
    // Type and ID come from the remote record, whose name the check above compares with entityID,
    // so the next call finds this conflict.
    conflict.entityType = remote.recordType;
    conflict.entityID = remote.recordName;
    m_cloudState.insertConflict(conflict);
    inserted = true;
}

} // namespace tessavane
