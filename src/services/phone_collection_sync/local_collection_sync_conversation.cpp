/*
 * Runs a whole collection sync as a coroutine, in one of two roles that mirror each other. The
 * initiator asks for a manifest, sends a sync request, receives and applies a batch, then sends
 * its own; the responder sends first and receives second, so the two do not both wait for a file.
 * Before either run starts, the purge flag is read off the executor, and the state is checked
 * again when the answer comes back. Each run notes the transfer generation it began with, and both
 * finish in endRun, which reports a failure only if that generation is still current.
 */
#include "services/phone_collection_sync/local_collection_sync_conversation.h"

#include "data/stores/phone_collection_sync/phone_sync_state_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "models/phone_collection_sync/collection_sync_log.h"
#include "models/phone_collection_sync/local_collection_received_batch.h"
#include "models/phone_collection_sync/local_collection_sync_limits.h"
#include "services/phone_collection_sync/local_collection_batch_receiver.h"
#include "services/phone_collection_sync/local_collection_batch_sender.h"
#include "services/phone_collection_sync/local_collection_completion.h"
#include "services/phone_collection_sync/local_collection_incoming_files.h"
#include "services/phone_collection_sync/local_collection_peer_channel.h"
#include "services/phone_collection_sync/local_collection_peer_session_parts.h"
#include "services/phone_collection_sync/local_collection_session_scheduler.h"
#include "services/phone_collection_sync/local_collection_session_state.h"
#include "services/phone_collection_sync/local_collection_status_exchange.h"
#include "services/phone_collection_sync/local_collection_sync_ending.h"

#include <set>

namespace tessavane {
namespace {

using SyncPhase = LocalCollectionSyncSessionPhase;
using SyncErrorKind = LocalCollectionSyncError::Kind;

// Set while personal data is being purged: no sync may start, from either side.
bool isPurgeIsolated(SQLiteDatabase& database)
{
    // A missing entry, or any value other than "1", means not isolated.
    return SettingsStore(database).metadata("personal_data_purge_isolation") == std::optional<std::string>("1");
}

} // namespace

LocalCollectionSyncConversation::LocalCollectionSyncConversation(Parts parts, SQLiteDatabase& database)
    : m_parts(parts)
    , m_database(database)
{
}

// Expects the phase to be preparing already; continueInitiatorStart starts nothing in another
// phase.
void LocalCollectionSyncConversation::startInitiator(const std::shared_ptr<SyncTask>& task)
{
    auto& state = m_parts.state;
    // Taken before the background read, because a request from the peer can begin a transfer while
    // that read is under way.
    const auto generation = state.transferGeneration();
    if (task->cancelled) {
        // Only a start still in preparing is marked cancelled; a phase that something else has set
        // since is left alone.
        if (state.sessionPhase() == SyncPhase::preparing) {
            state.setPhase(SyncPhase::cancelled);
            state.setSending(false);
        }
        return;
    }
    auto& database = m_database;
    m_parts.scheduler.offExecutor<bool>([&database] { return isPurgeIsolated(database); },
                                        [this, task, generation](bool isolated, std::exception_ptr failure) {
                                            // A read that fails counts as not isolated.
                                            continueInitiatorStart(task, generation, isolated && !failure);
                                        });
}

void LocalCollectionSyncConversation::continueInitiatorStart(const std::shared_ptr<SyncTask>& task,
                                                             std::int64_t generation, bool isolated)
{
    auto& state = m_parts.state;
    // If the generation was 4 at the start and an accepted peer request made it 5, this start is
    // dropped without touching the phase or error of the newer transfer.
    if (state.transferGeneration() != generation) {
        return;
    }
    // Refusing here happens before beginNewTransfer, so it uses up no generation or start count
    // and sends the peer no request.
    const auto refuse = [&state](const LocalCollectionSyncError& error) {
        state.setLastError(error);
        state.setSending(false);
        state.setPhase(SyncPhase::failed);
        CollectionSyncLog::failure(toString(error.failureCode()), "syncNow");
    };
    if (isolated) {
        refuse(LocalCollectionSyncError(SyncErrorKind::personalDataPurgeIsolated));
        return;
    }
    try {
        m_parts.channel.requireTrustedPeer();
    } catch (const LocalCollectionSyncError& error) {
        refuse(error);
        return;
    }
    // The task may have been cancelled, or the phase moved on, during the read. In either case
    // nothing starts and no error is set.
    if (state.sessionPhase() == SyncPhase::preparing && !task->cancelled) {
        runInitiatorSync();
    }
}

// The decision to ignore a request is made after the purge read returns, so it rests on the state
// at that moment and not on the state when the request arrived.
void LocalCollectionSyncConversation::acceptSyncRequest(const LocalCollectionChangesRequest& request)
{
    auto& database = m_database;
    m_parts.scheduler.offExecutor<bool>(
        [&database] { return isPurgeIsolated(database); },
        [this, request](bool isolated, std::exception_ptr failure) {
            // As for the initiator, a failed read counts as not isolated. This refusal is sent to
            // the peer, whereas ignored requests are only logged.
            if (isolated && !failure) {
                m_parts.state.setLastError(LocalCollectionSyncError(SyncErrorKind::personalDataPurgeIsolated));
                m_parts.channel.sendError("personalDataPurgeIsolated", "isolated");
                CollectionSyncLog::failure("personalDataPurgeIsolated", "purge-isolated");
                return;
            }
            if (shouldIgnoreIncomingSyncRequest(request)) {
                return;
            }
            auto& facts = m_parts.facts;
            // The flag stops an initiator start that is still waiting for its purge read. A fresh
            // task follows, so the new run does not inherit the cancelled flag.
            if (facts.syncTask) {
                facts.syncTask->cancelled = true;
            }
            facts.syncTask = std::make_shared<SyncTask>();
            m_parts.state.markChanged();
            runResponderSync(request);
        });
}

// The order of the tests matters: repeats and a running apply are ruled out first, then an
// inactive session accepts, and only then is a clash between two live transfers settled. Returning
// false means the request will replace whatever is running.
bool LocalCollectionSyncConversation::shouldIgnoreIncomingSyncRequest(
    const LocalCollectionChangesRequest& request) const
{
    const auto& state = m_parts.state;
    const auto& facts = m_parts.facts;
    const auto& id = request.transferID;
    const auto& active = state.activeSyncTransferID();
    const auto ignore = [](const std::optional<UUID>& tag, std::string_view event, std::string_view detail) {
        CollectionSyncLog::session(tag, event, detail);
        return true;
    };
    // This looks at finished transfers by id, so a late repeat is caught even when another
    // transfer has become the active one.
    if (m_parts.completion.hasCompleted(id)) {
        return ignore(id, "IGNORE DUPLICATE REQUEST", "already-completed");
    }
    // Holds for any id, since a new transfer would reset the run facts in the middle of the apply.
    if (facts.applyingRemoteMutation) {
        return ignore(id, "IGNORE REQUEST", "applying-remote-mutation");
    }
    const auto phase = state.sessionPhase();
    if (phase == SyncPhase::completed && active == id) {
        return ignore(id, "IGNORE DUPLICATE REQUEST", "session-completed");
    }
    if (state.isActive() && active == id) {
        return ignore(id, "IGNORE DUPLICATE REQUEST", "already-processing");
    }
    // Idle and ended sessions have nothing to protect, so a request with a new id is taken.
    if (!state.isActive()) {
        return false;
    }
    // Until batches are exchanged a run can still be given up for another; after that an
    // overlapping request is turned away whatever its id.
    const bool beforeBatchExchange =
        !facts.hasStartedBatchExchange &&
        (phase == SyncPhase::preparing || phase == SyncPhase::negotiating || phase == SyncPhase::transferring);
    if (beforeBatchExchange) {
        // Settles the case where both sides start at once: the smaller id wins. If this side began
        // 1A… and the peer 7F…, this side keeps its run and ignores the request, while the peer
        // compares 7F… with 1A…, finds its own id not smaller and becomes the responder. A
        // responder at this stage gives way to the new request.
        if (state.sessionRole() == "initiator" && active && active->uuidString() < id.uuidString()) {
            return ignore(active, "KEEP INITIATOR", "peer-request-ignored");
        }
        return false;
    }
    return ignore(active, "IGNORE OVERLAPPING REQUEST", "incoming=" + CollectionSyncLines::prefix(id.uuidString(), 8));
}

// Clears what the last transfer left in the shared facts before the new one gets its id, phase and
// progress. Both roles call it before their first wait, so no other executor work sees a
// half-reset state.
std::int64_t LocalCollectionSyncConversation::beginNewTransfer(const UUID& id, const std::string& role)
{
    auto& state = m_parts.state;
    auto& facts = m_parts.facts;
    state.assign(facts.inboundBatchTransferID, std::optional<UUID>());
    state.assign(facts.outboundBatchTransferID, std::optional<UUID>());
    state.assign(facts.hasStartedBatchExchange, false);
    state.assign(facts.didFinishCurrentSession, false);
    facts.bothSidesApplied = false;
    state.assign(facts.applyingRemoteMutation, false);
    const auto generation = state.beginTransfer(id, role);
    m_parts.ending.resetIncomingTransferState();
    // Set after beginTransfer so that the logged phase carries the new id. Negotiating is also a
    // phase that setPhase accepts after a failed or cancelled run.
    state.setPhase(SyncPhase::negotiating);
    LocalCollectionSyncProgress progress;
    progress.sessionID = id;
    progress.stage = "sending";
    // Set outright, not published, so later steps are compared with this transfer's figures and
    // not with those of the last one.
    state.setProgress(std::move(progress));
    CollectionSyncLog::session(id, "SESSION CREATED", "role=" + role);
    return generation;
}

// Both roles end here after success and failure alike. The received file is consumed even for an
// overtaken run, because the path belongs to that run alone.
void LocalCollectionSyncConversation::endRun(std::int64_t generation,
                                             const std::optional<std::filesystem::path>& inboundFile,
                                             std::exception_ptr failure)
{
    if (inboundFile) {
        m_parts.files.consumeBatch(*inboundFile);
    }
    // A run a newer transfer overtook reports nothing.
    if (failure && m_parts.state.transferGeneration() == generation) {
        m_parts.ending.failReceive(LocalCollectionSyncEnding::reportedFailure(failure), true);
    }
    // The run's last changes are published here, including those that failReceive made.
    m_parts.state.publishChanges();
}

CollectionSyncWait<std::string> LocalCollectionSyncConversation::installationIdentity()
{
    return m_parts.scheduler.onBackground<std::string>(
        [&database = m_database] { return SyncOutboxStore(database).ensureInstallationIdentity(false); });
}

CollectionSyncWait<LocalCollectionSyncPersistentState> LocalCollectionSyncConversation::persistedState()
{
    return m_parts.scheduler.onBackground<LocalCollectionSyncPersistentState>(
        [&database = m_database] { return PhoneSyncStateStore(database).loadLocalCollectionSyncState(); });
}

// The trust check comes last and may throw. Callers run this inside their try block, so a refused
// peer ends the run through endRun like any other failure.
void LocalCollectionSyncConversation::openRun(const UUID& id, const std::string& role, std::string_view trigger)
{
    m_parts.state.setSending(true);
    m_parts.state.setPhase(SyncPhase::negotiating);
    CollectionSyncLog::session(id, "SESSION START", "role=" + role);
    CollectionSyncLines::metadata(role + "-start", 0, 0, trigger);
    m_parts.channel.requireTrustedPeer();
}

// The initiator applies the peer's batch before it sends its own, and it records success only
// after the peer has reported completion. Anything thrown on the way, including a manifest wait
// that timed out, skips the remaining steps.
CollectionSyncTask LocalCollectionSyncConversation::runInitiatorSync()
{
    auto& state = m_parts.state;
    auto& scheduler = m_parts.scheduler;
    auto& sender = m_parts.sender;
    auto& receiver = m_parts.receiver;
    auto& completion = m_parts.completion;
    const auto id = UUID::random();
    const auto generation = beginNewTransfer(id, "initiator");
    // Declared outside the try block so that endRun can still consume the file when a later step
    // throws.
    std::optional<std::filesystem::path> inboundFile;
    std::exception_ptr failure;
    try {
        openRun(id, "initiator", "syncNow");
        auto manifestStep = m_parts.exchange.waitForFreshManifest();
        const auto manifest = co_await manifestStep;
        CollectionSyncLog::session(id, "NEGOTIATING", "");
        // Read once, before the request: the token and revision go to the peer, and the time of
        // the last success is used later when the batch is applied.
        auto stateStep = persistedState();
        const auto persisted = co_await stateStep;
        auto localStep = sender.presentImageChecksums();
        const auto local = co_await localStep;
        // Throws if the active id was cleared during the waits above, which ends the run before a
        // request is sent.
        const auto transferID = state.requireActiveTransferID();
        LocalCollectionChangesRequest request;
        request.transferID = transferID;
        request.lastSyncToken = persisted.lastSyncToken;
        request.lastReceivedRevision = persisted.lastReceivedRevision;
        request.knownImageHashes.assign(local.begin(), local.end());
        auto syncRequest = LocalCollectionSyncEnvelope::syncRequest(request);
        // Trimming shortens the list inside the envelope and leaves `local` whole, so the count
        // logged below may be higher than the number of hashes sent.
        CollectionSyncLines::omittedKnownImages(
            LocalCollectionSyncLimits::trimToOneFrame(syncRequest, syncRequest.changesRequest->knownImageHashes));
        m_parts.channel.send(syncRequest);
        auto yieldToExecutorStep = scheduler.yieldToExecutor();
        co_await yieldToExecutorStep;
        CollectionSyncLog::session(id, "SYNC REQUEST SENT", "");
        CollectionSyncLines::metadata("initiator-sync-request-sent", std::int64_t(local.size()), 0,
                                      local.empty() ? "none" : CollectionSyncLines::prefix(*local.begin(), 8));
        state.setPhase(SyncPhase::transferring);
        auto inboundFileStep = m_parts.files.batchFile();
        inboundFile = co_await inboundFileStep;
        auto decodeStep = receiver.decodeBatch(*inboundFile);
        const auto inbound = co_await decodeStep;
        const auto received = std::int64_t(inbound->recordCount());
        state.setPhase(SyncPhase::applying);
        // The batch has been decoded in full by now, so 40 records show as 40 of 40, while its
        // images start at 0.
        state.publishProgress("merging", received, received, 0, std::int64_t(inbound->images().size()));
        CollectionSyncLog::session(id, "APPLYING", "inbound=" + std::to_string(received));
        CollectionSyncLog::merge(0, 0, 0);
        auto resultStep = receiver.applyInboundBatch(inbound, persisted.lastSuccessfulSync);
        const auto result = co_await resultStep;
        state.setApplyResult(result);
        CollectionSyncLog::merge(result.applied, result.conflicts, result.skipped);
        state.setPhase(SyncPhase::verifying);
        auto installImagesStep = receiver.installImages(inbound);
        co_await installImagesStep;
        // Only the initiator has this step; the responder goes from installing images straight to
        // its completion message.
        auto restOfPushStep = receiver.receiveRestOfPush(inbound);
        co_await restOfPushStep;
        CollectionSyncLog::session(id, "ARTWORK COMPLETE", "");
        if (result.conflicts > 0) {
            CollectionSyncLog::conflict("collection", "open");
        }
        const std::set<std::string> known(manifest.personalImageHashes.begin(), manifest.personalImageHashes.end());
        // Read again instead of reusing `local`, because the images installed above may have added
        // to what is present.
        auto presentCheck = sender.presentImageChecksums();
        const auto present = co_await presentCheck;
        LocalCollectionBatchSender::logSkippedHashes(present, known);
        // The phase goes back from verifying to transferring for this side's own batch; setPhase
        // allows that unless the run has failed or been cancelled.
        state.setPhase(SyncPhase::transferring);
        auto sendBatchStep = sender.sendBatch(known, "local");
        const auto outbound = co_await sendBatchStep;
        state.setPhase(SyncPhase::acknowledging);
        // The responder sends its completion after applying this batch and installing its images,
        // so passing this point means the peer has both. Sending this side's completion first
        // would claim success too early.
        auto waitForPeerCompleteStep = completion.waitForPeerComplete(transferID);
        co_await waitForPeerCompleteStep;
        CollectionSyncLog::session(id, "ACKNOWLEDGED", "");
        auto sendCompleteStep = completion.sendComplete(outbound.recordCount, received, result.conflicts,
                                                        outbound.syncToken, outbound.collectionRevision);
        co_await sendCompleteStep;
        // The success is stored before it is shown: if storing throws, finishSuccess is skipped
        // and the run ends as a failure.
        auto persistDurableSuccessStep = completion.persistDurableSuccess(received, state.lastImagesTransferred());
        co_await persistDurableSuccessStep;
        completion.finishSuccess(received, state.lastImagesTransferred());
    } catch (...) {
        failure = std::current_exception();
    }
    endRun(generation, inboundFile, failure);
}

// The request is taken by value because the coroutine outlives the callback that starts it; a
// reference would dangle after the first suspension. Its transfer id becomes this run's id, so
// both sides log and match the same transfer.
CollectionSyncTask LocalCollectionSyncConversation::runResponderSync(LocalCollectionChangesRequest request)
{
    auto& state = m_parts.state;
    auto& sender = m_parts.sender;
    auto& receiver = m_parts.receiver;
    auto& completion = m_parts.completion;
    const auto id = request.transferID;
    const auto generation = beginNewTransfer(id, "responder");
    std::optional<std::filesystem::path> inboundFile;
    std::exception_ptr failure;
    try {
        openRun(id, "responder", "syncRequest");
        // The attempt is recorded before any batch is sent, so a run that breaks off later has
        // still left its mark.
        auto attemptStep = completion.persistDurableAttempt();
        co_await attemptStep;
        // A hash the initiator trimmed to fit its request into one frame is missing from this set
        // and does not count as known.
        const std::set<std::string> known(request.knownImageHashes.begin(), request.knownImageHashes.end());
        auto presentCheck = sender.presentImageChecksums();
        const auto present = co_await presentCheck;
        LocalCollectionBatchSender::logSkippedHashes(present, known);
        state.setPhase(SyncPhase::transferring);
        auto sendBatchStep = sender.sendBatch(known, "remote");
        const auto outbound = co_await sendBatchStep;
        // The wait for the initiator's batch starts only after this side's has been sent, since
        // the initiator does not send until it has applied this one.
        auto inboundFileStep = m_parts.files.batchFile();
        inboundFile = co_await inboundFileStep;
        auto decodeStep = receiver.decodeBatch(*inboundFile);
        const auto inbound = co_await decodeStep;
        const auto received = std::int64_t(inbound->recordCount());
        state.setPhase(SyncPhase::applying);
        // Keeps the image count already shown, where the initiator passes 0: this side has already
        // sent, and publishProgress drops a step whose fraction falls back within one session.
        state.publishProgress("merging", received, received, state.progress().imagesCompleted,
                              std::int64_t(inbound->images().size()));
        CollectionSyncLog::session(id, "APPLYING", "inbound=" + std::to_string(received));
        // Read just before applying, unlike the initiator, which needs the same state earlier for
        // its request.
        auto stateStep = persistedState();
        const auto persisted = co_await stateStep;
        auto resultStep = receiver.applyInboundBatch(inbound, persisted.lastSuccessfulSync);
        const auto result = co_await resultStep;
        state.setApplyResult(result);
        CollectionSyncLog::merge(result.applied, result.conflicts, result.skipped);
        auto receiverStep = installationIdentity();
        const auto receiverID = co_await receiverStep;
        const auto& inboundBatch = m_parts.facts.inboundBatchTransferID;
        CollectionSyncLog::logger().info(
            "[collection.sync.complete] responder apply committed transfer=" + id.uuidString() +
            " batch=" + (inboundBatch ? inboundBatch->uuidString() : "-") + " sender=" +
            (inbound->outline().deviceID.empty() ? "-" : CollectionSyncLines::prefix(inbound->outline().deviceID, 8)) +
            " receiver=" + (receiverID.empty() ? "-" : CollectionSyncLines::prefix(receiverID, 8)));
        state.setPhase(SyncPhase::verifying);
        auto installImagesStep = receiver.installImages(inbound);
        co_await installImagesStep;
        CollectionSyncLog::session(id, "ARTWORK COMPLETE", "");
        state.setPhase(SyncPhase::acknowledging);
        // Sent only once the records are applied and the images installed, because the initiator
        // takes this message as leave to finish. No answer to it is awaited here.
        auto sendCompleteStep = completion.sendComplete(outbound.recordCount, received, result.conflicts,
                                                        outbound.syncToken, outbound.collectionRevision);
        co_await sendCompleteStep;
        CollectionSyncLog::session(id, "ACK SENT", "");
        // As in the other role, a failure to store the success prevents finishSuccess, though the
        // peer has by then been told of completion.
        auto persistDurableSuccessStep = completion.persistDurableSuccess(received, state.lastImagesTransferred());
        co_await persistDurableSuccessStep;
        completion.finishSuccess(received, state.lastImagesTransferred());
    } catch (...) {
        failure = std::current_exception();
    }
    endRun(generation, inboundFile, failure);
}

} // namespace tessavane
