/*
 * Runs a whole sync conversation as a coroutine, one for the side that starts it and one for the
 * side that answers. The initiator gets a fresh manifest, sends its request, applies the
 * responder's batch and only then exports its own; the responder exports and sends first, then
 * applies what comes back. The initiator waits for the responder's completion before sending its
 * own. Steps signal failure by throwing at co_await, and both runs end in endRun, which cleans up
 * the received file and reports the error.
 */
#include "data/stores/sync/phone_sync_state_store.h"
#include "data/stores/sync/sync_outbox_store.h"
#include "foundation/json/json_coding.h"
#include "models/peer_link/peer_link_records.h"
#include "models/phone_collection_sync/collection_sync_log.h"
#include "models/phone_collection_sync/local_collection_received_batch.h"
#include "models/phone_collection_sync/local_collection_sync_limits.h"
#include "services/peer_link/peer_link_session.h"
#include "services/peer_link/peer_link_transport.h"
#include "services/phone_collection_sync/local_collection_peer_session.h"
#include "services/phone_collection_sync/local_collection_peer_session_parts.h"

namespace tessavane {
namespace {

using SyncPhase = LocalCollectionSyncSessionPhase;
using SyncErrorKind = LocalCollectionSyncError::Kind;

} // namespace

// Maps whatever a run threw to the one error type the session reports, by rethrowing it and
// letting the handlers sort it. The pointer must not be null, which endRun checks. Decoding errors
// become malformedMessage and link errors transferInterrupted; the rest is logged, because its
// text would otherwise be lost, and becomes reconciliationFailed.
LocalCollectionSyncError LocalCollectionPeerSession::reportedFailure(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const LocalCollectionSyncError& error) {
        return error;
    } catch (const JSONCoding::DecodingError&) {
        return LocalCollectionSyncError(SyncErrorKind::malformedMessage);
    } catch (const PeerLinkError&) {
        return LocalCollectionSyncError(SyncErrorKind::transferInterrupted);
    } catch (const std::exception& error) {
        CollectionSyncLog::failure("reconciliationFailed", error.what());
    } catch (...) {
        CollectionSyncLog::failure("reconciliationFailed", "unknown failure");
    }
    return LocalCollectionSyncError(SyncErrorKind::reconciliationFailed);
}

// Common end of both runs, reached after success and failure alike.
void LocalCollectionPeerSession::endRun(std::int64_t generation,
                                        const std::optional<std::filesystem::path>& inboundFile,
                                        std::exception_ptr failure)
{
    // The received file is consumed even when a newer transfer has taken over, since it belongs to
    // this run.
    if (inboundFile) {
        consumeIncomingBatch(*inboundFile);
    }
    // A run a newer transfer overtook reports nothing.
    if (failure && m_transferGeneration == generation) {
        failReceive(reportedFailure(failure), true);
    }
    publishChanges();
}

// Resumes from a callback given to onExecutor, so the coroutine suspends and continues from there.
// It has no failure of its own to report.
CollectionSyncWait<bool> LocalCollectionPeerSession::yieldToExecutor()
{
    return CollectionSyncWait<bool>([this](CollectionSyncWaiter<bool> resume) {
        onExecutor([resume = std::move(resume)] { resume(true, nullptr); });
    });
}

// The side that starts the sync. The ID made here names the transfer in the request, and the
// responder takes it over for its own run.
CollectionSyncTask LocalCollectionPeerSession::runInitiatorSync()
{
    const auto id = UUID::random();
    const auto generation = beginNewTransfer(id, "initiator");
    // Declared outside the try block so that endRun can still consume the file when a later step
    // throws.
    std::optional<std::filesystem::path> inboundFile;
    std::exception_ptr failure;
    try {
        assign(m_isSending, true);
        setPhase(SyncPhase::negotiating);
        CollectionSyncLog::session(id, "SESSION START", "role=initiator");
        CollectionSyncLines::metadata("initiator-start", 0, 0, "syncNow");
        requireTrustedPeer();
        // The exported batch leaves out images by this manifest, so it has to be fetched anew for
        // each run. A failure or timeout here ends the run before the sync request is sent.
        auto manifestStep = waitForFreshManifest();
        const auto manifest = co_await manifestStep;
        CollectionSyncLog::session(id, "NEGOTIATING", "");
        auto stateStep = onBackground<LocalCollectionSyncPersistentState>(
            [&database = m_database] { return PhoneSyncStateStore(database).loadLocalCollectionSyncState(); });
        const auto state = co_await stateStep;
        auto localStep = presentImageChecksums();
        const auto local = co_await localStep;
        // Asked for again after the suspensions above, during which the active transfer may have
        // changed.
        const auto transferID = requireActiveTransferID();
        LocalCollectionChangesRequest request;
        request.transferID = transferID;
        request.lastSyncToken = state.lastSyncToken;
        request.lastReceivedRevision = state.lastReceivedRevision;
        request.knownImageHashes.assign(local.begin(), local.end());
        auto syncRequest = LocalCollectionSyncEnvelope::syncRequest(request);
        // The trim works on the list inside syncRequest, not on the local set, and must come
        // before the send. Hashes dropped here are unknown to the responder, whose export then
        // cannot count those images as present.
        CollectionSyncLines::omittedKnownImages(
            LocalCollectionSyncLimits::trimToOneFrame(syncRequest, syncRequest.changesRequest->knownImageHashes));
        m_session.transport().sendCollection(syncRequest);
        auto yieldToExecutorStep = yieldToExecutor();
        co_await yieldToExecutorStep;
        CollectionSyncLog::session(id, "SYNC REQUEST SENT", "");
        CollectionSyncLines::metadata("initiator-sync-request-sent", std::int64_t(local.size()), 0,
                                      local.empty() ? "none" : CollectionSyncLines::prefix(*local.begin(), 8));
        setPhase(SyncPhase::transferring);
        auto inboundFileStep = batchFile();
        inboundFile = co_await inboundFileStep;
        auto decodeStep = decodeBatch(*inboundFile);
        const auto inbound = co_await decodeStep;
        const auto received = std::int64_t(inbound->recordCount());
        setPhase(SyncPhase::applying);
        publishProgress("merging", received, received, 0, std::int64_t(inbound->images().size()));
        CollectionSyncLog::session(id, "APPLYING", "inbound=" + std::to_string(received));
        CollectionSyncLog::merge(0, 0, 0);
        // Uses the time of the previous success, loaded before persistDurableSuccess overwrites it
        // at the end of this run.
        auto resultStep = applyInboundBatch(inbound, state.lastSuccessfulSync);
        const auto result = co_await resultStep;
        // Must be set before sendComplete and persistDurableSuccess, which read the issues and
        // counts from it.
        assign(m_lastApplyResult, std::optional<LocalCollectionApplyResult>(result));
        CollectionSyncLog::merge(result.applied, result.conflicts, result.skipped);
        setPhase(SyncPhase::verifying);
        auto installImagesStep = installImages(inbound);
        co_await installImagesStep;
        CollectionSyncLog::session(id, "ARTWORK COMPLETE", "");
        if (result.conflicts > 0) {
            CollectionSyncLog::conflict("collection", "open");
        }
        const std::set<std::string> known(manifest.personalImageHashes.begin(), manifest.personalImageHashes.end());
        // Exported after the inbound batch has been applied, so the responder receives the merged
        // collection rather than this side's state from before the sync.
        auto outboundStep = onBackground<LocalCollectionBatch>([&database = m_database, known] {
            return PhoneSyncStateStore(database).exportLocalCollectionBatch(known);
        });
        const auto outbound = co_await outboundStep;
        auto presentCheck = presentImageChecksums();
        const auto present = co_await presentCheck;
        logSkippedHashes(present, known);
        setPhase(SyncPhase::transferring);
        auto sendBatchStep = sendBatch(outbound, "local");
        co_await sendBatchStep;
        setPhase(SyncPhase::acknowledging);
        // The responder's completion shows that it has applied the batch just sent. It may already
        // have arrived, in which case the wait ends at once.
        auto waitForPeerCompleteStep = waitForPeerComplete(transferID);
        co_await waitForPeerCompleteStep;
        CollectionSyncLog::session(id, "ACKNOWLEDGED", "");
        // The final message still tells the responder which records were set aside here. The
        // responder does not wait for it, and once its own completion has arrived a failed
        // delivery is tolerated.
        auto sendCompleteStep = sendComplete(std::int64_t(outbound.records.size()), received, result.conflicts,
                                             outbound.syncToken, outbound.collectionRevision);
        co_await sendCompleteStep;
        auto persistDurableSuccessStep = persistDurableSuccess(received, m_lastImagesTransferred);
        co_await persistDurableSuccessStep;
        finishSuccess(received, m_lastImagesTransferred);
    } catch (...) {
        // The exception is only kept here, so that success and failure leave through the same
        // endRun call below.
        failure = std::current_exception();
    }
    endRun(generation, inboundFile, failure);
}

// The side that answers a sync request. The request is taken by value because the coroutine
// outlives the call: its frame needs its own copy across the suspensions.
CollectionSyncTask LocalCollectionPeerSession::runResponderSync(LocalCollectionChangesRequest request)
{
    const auto id = request.transferID;
    const auto generation = beginNewTransfer(id, "responder");
    std::optional<std::filesystem::path> inboundFile;
    std::exception_ptr failure;
    try {
        assign(m_isSending, true);
        setPhase(SyncPhase::negotiating);
        CollectionSyncLog::session(id, "SESSION START", "role=responder");
        CollectionSyncLines::metadata("responder-start", 0, 0, "syncRequest");
        requireTrustedPeer();
        const std::set<std::string> known(request.knownImageHashes.begin(), request.knownImageHashes.end());
        // Exported before the initiator's batch arrives, so it holds this side's state from before
        // the merge. The hashes named in the request tell the export which images the initiator
        // has.
        auto outboundStep = onBackground<LocalCollectionBatch>([&database = m_database, known] {
            return PhoneSyncStateStore(database).exportLocalCollectionBatch(known);
        });
        const auto outbound = co_await outboundStep;
        auto presentCheck = presentImageChecksums();
        const auto present = co_await presentCheck;
        logSkippedHashes(present, known);
        setPhase(SyncPhase::transferring);
        auto sendBatchStep = sendBatch(outbound, "remote");
        co_await sendBatchStep;
        auto inboundFileStep = batchFile();
        inboundFile = co_await inboundFileStep;
        auto decodeStep = decodeBatch(*inboundFile);
        const auto inbound = co_await decodeStep;
        const auto received = std::int64_t(inbound->recordCount());
        setPhase(SyncPhase::applying);
        publishProgress("merging", received, received, m_progress.imagesCompleted,
                        std::int64_t(inbound->images().size()));
        CollectionSyncLog::session(id, "APPLYING", "inbound=" + std::to_string(received));
        // Loaded before this run stores its own success, so the merge sees the time of the
        // previous sync.
        auto stateStep = onBackground<LocalCollectionSyncPersistentState>(
            [&database = m_database] { return PhoneSyncStateStore(database).loadLocalCollectionSyncState(); });
        const auto state = co_await stateStep;
        auto resultStep = applyInboundBatch(inbound, state.lastSuccessfulSync);
        const auto result = co_await resultStep;
        assign(m_lastApplyResult, std::optional<LocalCollectionApplyResult>(result));
        CollectionSyncLog::merge(result.applied, result.conflicts, result.skipped);
        auto receiverStep = installationIdentity();
        const auto receiver = co_await receiverStep;
        CollectionSyncLog::logger().info(
            "[collection.sync.complete] responder apply committed transfer=" + id.uuidString() +
            " batch=" + (m_inboundBatchTransferID ? m_inboundBatchTransferID->uuidString() : "-") + " sender=" +
            (inbound->outline().deviceID.empty() ? "-" : CollectionSyncLines::prefix(inbound->outline().deviceID, 8)) +
            " receiver=" + (receiver.empty() ? "-" : CollectionSyncLines::prefix(receiver, 8)));
        setPhase(SyncPhase::verifying);
        auto installImagesStep = installImages(inbound);
        co_await installImagesStep;
        CollectionSyncLog::session(id, "ARTWORK COMPLETE", "");
        setPhase(SyncPhase::acknowledging);
        // Sent only after the records are applied and the images installed, because the initiator
        // takes this message as proof that its batch is in place. Unlike the initiator, the
        // responder fails the run if the send throws.
        auto sendCompleteStep = sendComplete(std::int64_t(outbound.records.size()), received, result.conflicts,
                                             outbound.syncToken, outbound.collectionRevision);
        co_await sendCompleteStep;
        CollectionSyncLog::session(id, "ACK SENT", "");
        auto persistDurableSuccessStep = persistDurableSuccess(received, m_lastImagesTransferred);
        co_await persistDurableSuccessStep;
        finishSuccess(received, m_lastImagesTransferred);
    } catch (...) {
        failure = std::current_exception();
    }
    endRun(generation, inboundFile, failure);
}

// Sends this side's manifest, then asks for the peer's and waits for it, up to manifestTimeout.
// The query ID ties request, waiter and timer together.
CollectionSyncWait<LocalCollectionManifest> LocalCollectionPeerSession::waitForFreshManifest()
{
    return CollectionSyncWait<LocalCollectionManifest>([this](CollectionSyncWaiter<LocalCollectionManifest> resume) {
        const auto query = UUID::random();
        m_pendingManifestQueryID = query;
        // Dropping the old manifest is what makes the result fresh: one found later in this call
        // must have arrived after this point.
        assign(m_remoteManifest, std::optional<LocalCollectionManifest>());
        markChanged();
        // The request goes out from the callback, after sendManifest has done its part, and a
        // throw is passed on to the waiter.
        sendManifest(query, [this, query, resume = std::move(resume)]() mutable {
            try {
                m_session.transport().sendCollection(LocalCollectionSyncEnvelope::manifestRequest(query));
            } catch (...) {
                resume(std::nullopt, std::current_exception());
                return;
            }
            // The peer's manifest may have come in while this side's was being sent. It is
            // accepted if no query is pending any more or the pending one is still this one;
            // otherwise a newer query has taken over.
            if (m_remoteManifest && (!m_pendingManifestQueryID || m_pendingManifestQueryID == query)) {
                m_pendingManifestQueryID.reset();
                resume(*m_remoteManifest, nullptr);
                return;
            }
            m_manifestWaiter = [resume = std::move(resume)](std::optional<LocalCollectionManifest> manifest,
                                                            std::exception_ptr failure) mutable {
                resume(std::move(manifest), failure);
            };
            markChanged();
            std::weak_ptr<LocalCollectionPeerSession> weak = weak_from_this();
            // The timer holds the session weakly and checks the query ID, so it does nothing once
            // the query was answered or replaced, or the session is gone.
            m_manifestTimer = m_environment.timers.schedule(manifestTimeout, [weak, query] {
                const auto self = weak.lock();
                if (!self || self->m_pendingManifestQueryID != std::optional<UUID>(query) || !self->m_manifestWaiter) {
                    return;
                }
                // Emptied by hand because a moved-from function need not be empty. The slot and
                // query are cleared before the call, so resumed code can start another query.
                auto waiter = std::move(self->m_manifestWaiter);
                self->m_manifestWaiter = nullptr;
                self->m_pendingManifestQueryID.reset();
                self->markChanged();
                waiter(std::nullopt,
                       std::make_exception_ptr(LocalCollectionSyncError(SyncErrorKind::transferInterrupted)));
                self->publishChanges();
            });
        });
    });
}

CollectionSyncWait<std::string> LocalCollectionPeerSession::installationIdentity()
{
    return onBackground<std::string>(
        [&database = m_database] { return SyncOutboxStore(database).ensureInstallationIdentity(false); });
}

} // namespace tessavane
