/*
 * Carries at most one invitation from this side at a time, from connect() to an answer, a refusal,
 * a cancel or the expiry, and answers those that arrive. m_outgoingInvitationPeerID marks an open
 * invitation and is cleared together with its timer. An inbound invitation is kept in the shared
 * session state instead, where acceptInvitation() and rejectInvitation() find it. connect(),
 * accept, reject and cancel notify observers themselves, while handleInvitation() and
 * endRefusedInvitation() leave that to the session, which notifies after handling an event.
 */
#include "services/peer_link/peer_link_invitations.h"

#include "services/peer_link/peer_link_discovery_control.h"
#include "services/peer_link/peer_link_session_state.h"
#include "services/peer_link/peer_link_traces.h"
#include "services/peer_link/peer_link_transport.h"
#include "services/peer_link/peer_link_trusted_peers_store.h"

namespace tessavane {

using StateCase = PeerLinkConnectionState::Case;

PeerLinkInvitations::PeerLinkInvitations(Parts parts)
    : m_parts(std::move(parts))
{
}

bool PeerLinkInvitations::isTrusted(const std::string& fingerprint) const
{
    return m_parts.trustedPeers.isTrusted(fingerprint);
}

bool PeerLinkInvitations::hasDurablePairedTrust() const
{
    return !m_parts.trustedPeers.paired().empty();
}

// Only the computer side invites. The peer is recorded and the timer started only after the
// transport took the invitation, so a failed invite() leaves nothing pending and a later connect()
// can try again.
void PeerLinkInvitations::connect(const PeerLinkDiscoveredPeer& peer)
{
    auto& state = m_parts.state;
    // A new invitation would replace a link that is up, also one that carries nothing for its version.
    if (state.isPhone() || state.isConnected() || state.isLinkedToIncompatiblePeer()) {
        return;
    }
    // Any open invitation blocks a new one, whichever phone it is for; the comparison only picks
    // the log line.
    if (m_outgoingInvitationPeerID) {
        m_log.info(*m_outgoingInvitationPeerID == peer.id ? "remote_camera_invite_skipped_duplicate"
                                                          : "remote_camera_invite_skipped_pending");
        return;
    }
    state.setLastError(std::nullopt);
    // A phone this computer does not trust by its key is always asked, so both users confirm the code.
    const bool requiresApproval = m_parts.trustedPeers.requiresApprovalOnNextInvite() || !isTrusted(peer.id.rawValue);
    if (!m_parts.transport.invite(peer.id, requiresApproval)) {
        // A listing the running discovery has not seen (one that arrived after a restart) is dropped, so the phone
        // is invited once discovery finds it again instead of after an invitation that never went out expires.
        m_log.info("remote_camera_invite_skipped_unknown_peer");
        m_parts.discovery.handlePeerLost(peer.id);
        state.notifyObservers();
        return;
    }
    state.setState(StateCase::connecting);
    PeerLinkTrace::event("connectRequested");
    m_outgoingInvitationPeerID = peer.id;
    m_log.info(std::string("remote_camera_invite requiresApproval=") + (requiresApproval ? "true" : "false"));
    // The timer callback holds the flag weakly and also reads its value, so it does nothing once
    // the session has stopped or been destroyed.
    std::weak_ptr<bool> alive = m_parts.alive;
    const auto invited = peer.id;
    m_invitationExpiry = m_parts.timers.schedule(invitationTimeout, [this, alive, invited] {
        const auto living = alive.lock();
        // Comparing with the captured peer keeps an expiry meant for one phone from ending an
        // invitation that has since gone to another.
        if (living && *living && m_outgoingInvitationPeerID == invited) {
            expireInvitation();
            m_parts.state.notifyObservers();
        }
    });
    state.notifyObservers();
}

// Dropping the peer and the timer together keeps an expiry from outliving its invitation. It
// leaves the pairing shown on screen alone, which clearOutgoingInvitation() adds.
void PeerLinkInvitations::forgetOutgoingInvitation()
{
    m_outgoingInvitationPeerID.reset();
    m_invitationExpiry.reset();
}

void PeerLinkInvitations::clearOutgoingInvitation()
{
    forgetOutgoingInvitation();
    // A pairing that ended is not kept waiting on screen.
    m_parts.state.clearPairing();
    m_parts.state.diagnostics().invitationPending = false;
}

// Runs from the timer. It does not notify observers itself; the timer callback does so afterwards.
void PeerLinkInvitations::expireInvitation()
{
    if (m_parts.state.isConnected() || !m_outgoingInvitationPeerID) {
        return;
    }
    m_log.info("remote_camera_invite_expired");
    // Cleared before the transport is reset, so a Disconnected event for this phone handled later
    // no longer matches an open invitation and is not taken for a refusal.
    clearOutgoingInvitation();
    m_parts.transport.resetTransientConnection();
    m_parts.discovery.resumeDiscoveryAfterIncidentalDisconnect();
    m_parts.state.publishDiagnostics();
}

// Called when a Disconnected event names the invited phone. Unlike expiry and cancel it does not
// reset the transport, which has itself reported the end.
void PeerLinkInvitations::endRefusedInvitation()
{
    m_log.info("remote_camera_invite_refused");
    clearOutgoingInvitation();
    // An error recorded earlier stays, since it may say more than a plain disconnect.
    m_parts.state.setLastErrorIfNone(PeerLinkError::Kind::disconnected);
    // The transport browses on; the next announcement may be invited at once.
    m_parts.state.setState(StateCase::browsing);
    m_parts.state.publishDiagnostics();
}

void PeerLinkInvitations::cancelInvitation()
{
    auto& state = m_parts.state;
    // Does nothing once the link is up or when no invitation is open, so a cancel that comes too
    // late cannot tear down a connection.
    if (state.isConnected() || !m_outgoingInvitationPeerID) {
        return;
    }
    m_log.info("remote_camera_invite_cancelled");
    clearOutgoingInvitation();
    m_parts.transport.resetTransientConnection();
    state.setState(StateCase::browsing);
    state.publishDiagnostics();
    state.notifyObservers();
}

void PeerLinkInvitations::acceptInvitation()
{
    auto& state = m_parts.state;
    if (!state.inboundInvitation()) {
        return;
    }
    // Trust is granted only once both sides accepted and the link is up.
    m_parts.transport.acceptInvitation(state.inboundInvitation()->id, true);
    // Cleared only after the transport call above, which still reads the id from the inbound
    // invitation.
    state.clearPairing();
    state.setState(StateCase::connecting);
    m_log.info("remote_camera_pairing_accepted");
    state.notifyObservers();
}

void PeerLinkInvitations::rejectInvitation()
{
    auto& state = m_parts.state;
    if (!state.inboundInvitation()) {
        return;
    }
    m_parts.transport.rejectInvitation(state.inboundInvitation()->id);
    state.clearPairing();
    if (state.isPhone()) {
        // A phone goes back to advertising, so it can be found and invited again.
        state.setState(StateCase::advertising);
    }
    m_log.info("remote_camera_pairing_rejected");
    state.notifyObservers();
}

// Records the invitation first and then decides. It is accepted without asking only if the inviter
// did not request approval and its key is trusted: a trusted key with requiresApproval set still
// ends in awaitingApproval, and so does an unknown key without it.
void PeerLinkInvitations::handleInvitation(const PeerLinkTransportEvents::InvitationReceived& invitation)
{
    auto& state = m_parts.state;
    const auto& peer = invitation.peer;
    state.setInboundInvitation(peer);
    state.diagnostics().invitationPending = true;
    state.diagnostics().lastLifecycleEvent = PeerLinkLifecycleEvent::invitationReceived;
    state.publishDiagnostics();
    if (state.isPhone()) {
        RemoteDiscoveryTrace::event("peerFoundMac", "peer=" + peer.displayName);
    }
    RemoteDiscoveryTrace::event("invitationReceived", "peer=" + peer.displayName + " requiresApproval=" +
                                                          (invitation.requiresApproval ? "true" : "false") +
                                                          " role=" + state.roleText());
    // Trust is by key: a device showing a trusted name with another certificate is asked like any other.
    if (!invitation.requiresApproval && isTrusted(peer.id.rawValue)) {
        m_parts.transport.acceptInvitation(peer.id, false);
        state.clearPairing();
        state.setState(StateCase::connecting);
        m_log.info("remote_camera_pairing_accepted");
        return;
    }
    // The invitation stays in the session state while the code is shown, until acceptInvitation()
    // or rejectInvitation() takes it up.
    state.setPairingCode(invitation.pairingCode);
    state.setState(PeerLinkConnectionState::awaitingApproval(peer.displayName));
}

void PeerLinkInvitations::rememberConnectedIdentity(const PeerLinkDiscoveredPeer& peer)
{
    // Kept for this run besides the stored alias, so a later revocation also covers a phone that
    // is no longer connected.
    m_connectedIdentities.insert(peer.id.rawValue);
    m_parts.trustedPeers.rememberPairedAlias(peer.id.rawValue, peer.displayName);
}

// Gathers the keys from the paired list, this run's connections, the present link and a waiting
// invitation before forgetting any, so the paired list is not changed while it is being walked.
// The set removes duplicates: a phone that is paired, remembered and connected counts once in the
// log.
void PeerLinkInvitations::revokeDurablePairedTrust()
{
    auto& trusted = m_parts.trustedPeers;
    std::set<std::string> fingerprints;
    for (const auto& entry : trusted.paired()) {
        fingerprints.insert(entry.fingerprint);
    }
    fingerprints.insert(m_connectedIdentities.begin(), m_connectedIdentities.end());
    if (const auto& connected = m_parts.state.connectedPeer()) {
        fingerprints.insert(connected->id.rawValue);
    }
    if (const auto& inbound = m_parts.state.inboundInvitation()) {
        fingerprints.insert(inbound->id.rawValue);
    }
    for (const auto& fingerprint : fingerprints) {
        trusted.forget(fingerprint);
    }
    trusted.clearPaired();
    // Makes the next connect() request approval even for a phone whose key would count as trusted.
    trusted.setRequiresApprovalOnNextInvite(true);
    m_connectedIdentities.clear();
    m_log.info("remote_camera_trust_revoked reason=explicit_disconnect count=" + std::to_string(fingerprints.size()));
}

} // namespace tessavane
