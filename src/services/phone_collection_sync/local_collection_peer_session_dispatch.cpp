/*
 * Takes each collection message the peer sends and steers it to the part of the session that
 * handles it. The protocol version is checked first, then whether the peer may send that kind of
 * message, and then one switch hands the payload to the exchange, conversation, receiver, sender,
 * files, completion or ending part. These parts share the session state, which the checks here
 * read to drop messages that come outside a running sync or after it ended. Whatever a message
 * changed is published after it has been handled.
 */
#include "models/phone_collection_sync/collection_sync_log.h"
#include "models/phone_collection_sync/local_collection_sync_limits.h"
#include "services/phone_collection_sync/local_collection_batch_receiver.h"
#include "services/phone_collection_sync/local_collection_batch_sender.h"
#include "services/phone_collection_sync/local_collection_completion.h"
#include "services/phone_collection_sync/local_collection_incoming_files.h"
#include "services/phone_collection_sync/local_collection_peer_channel.h"
#include "services/phone_collection_sync/local_collection_peer_session.h"
#include "services/phone_collection_sync/local_collection_peer_session_parts.h"
#include "services/phone_collection_sync/local_collection_status_exchange.h"
#include "services/phone_collection_sync/local_collection_sync_conversation.h"
#include "services/phone_collection_sync/local_collection_sync_ending.h"

namespace tessavane {
namespace {

using MessageKind = LocalCollectionSyncMessageKind;
using SyncPhase = LocalCollectionSyncSessionPhase;
using SyncErrorKind = LocalCollectionSyncError::Kind;

// The kinds a peer this side does not trust is told off for; whatever else it sends is dropped unanswered.
bool reportsUntrustedSender(MessageKind kind)
{
    // Tested before needsTrustedSender, so for these kinds the answer given by rejectIfUntrusted
    // replaces the silent drop.
    return kind == MessageKind::collectionSyncRequest || kind == MessageKind::collectionBatchBegin ||
           kind == MessageKind::collectionImagesNeeded || kind == MessageKind::collectionImageBegin;
}

// Responses only describe the peer, and the two end messages do nothing, so they are taken from any peer.
bool needsTrustedSender(MessageKind kind)
{
    // Written as the exceptions, so a kind added later needs trust until it is listed here.
    return kind != MessageKind::collectionStatusResponse && kind != MessageKind::collectionManifestResponse &&
           kind != MessageKind::collectionBatchEnd && kind != MessageKind::collectionImageEnd;
}

} // namespace

void LocalCollectionPeerSession::handleCollectionMessage(const LocalCollectionSyncEnvelope& envelope)
{
    // Another version is refused before a payload is looked at, since its fields may mean
    // something else there. The peer is told and the error keeps the version it sent, but a
    // running sync is not ended here.
    if (envelope.protocolVersion != LocalCollectionSyncEnvelope::currentProtocolVersion) {
        m_channel->sendError("incompatible-protocol", "version");
        m_state.setLastError(LocalCollectionSyncError(SyncErrorKind::incompatibleProtocol, envelope.protocolVersion));
        CollectionSyncLog::failure("incompatible-protocol", std::to_string(envelope.protocolVersion));
        m_state.publishChanges();
        return;
    }
    dispatch(envelope);
    m_state.publishChanges();
}

void LocalCollectionPeerSession::dispatch(const LocalCollectionSyncEnvelope& envelope)
{
    // Logged ahead of the trust check, so a refused request leaves a line too. The count -1 stands
    // for a missing payload and keeps it apart from a request that knows 0 images.
    if (envelope.kind == MessageKind::collectionSyncRequest) {
        const auto& request = envelope.changesRequest;
        CollectionSyncLines::metadata("sync-request-received",
                                      request ? std::int64_t(request->knownImageHashes.size()) : -1, 0,
                                      request ? "ok" : "nil-payload");
    }
    // For a peer without trust, collectionSyncRequest is answered with an error,
    // collectionManifestRequest is logged and dropped, and collectionStatusResponse passes both
    // tests and reaches the switch.
    if (reportsUntrustedSender(envelope.kind)) {
        if (rejectIfUntrusted()) {
            return;
        }
    } else if (needsTrustedSender(envelope.kind) && !m_channel->isPeerTrusted()) {
        CollectionSyncLog::session(m_state.activeSyncTransferID(), "IGNORE UNTRUSTED", toString(envelope.kind));
        return;
    }
    switch (envelope.kind) {
    case MessageKind::collectionStatusRequest:
        m_exchange->sendStatus();
        break;
    case MessageKind::collectionStatusResponse:
        m_exchange->acceptStatus(envelope.status);
        break;
    case MessageKind::collectionManifestRequest:
        m_exchange->sendManifest(envelope.manifestQueryID);
        break;
    case MessageKind::collectionManifestResponse:
        m_exchange->acceptManifestResponse(envelope);
        break;
    case MessageKind::collectionSyncRequest:
        if (envelope.changesRequest) {
            m_conversation->acceptSyncRequest(*envelope.changesRequest);
        }
        break;
    case MessageKind::collectionBatchBegin:
        // A missing payload is turned down by shouldAcceptBatchBegin, so the dereferences below
        // hold. The session's state is tested before the limits, so an ill-timed announcement is
        // ignored and cannot fail a session it does not belong to.
        if (shouldAcceptBatchBegin(envelope.batchBegin)) {
            if (const auto refusal = LocalCollectionSyncLimits::batchRefusal(*envelope.batchBegin)) {
                refuseAnnouncement("batch-" + *refusal);
            } else {
                m_receiver->acceptBatchBegin(*envelope.batchBegin);
            }
        }
        break;
    case MessageKind::collectionImagesNeeded:
        if (envelope.imagesNeeded && m_state.isActive()) {
            m_sender->sendImages(envelope.imagesNeeded->hashes);
        } else if (envelope.imagesNeeded) {
            CollectionSyncLog::session(m_state.activeSyncTransferID(), "IGNORE IMAGES NEEDED", "inactive");
        }
        break;
    case MessageKind::collectionImageBegin:
        if (envelope.imageBegin && !m_state.isActive()) {
            CollectionSyncLog::session(m_state.activeSyncTransferID(), "IGNORE IMAGE BEGIN", "inactive");
        } else if (envelope.imageBegin) {
            if (const auto refusal = LocalCollectionSyncLimits::imageRefusal(*envelope.imageBegin)) {
                refuseAnnouncement("image-" + *refusal);
            } else {
                m_files->acceptImageBegin(*envelope.imageBegin);
            }
        }
        break;
    case MessageKind::collectionProgress:
        if (envelope.progress) {
            // The peer names its own side's stage: what it sends, this side receives, and the other way round.
            const auto& progress = *envelope.progress;
            // A peer reporting sending with 3 of 10 shows here as receiving with 3 of 10. Other
            // stages, such as images, pass unchanged.
            const auto stage = progress.stage == "sending"     ? std::string("receiving")
                               : progress.stage == "receiving" ? std::string("sending")
                                                               : progress.stage;
            m_state.publishProgress(stage, progress.completed, progress.total, progress.imagesCompleted,
                                    progress.imagesTotal);
        }
        break;
    case MessageKind::collectionComplete:
        m_completion->acceptComplete(envelope.complete);
        break;
    case MessageKind::collectionError:
        acceptErrorMessage(envelope.error);
        break;
    case MessageKind::collectionCancel:
        m_ending->applyCancel(false);
        break;
    case MessageKind::collectionBatchEnd:
    case MessageKind::collectionImageEnd:
        break;
    }
}

// Returns true when the peer was refused, and the caller must then stop handling the message. The
// refusal clears both transfer flags, fails what is waiting and tells the peer, but sets no phase
// itself.
bool LocalCollectionPeerSession::rejectIfUntrusted()
{
    if (m_channel->isPeerTrusted()) {
        return false;
    }
    const LocalCollectionSyncError untrusted(SyncErrorKind::untrustedPeer);
    // A peer that went away is no longer trusted either; the reason its going gave stays the one shown.
    if (m_channel->isConnected() || !m_state.isTerminal() || !m_state.lastError()) {
        // The held error is kept only if the peer is disconnected, the session is terminal and
        // there is an error to keep; in the other cases untrustedPeer replaces it.
        m_state.setLastError(untrusted);
    }
    m_state.setSending(false);
    m_state.setReceiving(false);
    m_ending->failWaiters(untrusted);
    m_channel->sendError("peerNotTrusted", "untrusted");
    CollectionSyncLog::failure("untrusted-peer", m_channel->connectedPeerName().value_or("-"));
    return true;
}

void LocalCollectionPeerSession::acceptErrorMessage(const std::optional<LocalCollectionErrorPayload>& payload)
{
    // An ended session keeps its result: an error that arrives late must not replace it.
    if (m_state.isTerminal()) {
        CollectionSyncLog::session(m_state.activeSyncTransferID(), "IGNORE STALE ERROR", "");
        return;
    }
    const auto error = LocalCollectionSyncError::fromWire(payload ? payload->code : "");
    m_state.setLastError(error);
    m_ending->failWaiters(error);
    m_state.setSending(false);
    m_state.setReceiving(false);
    // Asked after the waiters have failed, so a run they already brought to an end keeps its
    // phase. A session that was idle shows the error without turning to failed.
    if (m_state.isActive()) {
        m_state.setPhase(SyncPhase::failed);
    }
    CollectionSyncLog::failure(payload ? payload->code : "unknown", payload ? payload->detail : "");
}

void LocalCollectionPeerSession::refuseAnnouncement(const std::string& reason)
{
    CollectionSyncLog::failure("malformedMessage", reason);
    const LocalCollectionSyncError refused(SyncErrorKind::malformedMessage);
    if (m_files->isWaiting()) {
        // The waiting run ends with the refusal and reports it once.
        m_files->failWaiters(refused);
    } else {
        m_ending->failReceive(refused, true);
    }
}

bool LocalCollectionPeerSession::shouldAcceptBatchBegin(
    const std::optional<LocalCollectionBatchBeginPayload>& begin) const
{
    if (!begin) {
        return false;
    }
    std::string reason;
    // The order decides the logged reason: a finished session is logged as session-completed even
    // where terminal or inactive would fit as well.
    if (m_state.sessionPhase() == SyncPhase::completed || m_facts.didFinishCurrentSession) {
        reason = "session-completed";
    } else if (m_state.isTerminal()) {
        reason = "terminal";
    } else if (!m_state.isActive()) {
        // A batch nobody asked for: outside a sync there is nothing to pair it with.
        reason = "inactive";
    } else if (m_facts.hasStartedBatchExchange) {
        // One sync takes one batch, so a repeated announcement is dropped too, even with the same
        // transfer id.
        reason = "second-batch";
    } else {
        return true;
    }
    CollectionSyncLog::session(m_state.activeSyncTransferID(), "IGNORE BATCH BEGIN", reason);
    return false;
}

} // namespace tessavane
