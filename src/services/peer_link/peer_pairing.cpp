/*
 * Runs the control-channel exchange that pairs two devices and decides when their link is up.
 * handle() passes a received frame to its handler, which checks it against this side's role and
 * the steps already taken, then answers through the Connection. Both roles end the nonce exchange
 * in beginHold(), which enters the held stage. From there the local and the remote accept may come
 * in either order, and establishIfBothAccepted() connects after the second. The stage is kept by
 * the connection; the nonces, the code and the accept flags are kept here.
 */
#include "services/peer_link/peer_pairing.h"

#include "models/peer_link/peer_link_names.h"
#include "models/peer_link/peer_link_pairing.h"
#include "services/peer_link/peer_link_event_stream.h"
#include "services/peer_link/peer_link_traces.h"
#include "services/peer_link/peer_nonce.h"

namespace tessavane {
namespace {

namespace Events = PeerLinkTransportEvents;

} // namespace

PeerPairing::PeerPairing(Connection& connection, Setup setup)
    : m_connection(connection)
    , m_setup(std::move(setup))
{
}

void PeerPairing::invite()
{
    m_connection.sendPairingControl(PeerLinkControl::invite(m_setup.localName, m_setup.requiresApproval));
}

bool PeerPairing::handle(const PeerLinkControl& control)
{
    using Type = PeerLinkControl::Type;
    switch (control.type) {
    case Type::ping:
        return true;
    case Type::invite:
        return handleInvite(control);
    case Type::commit:
        return handleCommit(control);
    case Type::nonce:
        return handleNonce(control);
    case Type::reveal:
        return handleReveal(control);
    case Type::accept:
        return handleAccept(control);
    case Type::reject:
        m_log.info("peer_link_invitation_declined connection=" + std::to_string(m_setup.connectionNumber));
        m_connection.close("declined");
        return false;
    case Type::open:
    case Type::end:
    case Type::cancel:
    case Type::done:
        return m_connection.refuse("resource_on_control");
    // Unlike the resource frames above, which are refused, an unknown type is logged and skipped,
    // so it does not end the pairing.
    case Type::unknown:
        m_log.info("peer_link_control_dropped connection=" + std::to_string(m_setup.connectionNumber) +
                   " reason=unknown_type");
        return true;
    }
    return true;
}

bool PeerPairing::handleInvite(const PeerLinkControl& control)
{
    if (m_setup.inviter || m_inviteSeen) {
        return m_connection.refuse("unexpected_invite");
    }
    m_inviteSeen = true;
    m_connection.nameInviter(PeerLinkNames::peerName(control.name));
    // The inviter decides whether approval is asked: its flag replaces the one from this side's
    // setup and later reaches beginHold().
    m_setup.requiresApproval = control.context.requiresApproval;
    if (!m_connection.admitInvitation()) {
        m_log.info("peer_link_invitation_refused connection=" + std::to_string(m_setup.connectionNumber) +
                   " reason=busy");
        // The user has not been told of this invitation yet, so the disconnect is suppressed
        // before the close rather than after it.
        m_connection.suppressDisconnect();
        m_connection.close("busy");
        return false;
    }
    // Just the commitment goes out now. Were the nonce itself sent, the inviter could pick its own
    // nonce to suit and so steer the code.
    m_localNonce = PeerNonce::make();
    m_connection.sendPairingControl(
        PeerLinkControl::withValue(PeerLinkControl::Type::commit, PeerLinkPairing::commitment(m_localNonce)));
    return true;
}

bool PeerPairing::handleCommit(const PeerLinkControl& control)
{
    if (!m_setup.inviter || !m_commitment.empty()) {
        return m_connection.refuse("unexpected_commit");
    }
    // Stored before our nonce is sent: the phone is then bound to its choice, and handleReveal()
    // holds it to this value.
    m_commitment = control.value;
    m_localNonce = PeerNonce::make();
    m_connection.sendPairingControl(
        PeerLinkControl::withValue(PeerLinkControl::Type::nonce, PeerLinkPairing::hex(m_localNonce)));
    m_nonceSent = true;
    return true;
}

bool PeerPairing::handleNonce(const PeerLinkControl& control)
{
    const auto nonce = PeerLinkPairing::fromHex(control.value);
    // Wrong role, no invite yet, a second nonce, bad hex and a wrong length all end in the same
    // refusal.
    if (m_setup.inviter || !m_inviteSeen || !m_remoteNonce.empty() || !nonce ||
        nonce->size() != PeerLinkPairing::nonceSize) {
        return m_connection.refuse("unexpected_nonce");
    }
    m_remoteNonce = *nonce;
    m_connection.sendPairingControl(
        PeerLinkControl::withValue(PeerLinkControl::Type::reveal, PeerLinkPairing::hex(m_localNonce)));
    const auto desktop = m_connection.otherSide().id.rawValue;
    // The inviter's identity and nonce fill the first place of each pair, the invitee's the
    // second. handleReveal() keeps the same order from its own side; changing one call alone would
    // make the two codes differ.
    m_code = PeerLinkPairing::code(desktop, m_setup.localFingerprint, m_remoteNonce, m_localNonce);
    beginHold(m_setup.requiresApproval);
    return true;
}

bool PeerPairing::handleReveal(const PeerLinkControl& control)
{
    const auto nonce = PeerLinkPairing::fromHex(control.value);
    // A repeated reveal fails the stage test, since the first valid one moved the connection to
    // held.
    if (!m_setup.inviter || !m_nonceSent || !m_connection.isStage(Stage::pairing) || !nonce) {
        return m_connection.refuse("unexpected_reveal");
    }
    // Checked before the code is derived, so no code is ever shown for a nonce other than the
    // committed one.
    if (!PeerLinkPairing::matchesCommitment(*nonce, m_commitment)) {
        m_log.error("peer_link_pairing_failed connection=" + std::to_string(m_setup.connectionNumber) +
                    " reason=nonce_mismatch");
        m_connection.close("nonce_mismatch");
        return false;
    }
    m_remoteNonce = *nonce;
    m_code = PeerLinkPairing::code(m_setup.localFingerprint, m_setup.invitedFingerprint, m_localNonce, m_remoteNonce);
    beginHold(m_setup.requiresApproval);
    return true;
}

bool PeerPairing::handleAccept(const PeerLinkControl& control)
{
    if (!m_connection.isStage(Stage::held) || m_remoteAccepted) {
        return m_connection.refuse("unexpected_accept");
    }
    m_remoteAccepted = true;
    // An inviter that has not accepted yet has three cases. If just the phone prompted, the code
    // is shown here and the link waits for acceptLocally(). If neither side prompted, it accepts
    // at once. If this side already prompted, it keeps waiting for its user.
    if (m_setup.inviter && !m_localAccepted) {
        if (control.prompted && !m_localPrompted) {
            // The phone's user confirmed the code: ours must see it too.
            m_localPrompted = true;
            m_reported = true;
            m_setup.events->push(Events::InvitationReceived{m_connection.otherSide(), true, m_code});
        } else if (!m_localPrompted) {
            // m_remoteAccepted is already set, so this call sends our accept and also connects.
            acceptLocally(false);
            return true;
        }
    }
    establishIfBothAccepted();
    return true;
}

void PeerPairing::beginHold(bool requiresApproval)
{
    // The stage changes before the event is pushed, because acceptLocally() ignores an answer that
    // comes outside held.
    m_connection.enterStage(Stage::held);
    const auto holder = m_connection.otherSide();
    const auto flag = requiresApproval ? "true" : "false";
    if (!m_setup.inviter) {
        m_log.info(std::string("remote_camera_invitation_received requiresApproval=") + flag);
        RemoteDiscoveryTrace::event("invitationReceived", "peer=" + holder.displayName + " requiresApproval=" + flag);
        m_reported = true;
        m_setup.events->push(Events::InvitationReceived{holder, requiresApproval, m_code});
        return;
    }
    // Without approval the inviter tells its user nothing yet and waits for the phone's accept.
    if (requiresApproval) {
        m_localPrompted = true;
        m_reported = true;
        m_setup.events->push(Events::InvitationReceived{holder, true, m_code});
    }
}

void PeerPairing::acceptLocally(bool approvedByUser)
{
    // An early or repeated local accept is dropped silently, whereas handleAccept() refuses one
    // from the other side.
    if (!m_connection.isStage(Stage::held) || m_localAccepted) {
        return;
    }
    m_localAccepted = true;
    // The flag tells the other side whether a user was asked here. With true, an inviter that has
    // not prompted must show the code; with false, it accepts by itself.
    m_connection.sendPairingControl(PeerLinkControl::accept(approvedByUser || m_localPrompted));
    establishIfBothAccepted();
}

void PeerPairing::establishIfBothAccepted()
{
    // Both accept paths end here. The stage test also keeps a link that is already connected from
    // being announced twice.
    if (!m_localAccepted || !m_remoteAccepted || !m_connection.isStage(Stage::held)) {
        return;
    }
    m_connection.enterStage(Stage::connected);
    m_reported = true;
    m_connection.linked();
    const auto connected = m_connection.otherSide();
    m_log.info("remote_camera_session_connected");
    RemoteDiscoveryTrace::event("connectionState", "state=connected peer=" + connected.displayName);
    m_setup.events->push(Events::Connected{connected});
}

} // namespace tessavane
