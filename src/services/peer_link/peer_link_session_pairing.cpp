/*
 * Runs the pairing side of the link session: inviting a phone, answering an invitation, ending one
 * that lapsed or was refused, and taking a link down with or without its trust. A desktop holds at
 * most one outgoing invitation, marked by m_outgoingInvitationPeerID and timed by
 * m_invitationExpiry. Published fields change through assign. expireInvitation,
 * endRefusedInvitation and handleDisconnect do not notify observers themselves, so whoever calls
 * them has to do so afterwards.
 */
#include "services/peer_link/catalog_peer_event_handling.h"
#include "services/peer_link/local_collection_peer_event_handling.h"
#include "services/peer_link/peer_link_session.h"
#include "services/peer_link/peer_link_traces.h"
#include "services/peer_link/peer_link_transport.h"
#include "services/peer_link/peer_link_trusted_peers_store.h"

#include <set>

namespace tessavane {

bool PeerLinkSession::isTrusted(const std::string& fingerprint) const
{
    return m_trustedPeers->isTrusted(fingerprint);
}

// Asks whether the paired list holds an entry at all, not whether a given fingerprint is trusted;
// isTrusted answers that.
bool PeerLinkSession::hasDurablePairedTrust() const
{
    return !m_trustedPeers->paired().empty();
}

void PeerLinkSession::connect(const PeerLinkDiscoveredPeer& peer)
{
    // A new invitation would replace a link that is up, also one that carries nothing for its version.
    if (m_role != PeerLinkRole::desktop || isConnected() || isLinkedToIncompatiblePeer()) {
        return;
    }
    // A second call while an invitation is pending is dropped, not queued, whether it names the
    // same peer or another.
    if (m_outgoingInvitationPeerID) {
        m_log.info(*m_outgoingInvitationPeerID == peer.id ? "remote_camera_invite_skipped_duplicate"
                                                          : "remote_camera_invite_skipped_pending");
        return;
    }
    // endRefusedInvitation and handleDisconnect record an error only where none is held, so an old
    // one left here would hide how this attempt ended.
    assign(m_lastError, std::optional<PeerLinkError>{});
    // A phone this computer does not trust by its key is always asked, so both users confirm the code.
    const bool requiresApproval = m_trustedPeers->requiresApprovalOnNextInvite() || !isTrusted(peer.id.rawValue);
    // Runs before the state, the pending peer and the timer are set, so a failed invite has only
    // the listing to take back.
    if (!m_transport->invite(peer.id, requiresApproval)) {
        // A listing the running discovery has not seen (one that arrived after a restart) is dropped, so the phone
        // is invited once discovery finds it again instead of after an invitation that never went out expires.
        m_log.info("remote_camera_invite_skipped_unknown_peer");
        handlePeerLost(peer.id);
        notifyObservers();
        return;
    }
    setState(StateCase::connecting);
    PeerLinkTrace::event("connectRequested");
    m_outgoingInvitationPeerID = peer.id;
    m_log.info(std::string("remote_camera_invite requiresApproval=") + (requiresApproval ? "true" : "false"));
    // The timer may fire after the session has ended, so the callback checks the weak flag before
    // it touches any member. It also compares the peer, so a timer left from one invitation does
    // not expire another peer's.
    std::weak_ptr<bool> alive = m_alive;
    const auto invited = peer.id;
    m_invitationExpiry = m_timers.schedule(invitationTimeout, [this, alive, invited] {
        const auto living = alive.lock();
        if (living && *living && m_outgoingInvitationPeerID == invited) {
            expireInvitation();
            notifyObservers();
        }
    });
    notifyObservers();
}

// Leaves the connection state and the transport alone, because the callers differ there: a refusal
// keeps the transport as it is, while expiry and cancelling reset it.
void PeerLinkSession::clearOutgoingInvitation()
{
    m_outgoingInvitationPeerID.reset();
    m_invitationExpiry.reset();
    // A pairing that ended is not kept waiting on screen.
    assign(m_inboundInvitation, std::optional<PeerLinkDiscoveredPeer>{});
    assign(m_pairingCode, std::optional<std::string>{});
    m_diagnostics.invitationPending = false;
}

void PeerLinkSession::expireInvitation()
{
    // Once the link is up, or when nothing is pending, expiry must not reset the transport, as
    // that would cut a working connection.
    if (isConnected() || !m_outgoingInvitationPeerID) {
        return;
    }
    m_log.info("remote_camera_invite_expired");
    clearOutgoingInvitation();
    m_transport->resetTransientConnection();
    resumeDiscoveryAfterIncidentalDisconnect();
    publishDiagnostics();
}

void PeerLinkSession::endRefusedInvitation()
{
    m_log.info("remote_camera_invite_refused");
    clearOutgoingInvitation();
    // An error already recorded for this attempt is more specific than a plain disconnect, so it
    // is kept.
    if (!m_lastError) {
        assign(m_lastError, std::optional<PeerLinkError>(PeerLinkError::Kind::disconnected));
    }
    // The transport browses on; the next announcement may be invited at once.
    setState(StateCase::browsing);
    publishDiagnostics();
}

// Records no error, unlike a refusal, and does nothing once the link is up; ending a live link is
// left to disconnectPeer.
void PeerLinkSession::cancelInvitation()
{
    if (isConnected() || !m_outgoingInvitationPeerID) {
        return;
    }
    m_log.info("remote_camera_invite_cancelled");
    clearOutgoingInvitation();
    m_transport->resetTransientConnection();
    setState(StateCase::browsing);
    publishDiagnostics();
    notifyObservers();
}

void PeerLinkSession::acceptInvitation()
{
    if (!m_inboundInvitation) {
        return;
    }
    // Trust is granted only once both sides accepted and the link is up.
    m_transport->acceptInvitation(m_inboundInvitation->id, true);
    // Emptied only after the transport call above, which still reads the id from it.
    assign(m_inboundInvitation, std::optional<PeerLinkDiscoveredPeer>{});
    assign(m_pairingCode, std::optional<std::string>{});
    setState(StateCase::connecting);
    m_log.info("remote_camera_pairing_accepted");
    notifyObservers();
}

void PeerLinkSession::rejectInvitation()
{
    if (!m_inboundInvitation) {
        return;
    }
    m_transport->rejectInvitation(m_inboundInvitation->id);
    assign(m_inboundInvitation, std::optional<PeerLinkDiscoveredPeer>{});
    assign(m_pairingCode, std::optional<std::string>{});
    // Only a phone goes back to advertising; in the desktop role the state stays what it was.
    if (m_role == PeerLinkRole::phone) {
        setState(StateCase::advertising);
    }
    m_log.info("remote_camera_pairing_rejected");
    notifyObservers();
}

// Keeps the peer's key for the length of the link as well as in the store, so
// revokeDurablePairedTrust can still forget it if the paired list does not name it.
void PeerLinkSession::rememberConnectedIdentity(const PeerLinkDiscoveredPeer& peer)
{
    m_connectedIdentities.insert(peer.id.rawValue);
    m_trustedPeers->rememberPairedAlias(peer.id.rawValue, peer.displayName);
}

// Forgets each key that the paired list, the current link or a waiting invitation names. With A
// and B paired, B and C in m_connectedIdentities and C connected, the set holds A, B and C, and
// the log says count=3.
void PeerLinkSession::revokeDurablePairedTrust()
{
    // Gathered in full before the first forget call, so the paired list is not changed while it is
    // being walked; the set also merges duplicates.
    std::set<std::string> fingerprints;
    for (const auto& entry : m_trustedPeers->paired()) {
        fingerprints.insert(entry.fingerprint);
    }
    fingerprints.insert(m_connectedIdentities.begin(), m_connectedIdentities.end());
    if (m_connectedPeer) {
        fingerprints.insert(m_connectedPeer->id.rawValue);
    }
    if (m_inboundInvitation) {
        fingerprints.insert(m_inboundInvitation->id.rawValue);
    }
    for (const auto& fingerprint : fingerprints) {
        m_trustedPeers->forget(fingerprint);
    }
    m_trustedPeers->clearPaired();
    // Makes the next connect ask for approval whatever isTrusted says about the peer.
    m_trustedPeers->setRequiresApprovalOnNextInvite(true);
    m_connectedIdentities.clear();
    m_log.info("remote_camera_trust_revoked reason=explicit_disconnect count=" + std::to_string(fingerprints.size()));
}

// Cleans up after a link that was lost rather than ended on purpose. Paired trust stays, which is
// the main difference from disconnectPeer.
void PeerLinkSession::handleDisconnect()
{
    PeerLinkTrace::event("peerDisconnected");
    if (m_catalogHandler) {
        m_catalogHandler->handlePeerDisconnected();
    }
    if (m_collectionHandler) {
        m_collectionHandler->handlePeerDisconnected();
    }
    m_camera.clearCaptureInFlight();
    m_camera.clearPreview();
    assign(m_connectedPeer, std::optional<PeerLinkDiscoveredPeer>{});
    m_connectedIdentities.clear();
    assign(m_inboundInvitation, std::optional<PeerLinkDiscoveredPeer>{});
    assign(m_pairingCode, std::optional<std::string>{});
    // Belongs to the link that ended; left true, it would mark the greeting as already sent on the
    // next one.
    m_helloSent = false;
    m_camera.clearCaptureInFlight();
    m_outgoingInvitationPeerID.reset();
    m_invitationExpiry.reset();
    m_diagnostics.invitationPending = false;
    m_diagnostics.lastLifecycleEvent = PeerLinkLifecycleEvent::connectionLost;
    using Case = StateCase;
    // Decides whether discovery resumes. From ready, the transport is reset and discovery starts
    // again; idle, incompatible and error keep their state, and a missing local network permission
    // only turns the advertising flag off.
    const auto state = m_state.value;
    if (state == Case::localNetworkPermissionRequired) {
        m_diagnostics.isAdvertising = false;
    } else if (state != Case::idle && state != Case::incompatible && state != Case::error) {
        if (!m_lastError) {
            assign(m_lastError, std::optional<PeerLinkError>(PeerLinkError::Kind::disconnected));
        }
        m_log.info("remote_camera_disconnected");
        m_transport->resetTransientConnection();
        resumeDiscoveryAfterIncidentalDisconnect();
    }
    publishDiagnostics();
}

// Ends the link on purpose and withdraws its trust, then starts discovery afresh for this side's
// role.
void PeerLinkSession::disconnectPeer()
{
    PeerLinkTrace::event("disconnectRequested");
    // Comes before the connection is reset, because it reads m_connectedPeer,
    // m_connectedIdentities and m_inboundInvitation to know which keys to forget.
    revokeDurablePairedTrust();
    // Has to go out while the transport is still connected. A failed send does not stop the
    // teardown below.
    sendIgnoringFailure(PeerLinkEnvelope::makeDisconnect());
    if (m_catalogHandler) {
        m_catalogHandler->handlePeerDisconnected();
    }
    if (m_collectionHandler) {
        m_collectionHandler->handlePeerDisconnected();
    }
    m_transport->disconnect();
    m_camera.clearCaptureInFlight();
    resetConnection();
    // Emptied so that the list shows only what the restarted discovery finds.
    assign(m_discoveredPeers, std::vector<PeerLinkDiscoveredPeer>{});
    if (m_role == PeerLinkRole::desktop) {
        setState(StateCase::browsing);
        m_diagnostics.isBrowsing = true;
        m_diagnostics.isAdvertising = false;
        m_diagnostics.engineState = PeerLinkBrowserEngineState::browsing;
        m_transport->startBrowsing();
    } else {
        setState(StateCase::advertising);
        m_diagnostics.isBrowsing = false;
        m_diagnostics.isAdvertising = true;
        m_diagnostics.engineState = PeerLinkBrowserEngineState::advertising;
        m_diagnostics.advertiserInitialized = true;
        m_transport->startAdvertising(m_displayName);
        m_diagnostics.lastLifecycleEvent = PeerLinkLifecycleEvent::advertisingActive;
    }
    startMonitor();
    publishDiagnostics();
    notifyObservers();
}

// Catches a link the transport no longer has while m_connectedPeer is still set. With no peer held
// it only delivers changes already marked.
void PeerLinkSession::reconcileConnection()
{
    if (m_connectedPeer && !m_transport->hasActivePeer()) {
        handleDisconnect();
    }
    notifyObservers();
}

} // namespace tessavane
