/*
 * Decides from the stored state, the held peer and the transport together whether a link is up,
 * and moves the state when the camera permission changes. Setters mark a change only when the
 * value differs, and observers hear of it once notifyObservers is called. Diagnostics are edited
 * in place, so they need publishDiagnostics or markChanged instead.
 */
#include "services/peer_link/peer_link_session_state.h"

#include "services/peer_link/peer_link_local_network.h"
#include "services/peer_link/peer_link_transport.h"

namespace tessavane {

// Keeps a reference to the transport, which therefore has to outlive this object.
PeerLinkSessionState::PeerLinkSessionState(PeerLinkRole role, PeerLinkTransport& transport)
    : m_role(role)
    , m_transport(transport)
{
}

std::string PeerLinkSessionState::roleText() const
{
    return std::string(peerLinkRoleLogName(m_role));
}

// The state alone is not enough: with ready stored and a peer held, the answer is still false once
// the transport has no active peer. connecting does not count as connected.
bool PeerLinkSessionState::isConnected() const
{
    using Case = StateCase;
    const auto value = m_state.value;
    const bool linkState = value == Case::connected || value == Case::ready || value == Case::capturing ||
                           value == Case::transferring || value == Case::cameraPermissionRequired ||
                           value == Case::cameraUnavailable;
    return linkState && m_connectedPeer.has_value() && m_transport.hasActivePeer();
}

// Never true together with isConnected, whose list of states leaves out incompatible.
bool PeerLinkSessionState::isLinkedToIncompatiblePeer() const
{
    return m_state.value == StateCase::incompatible && m_connectedPeer.has_value() && m_transport.hasActivePeer();
}

// The two camera states also count as link states in isConnected, so a true answer here does not
// prove that the link is down.
bool PeerLinkSessionState::isResting() const
{
    using Case = StateCase;
    const auto state = m_state.value;
    return state == Case::idle || state == Case::cameraPermissionRequired ||
           state == Case::localNetworkPermissionRequired || state == Case::cameraUnavailable ||
           state == Case::disconnected || state == Case::incompatible || state == Case::error;
}

void PeerLinkSessionState::setLastErrorIfNone(PeerLinkError::Kind kind)
{
    if (!m_lastError) {
        setLastError(PeerLinkError(kind));
    }
}

void PeerLinkSessionState::clearPairing()
{
    setInboundInvitation(std::nullopt);
    setPairingCode(std::nullopt);
}

void PeerLinkSessionState::applyPermissionToState(PeerLinkPermissionState permission)
{
    using Case = StateCase;
    // Stored before the state is looked at, so the permission is kept even when the state does not
    // move, as while browsing.
    setPermission(permission);
    const auto state = m_state.value;
    const bool linkState = state == Case::advertising || state == Case::connecting || state == Case::connected ||
                           state == Case::ready || state == Case::capturing || state == Case::transferring ||
                           state == Case::cameraPermissionRequired || state == Case::cameraUnavailable;
    if (!isConnected() && !linkState) {
        return;
    }
    switch (permission) {
    // This case and authorized need a held peer: a phone advertising with no peer stays
    // advertising when access is granted. Denied, restricted and unavailable move the state
    // without one.
    case PeerLinkPermissionState::notDetermined:
        if (m_connectedPeer) {
            setState(Case::connected);
        }
        break;
    case PeerLinkPermissionState::authorized:
        if (m_connectedPeer) {
            setState(Case::ready);
        }
        break;
    case PeerLinkPermissionState::denied:
    case PeerLinkPermissionState::restricted:
        setState(Case::cameraPermissionRequired);
        break;
    case PeerLinkPermissionState::unavailable:
        setState(Case::cameraUnavailable);
        break;
    }
}

void PeerLinkSessionState::publishDiagnostics()
{
    m_diagnostics.peersFound = static_cast<std::int64_t>(m_discoveredPeers.size());
    m_diagnostics.serviceType = "qvd-rcam";
    m_diagnostics.discoveryService = "_qvd-rcam._tcp";
    // A phone denied the local network is not reported as advertising, whatever was set earlier.
    if (m_role == PeerLinkRole::phone && m_diagnostics.localNetwork == PeerLinkLocalNetworkAccess::denied) {
        m_diagnostics.isAdvertising = false;
    }
    // Marked without a comparison, because edits made in place leave no old value to compare with.
    markChanged();
    PeerLinkDiscoveryStatusStore::shared().setDiagnostics(m_diagnostics);
    PeerLinkDiscoveryStatusStore::shared().setRole(m_role);
}

} // namespace tessavane
