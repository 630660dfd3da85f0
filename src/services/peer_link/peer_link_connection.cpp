#include "services/peer_link/peer_link_connection.h"

#include "models/peer_link/peer_link_envelope.h"
#include "services/peer_link/catalog_peer_event_handling.h"
#include "services/peer_link/local_collection_peer_event_handling.h"
#include "services/peer_link/peer_camera_controller.h"
#include "services/peer_link/peer_link_camera_link.h"
#include "services/peer_link/peer_link_discovery_control.h"
#include "services/peer_link/peer_link_invitations.h"
#include "services/peer_link/peer_link_session_state.h"
#include "services/peer_link/peer_link_traces.h"
#include "services/peer_link/peer_link_transport.h"
#include "services/peer_link/peer_link_trusted_peers_store.h"

namespace tessavane {

using StateCase = PeerLinkConnectionState::Case;

void PeerLinkHandlers::peerConnected() const
{
    if (catalog) {
        catalog->handlePeerConnected();
    }
    if (collection) {
        collection->handlePeerConnected();
    }
}

void PeerLinkHandlers::peerDisconnected() const
{
    if (catalog) {
        catalog->handlePeerDisconnected();
    }
    if (collection) {
        collection->handlePeerDisconnected();
    }
}

PeerLinkConnection::PeerLinkConnection(Parts parts)
    : m_parts(std::move(parts))
{
}

void PeerLinkConnection::handleConnected(const PeerLinkDiscoveredPeer& peer)
{
    auto& state = m_parts.state;
    state.setConnectedPeer(peer);
    state.setPairingCode(std::nullopt);
    state.setInboundInvitation(std::nullopt);
    m_parts.cameraLink.beginConnection();
    m_parts.invitations.forgetOutgoingInvitation();
    state.setState(StateCase::connected);
    state.diagnostics().invitationPending = false;
    state.diagnostics().lastLifecycleEvent = PeerLinkLifecycleEvent::connectionEstablished;
    state.markChanged();
    m_parts.invitations.rememberConnectedIdentity(peer);
    RemoteDiscoveryTrace::event("connected", "peer=" + peer.displayName + " role=" + state.roleText());
    PeerLinkTrace::resetFirstFrame();
    PeerLinkPreviewTrace::note("protocolVersion=3 buildVersion=" + PeerLinkBuild::version() +
                               " supportedMessageTypes=" + PeerLinkBuild::supportedMessageTypes() +
                               " role=" + state.roleText());
    PeerLinkTrace::event("peerConnected");
    if (state.isPhone()) {
        PeerLinkTrace::event("transportConnected");
    }
    m_parts.trustedPeers.setRequiresApprovalOnNextInvite(false);
    m_parts.cameraLink.sendHello();
    if (state.isPhone()) {
        m_parts.cameraLink.sendPhoneStatus();
    }
    state.applyPermissionToState(state.permission());
    m_log.info("remote_camera_connected");
    m_parts.handlers.peerConnected();
}

void PeerLinkConnection::handleDisconnect()
{
    auto& state = m_parts.state;
    auto& diagnostics = state.diagnostics();
    PeerLinkTrace::event("peerDisconnected");
    m_parts.handlers.peerDisconnected();
    m_parts.camera.clearCaptureInFlight();
    m_parts.camera.clearPreview();
    state.setConnectedPeer(std::nullopt);
    m_parts.invitations.forgetConnectedIdentities();
    state.clearPairing();
    m_parts.cameraLink.endConnection();
    m_parts.invitations.forgetOutgoingInvitation();
    diagnostics.invitationPending = false;
    diagnostics.lastLifecycleEvent = PeerLinkLifecycleEvent::connectionLost;
    const auto current = state.state().value;
    if (current == StateCase::localNetworkPermissionRequired) {
        diagnostics.isAdvertising = false;
    } else if (current != StateCase::idle && current != StateCase::incompatible && current != StateCase::error) {
        state.setLastErrorIfNone(PeerLinkError::Kind::disconnected);
        m_log.info("remote_camera_disconnected");
        m_parts.transport.resetTransientConnection();
        m_parts.discovery.resumeDiscoveryAfterIncidentalDisconnect();
    }
    state.publishDiagnostics();
}

void PeerLinkConnection::handleDisconnectRequest()
{
    m_parts.invitations.revokeDurablePairedTrust();
    handleDisconnect();
}

void PeerLinkConnection::handleTransportFailure(const PeerLinkError& error)
{
    auto& state = m_parts.state;
    state.setLastError(error);
    state.diagnostics().lastDiscoveryError = std::string(error.what());
    switch (error.kind()) {
    case PeerLinkError::Kind::localNetworkDenied:
        state.diagnostics().localNetwork = PeerLinkLocalNetworkAccess::denied;
        state.diagnostics().engineState = PeerLinkBrowserEngineState::failed;
        state.setState(StateCase::localNetworkPermissionRequired);
        state.publishDiagnostics();
        return;
    case PeerLinkError::Kind::disconnected:
        handleDisconnect();
        return;
    default:
        state.setState(StateCase::error);
        state.publishDiagnostics();
        return;
    }
}

void PeerLinkConnection::noteIncompatiblePeer(std::int64_t peerVersion)
{
    auto& state = m_parts.state;
    state.setLastError(PeerLinkError(PeerLinkError::Kind::incompatibleProtocol));
    state.setState(StateCase::incompatible);
    m_log.error("[PeerLinkSession] incompatible protocolVersion peer=" + std::to_string(peerVersion) +
                " local=" + std::to_string(peerLinkProtocolVersion) + " build=" + PeerLinkBuild::version());
    if (state.connectedPeer()) {
        m_parts.invitations.rememberIncompatible(state.connectedPeer()->id.rawValue);
    }
}

void PeerLinkConnection::resetConnection()
{
    auto& state = m_parts.state;
    state.setConnectedPeer(std::nullopt);
    state.clearPairing();
    m_parts.camera.clearPreview();
    m_parts.cameraLink.endConnection();
    m_parts.camera.clearCaptureInFlight();
    m_parts.invitations.forgetOutgoingInvitation();
    state.setCapabilities(std::nullopt);
}

void PeerLinkConnection::disconnectPeer()
{
    PeerLinkTrace::event("disconnectRequested");
    m_parts.invitations.revokeDurablePairedTrust();
    m_parts.cameraLink.sendIgnoringFailure(PeerLinkEnvelope::makeDisconnect());
    m_parts.handlers.peerDisconnected();
    m_parts.transport.disconnect();
    m_parts.camera.clearCaptureInFlight();
    resetConnection();
    m_parts.discovery.resumeDiscoveryAfterExplicitDisconnect();
    m_parts.state.publishDiagnostics();
    m_parts.state.notifyObservers();
}

void PeerLinkConnection::reconcileConnection()
{
    if (m_parts.state.connectedPeer() && !m_parts.transport.hasActivePeer()) {
        handleDisconnect();
    }
    m_parts.state.notifyObservers();
}

} // namespace tessavane
