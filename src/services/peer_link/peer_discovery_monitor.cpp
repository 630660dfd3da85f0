/*
 * Runs a repeating pass that copies the link's state into observed fields, restarts idle discovery
 * and tries to invite a phone. The user's actions change the same fields and the pending pick,
 * then refresh and notify at once instead of waiting for the next pass. A pick moves from
 * `m_pendingPick` to `m_invitedPick` when its invitation goes out, which is how a cancel tells it
 * from an invitation made unasked. The session is looked up anew in each method and may be null;
 * the mirrored fields then fall back to empty values.
 */
#include "services/peer_link/peer_discovery_monitor.h"

#include "services/observed_state/observed_fields.h"
#include "services/peer_link/local_peer_runtime.h"
#include "services/peer_link/peer_link_session.h"

#include <algorithm>

namespace tessavane {
namespace {

// The link states in which discovery has stopped and is started again.
bool linkIsResting(PeerLinkConnectionState::Case state)
{
    using Case = PeerLinkConnectionState::Case;
    switch (state) {
    case Case::idle:
    case Case::cameraPermissionRequired:
    case Case::localNetworkPermissionRequired:
    case Case::cameraUnavailable:
    case Case::disconnected:
    case Case::incompatible:
    case Case::error:
        return true;
    // In any other state `connectPressed` leaves discovery running, unless no phone has been
    // found.
    default:
        return false;
    }
}

} // namespace

PeerDiscoveryMonitor::PeerDiscoveryMonitor(LocalPeerRuntime& runtime, ObservedFields& observed, Owner owner)
    : m_runtime(runtime)
    , m_observed(observed)
    , m_owner(std::move(owner))
{
}

void PeerDiscoveryMonitor::start()
{
    // A second call would start a second chain of passes beside the first, since each pass
    // schedules its own successor.
    if (m_started) {
        return;
    }
    m_started = true;
    pass();
}

void PeerDiscoveryMonitor::pass()
{
    // The refresh comes first because the invitation step reads `m_link.isPeerConnected`, which is
    // only as fresh as the last mirroring.
    m_owner.refreshPeerState();
    attemptPendingConnect();
    ++m_passCount;
    m_observed.notifyIfChanged();
    // Scheduled at the end, so passes never overlap and the pause is counted from the end of one
    // to the start of the next.
    m_owner.after(pause, [this] { pass(); });
}

void PeerDiscoveryMonitor::restartDiscoveryIfIdle()
{
    // The session restarts browsing only when not connected and no invitation is pending either way.
    if (auto* session = m_runtime.session()) {
        session->startDiscoveryIfIdle();
    }
}

void PeerDiscoveryMonitor::attemptPendingConnect()
{
    restartDiscoveryIfIdle();
    auto* session = m_runtime.session();
    if (!session || session->hasOutgoingInvitation() || session->isConnected()) {
        return;
    }
    // A copy: a connect the link refuses drops that phone from the session's list.
    const auto phones = session->discoveredPeers();
    // A pending pick takes precedence: even when that phone is not in the list, the method returns
    // below without inviting a trusted phone in its place.
    if (m_pendingPick) {
        const auto picked =
            std::find_if(phones.begin(), phones.end(), [&](const auto& phone) { return phone.id == *m_pendingPick; });
        if (picked != phones.end()) {
            session->connect(*picked);
            // Only an invitation that went out ends the pick; otherwise the phone is invited once found again.
            if (session->hasOutgoingInvitation()) {
                m_invitedPick = m_pendingPick;
                m_observed.assign(m_pendingPick, std::optional<PeerLinkPeerID>());
            }
        }
        return;
    }
    if (!m_owner.mayInviteTrusted() || m_link.isPeerConnected) {
        return;
    }
    // A phone is connected by itself only when this computer trusts its key; a name proves nothing. One that spoke
    // another version was told so once and waits for the user's pick.
    for (const auto& phone : phones) {
        if (session->isTrusted(phone.id.rawValue) && !session->isKnownIncompatible(phone.id.rawValue)) {
            session->connect(phone);
            // No outgoing invitation after `connect` means this phone was not invited, so the loop
            // goes on to the next trusted one.
            if (session->hasOutgoingInvitation()) {
                return;
            }
        }
    }
}

void PeerDiscoveryMonitor::connectPressed()
{
    if (auto* session = m_runtime.session()) {
        if (linkIsResting(session->state().value) || session->discoveredPeers().empty()) {
            session->restartDiscovery();
        }
    }
    m_observed.assign(m_link.isSearchingForPeer, true);
    m_owner.refreshPeerState();
    m_observed.notifyIfChanged();
}

void PeerDiscoveryMonitor::invite(const PeerLinkPeerID& peer)
{
    if (auto* session = m_runtime.session()) {
        // Clears the mark that keeps a phone from being invited unasked, so a phone that has been
        // updated since gets a fresh try.
        session->forgetIncompatibility(peer.rawValue);
    }
    m_observed.assign(m_link.isSearchingForPeer, true);
    m_observed.assign(m_pendingPick, std::optional(peer));
    m_owner.refreshPeerState();
    attemptPendingConnect();
    // The second refresh shows the invitation just sent; the first ran before it existed.
    m_owner.refreshPeerState();
    m_observed.notifyIfChanged();
}

void PeerDiscoveryMonitor::cancelSearch()
{
    m_observed.assign(m_link.isSearchingForPeer, false);
    m_observed.assign(m_pendingPick, std::optional<PeerLinkPeerID>());
    // A trusted phone this computer invited by itself is left to its invitation.
    if (auto* session = m_runtime.session();
        session && m_invitedPick && session->outgoingInvitationPeerID() == m_invitedPick) {
        session->cancelInvitation();
    }
    m_invitedPick.reset();
    m_owner.refreshPeerState();
    m_observed.notifyIfChanged();
}

void PeerDiscoveryMonitor::mirrorLink()
{
    auto* session = m_runtime.session();
    if (session) {
        // Reconciling comes before the copies below, so a link found dead here is not mirrored as
        // connected.
        session->reconcileConnection();
    }
    m_observed.assign(m_link.isPeerConnected, session && session->isConnected());
    m_observed.assign(m_link.isPeerIncompatible, session && session->isLinkedToIncompatiblePeer());
    // An incompatible phone counts as linked too: its name is shown, and it ends the search and
    // the pending pick just as a connected one does.
    const bool linked = m_link.isPeerConnected || m_link.isPeerIncompatible;
    m_observed.assign(m_link.peerName, linked && session->connectedPeer()
                                           ? std::optional(session->connectedPeer()->displayName)
                                           : std::nullopt);
    m_observed.assign(m_link.discoveredPeers,
                      session ? session->discoveredPeers() : std::vector<PeerLinkDiscoveredPeer>{});
    m_observed.assign(m_link.inboundInvitationName, session && session->inboundInvitation()
                                                        ? std::optional(session->inboundInvitation()->displayName)
                                                        : std::nullopt);
    std::optional<PeerLinkDiscoveredPeer> invited;
    if (session && session->outgoingInvitationPeerID()) {
        const auto& id = *session->outgoingInvitationPeerID();
        const auto& phones = session->discoveredPeers();
        const auto found =
            std::find_if(phones.begin(), phones.end(), [&](const auto& phone) { return phone.id == id; });
        // The invited phone may have left the discovered list while its invitation is still out.
        // It is then shown by its id alone, with the rest left empty.
        invited = found != phones.end() ? *found : PeerLinkDiscoveredPeer{id, {}};
    }
    m_observed.assign(m_link.invitedPeer, std::move(invited));
    if (linked) {
        m_observed.assign(m_link.isSearchingForPeer, false);
        m_observed.assign(m_pendingPick, std::optional<PeerLinkPeerID>());
    }
}

void PeerDiscoveryMonitor::forgetConnectedPeer()
{
    // Only the mirrored fields change here, not the session; the next `mirrorLink` overwrites them
    // with what the session reports.
    m_observed.assign(m_link.isPeerConnected, false);
    m_observed.assign(m_link.isPeerIncompatible, false);
    m_observed.assign(m_link.peerName, std::optional<std::string>());
}

} // namespace tessavane
