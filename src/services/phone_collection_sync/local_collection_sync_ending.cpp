/*
 * Brings a sync to its end when it fails, is cancelled or loses the link. Callers turn a caught
 * exception into a sync error with reportedFailure and hand it to failReceive, while applyCancel
 * and endOnDisconnect are the ways in for the other two cases. All of them work on the session
 * state and run facts behind m_parts, and each goes through failWaiters so that a suspended run
 * wakes up with an error. The session phase guards against double reports: failReceive turns away
 * a failure that comes after completion or after an earlier failure.
 */
#include "services/phone_collection_sync/local_collection_sync_ending.h"

#include "foundation/json/json_coding.h"
#include "models/peer_link/peer_link_records.h"
#include "models/phone_collection_sync/collection_sync_log.h"
#include "services/phone_collection_sync/local_collection_completion.h"
#include "services/phone_collection_sync/local_collection_incoming_files.h"
#include "services/phone_collection_sync/local_collection_peer_channel.h"
#include "services/phone_collection_sync/local_collection_peer_session_parts.h"
#include "services/phone_collection_sync/local_collection_run_facts.h"
#include "services/phone_collection_sync/local_collection_session_state.h"
#include "services/phone_collection_sync/local_collection_status_exchange.h"

namespace tessavane {
namespace {

using SyncPhase = LocalCollectionSyncSessionPhase;
using SyncErrorKind = LocalCollectionSyncError::Kind;

} // namespace

LocalCollectionSyncEnding::LocalCollectionSyncEnding(Parts parts)
    : m_parts(parts)
{
}

LocalCollectionSyncError LocalCollectionSyncEnding::reportedFailure(std::exception_ptr failure)
{
    // An exception_ptr can't be inspected directly, so it is thrown again and sorted by type. The
    // clauses are tried from top to bottom, so the specific ones must stay above std::exception.
    // What falls through to the last two is logged here with its own text, because the returned
    // reconciliationFailed no longer carries it.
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

void LocalCollectionSyncEnding::failWaiters(const LocalCollectionSyncError& error)
{
    m_parts.files.failWaiters(error);
    m_parts.completion.failWaiter(error);
    m_parts.exchange.failWaiter(error);
}

void LocalCollectionSyncEnding::failReceive(const LocalCollectionSyncError& error, bool notifyPeer)
{
    auto& state = m_parts.state;
    // A failure that surfaces once the sync has finished must not turn a completed session into a
    // failed one, so it is logged and nothing else changes.
    if (m_parts.facts.didFinishCurrentSession || state.sessionPhase() == SyncPhase::completed) {
        CollectionSyncLog::session(state.activeSyncTransferID(), "IGNORE STALE FAILURE", "");
        return;
    }
    // Work the first failure stopped fails on what that failure cleared away; the reason shown stays the first. A
    // cancelled run still ends in its own report.
    if (state.sessionPhase() == SyncPhase::failed || state.sessionPhase() == SyncPhase::disconnected) {
        CollectionSyncLog::session(state.activeSyncTransferID(), "IGNORE LATER FAILURE", toString(error.failureCode()));
        m_parts.files.removeStagedFiles();
        return;
    }
    // The error and the failed phase are set before the waits are failed. A run woken by
    // failWaiters that reports its own failure then meets the phase check above and leaves this
    // error in place.
    state.setLastError(error);
    state.setSending(false);
    state.setReceiving(false);
    state.setPhase(SyncPhase::failed);
    m_parts.channel.cancelFileTransfer();
    failWaiters(error);
    m_parts.files.removeStagedFiles();
    const auto code = std::string(toString(error.failureCode()));
    CollectionSyncLog::failure(code, code);
    if (notifyPeer) {
        m_parts.channel.sendError(code, code);
    }
}

void LocalCollectionSyncEnding::applyCancel(bool notifyPeer)
{
    auto& state = m_parts.state;
    // The task is marked but stays in the facts; endOnDisconnect marks it and drops it too.
    if (m_parts.facts.syncTask) {
        m_parts.facts.syncTask->cancelled = true;
    }
    if (notifyPeer) {
        m_parts.channel.sendIgnoringFailure(LocalCollectionSyncEnvelope::cancel());
    }
    m_parts.channel.cancelFileTransfer();
    const LocalCollectionSyncError cancelled(SyncErrorKind::cancelled);
    failWaiters(cancelled);
    state.setSending(false);
    state.setReceiving(false);
    state.setLastError(cancelled);
    state.setPhase(SyncPhase::cancelled);
    state.setProgress(LocalCollectionSyncProgress::idle());
    m_parts.files.removeStagedFiles();
    CollectionSyncLog::failure("cancelled", "cancelled");
}

void LocalCollectionSyncEnding::endOnDisconnect()
{
    auto& state = m_parts.state;
    auto& facts = m_parts.facts;
    const auto name = m_parts.channel.connectedPeerName();
    // Two cases count as done: both sides have applied while the run is still active, or the phase
    // is completed and the session has been marked finished.
    if ((facts.bothSidesApplied && state.isActive()) ||
        (state.sessionPhase() == SyncPhase::completed && facts.didFinishCurrentSession)) {
        // The peer closed once everything was exchanged: the sync stands and its run finishes on its own.
        CollectionSyncLog::session(state.activeSyncTransferID(), "PEER DISCONNECTED", "after=complete");
        CollectionSyncLog::peer(false, false, CollectionSyncLines::peerName(name));
        return;
    }
    if (facts.syncTask) {
        facts.syncTask->cancelled = true;
        facts.syncTask.reset();
    }
    const LocalCollectionSyncError interrupted(SyncErrorKind::transferInterrupted);
    failWaiters(interrupted);
    state.setSending(false);
    if (state.isReceiving()) {
        failReceive(interrupted, false);
    }
    // An error that is already stored stays, such as the transferInterrupted that failReceive may
    // just have set. A link that closes with no error on record ends as notConnected.
    if (!state.lastError()) {
        state.setLastError(LocalCollectionSyncError(SyncErrorKind::notConnected));
    }
    if (state.isActive()) {
        state.setPhase(SyncPhase::disconnected);
    }
    m_parts.files.removeStagedFiles();
    CollectionSyncLog::session(state.activeSyncTransferID(), "PEER DISCONNECTED", "");
    CollectionSyncLog::peer(false, false, CollectionSyncLines::peerName(name));
}

// The files forget the transfer before the waits are failed, so a woken wait no longer finds the
// old announcements. The session phase and last error are left as they are.
void LocalCollectionSyncEnding::resetIncomingTransferState()
{
    m_parts.files.forgetTransfer();
    failWaiters(LocalCollectionSyncError(SyncErrorKind::transferInterrupted));
}

} // namespace tessavane
