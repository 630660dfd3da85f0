#pragma once

#include "foundation/logging/app_logger.h"
#include "foundation/time/timer_source.h"
#include "models/peer_link/peer_link_diagnostics.h"
#include "models/peer_link/peer_link_envelope.h"
#include "models/peer_link/peer_link_records.h"
#include "models/peer_link/peer_link_transport_event.h"
#include "services/peer_link/peer_camera_controller.h"
#include "services/peer_link/peer_link_camera_channel.h"
#include "services/peer_link/peer_link_camera_link.h"
#include "services/peer_link/peer_link_connection.h"
#include "services/peer_link/peer_link_discovery_control.h"
#include "services/peer_link/peer_link_invitations.h"
#include "services/peer_link/peer_link_local_network.h"
#include "services/peer_link/peer_link_session_state.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class CatalogPeerEventHandling;
class LocalCollectionPeerEventHandling;
class PeerLinkCaptureProvider;
class PeerLinkTransport;
class PeerLinkTrustedPeersStore;
class SerialExecutor;

// The one object through which the application uses the phone link, in either role. It takes the transport's events
// one at a time and hands each to the part whose job it is: discovery (`PeerLinkDiscoveryControl`), pairing and
// trust (`PeerLinkInvitations`), the connection's life (`PeerLinkConnection`), the camera protocol
// (`PeerLinkCameraLink`, with the camera side in `PeerCameraController`), and catalog and collection traffic to
// their handlers. Everything runs on its executor; observers hear of changes to the values it publishes
// (`PeerLinkSessionState`).
class PeerLinkSession final {
public:
    using State = PeerLinkConnectionState;
    using StateCase = PeerLinkConnectionState::Case;

    struct Environment {
        SerialExecutor& executor;
        TimerSource& timers;
        // The probe and network watch of the link; none for a transport that needs none.
        std::unique_ptr<PeerLinkLocalNetworkMonitor> localNetworkMonitor;
    };

    // An unanswered invitation is given up after this long.
    static constexpr std::chrono::milliseconds invitationTimeout = PeerLinkInvitations::invitationTimeout;
    // The count of phones found is logged at most once in this long.
    static constexpr std::chrono::milliseconds discoveryLogPeriod = PeerLinkDiscoveryControl::discoveryLogPeriod;

    PeerLinkSession(PeerLinkRole role, std::unique_ptr<PeerLinkTransport> transport, std::string displayName,
                    PeerLinkCaptureProvider* captureProvider, std::unique_ptr<PeerLinkTrustedPeersStore> trustedPeers,
                    Environment environment);
    ~PeerLinkSession();
    PeerLinkSession(const PeerLinkSession&) = delete;
    PeerLinkSession& operator=(const PeerLinkSession&) = delete;

    // Discovery and lifecycle.
    void start(bool enableCamera) { m_discovery.start(enableCamera); }
    void restartDiscovery() { m_discovery.restartDiscovery(); }
    void startDiscoveryIfIdle() { m_discovery.startDiscoveryIfIdle(); }
    // Ends discovery, the link and the session's work; nothing restarts it.
    void stop();

    // Pairing, invitations and disconnect.
    void connect(const PeerLinkDiscoveredPeer& peer) { m_invitations.connect(peer); }
    void acceptInvitation() { m_invitations.acceptInvitation(); }
    void rejectInvitation() { m_invitations.rejectInvitation(); }
    void disconnectPeer() { m_connection.disconnectPeer(); }
    void reconcileConnection() { m_connection.reconcileConnection(); }
    // The user gave up this side's invitation before it was answered; discovery goes on.
    void cancelInvitation() { m_invitations.cancelInvitation(); }
    bool hasOutgoingInvitation() const { return m_invitations.hasOutgoingInvitation(); }
    const std::optional<PeerLinkPeerID>& outgoingInvitationPeerID() const
    {
        return m_invitations.outgoingInvitationPeerID();
    }
    bool isTrusted(const std::string& fingerprint) const { return m_invitations.isTrusted(fingerprint); }
    bool hasDurablePairedTrust() const { return m_invitations.hasDurablePairedTrust(); }
    // A phone that spoke another camera protocol version during this run is not invited by itself again; the
    // user's own pick of it (`forgetIncompatibility`) lets it be.
    bool isKnownIncompatible(const std::string& fingerprint) const
    {
        return m_invitations.isKnownIncompatible(fingerprint);
    }
    void forgetIncompatibility(const std::string& fingerprint) { m_invitations.forgetIncompatibility(fingerprint); }

    // Published values.
    bool isConnected() const { return m_state.isConnected(); }
    // The connection is up, but the phone greeted in another camera protocol version: nothing goes over it, and it
    // is neither dropped nor replaced by a new invitation.
    bool isLinkedToIncompatiblePeer() const { return m_state.isLinkedToIncompatiblePeer(); }
    const State& state() const { return m_state.state(); }
    const std::vector<PeerLinkDiscoveredPeer>& discoveredPeers() const { return m_state.discoveredPeers(); }
    const std::optional<PeerLinkDiscoveredPeer>& connectedPeer() const { return m_state.connectedPeer(); }
    const std::optional<PeerLinkDiscoveredPeer>& inboundInvitation() const { return m_state.inboundInvitation(); }
    // The six digits to compare with the other device while a pairing waits for this side's user.
    const std::optional<std::string>& pairingCode() const { return m_state.pairingCode(); }
    PeerLinkPermissionState permission() const { return m_state.permission(); }
    const std::optional<PeerLinkCapabilities>& capabilities() const { return m_state.capabilities(); }
    PeerLinkFlashMode flashMode() const { return m_state.flashMode(); }
    const std::optional<PeerLinkError>& lastError() const { return m_state.lastError(); }
    const PeerLinkDiagnostics& diagnostics() const { return m_state.diagnostics(); }
    // The camera side: the latest preview, the capture under way and the scanner geometry.
    const PeerCameraController& camera() const { return m_camera; }
    PeerLinkRole role() const { return m_role; }
    const std::string& displayName() const { return m_displayName; }
    PeerLinkTransport& transport() { return *m_transport; }
    PeerLinkTrustedPeersStore& trustedPeers() { return *m_trustedPeers; }

    void setCatalogHandler(std::shared_ptr<CatalogPeerEventHandling> handler);
    void setCollectionHandler(std::shared_ptr<LocalCollectionPeerEventHandling> handler);

    // Called after any published value changed, on the executor; returns a token for removeObserver.
    int addObserver(std::function<void()> observer) { return m_state.addObserver(std::move(observer)); }
    void removeObserver(int token) { m_state.removeObserver(token); }

    // Exposed for the event loop and tests: one transport event or camera control message.
    void handle(PeerLinkTransportEvent& event);
    void handle(const PeerLinkEnvelope& envelope) { m_cameraLink.handle(envelope); }

private:
    // What the parts raise, once all of them are built.
    void connectPartEvents();
    void handleDisconnected(const PeerLinkPeerID& peer);

    // Fixed.
    PeerLinkRole m_role;
    std::string m_displayName;
    std::unique_ptr<PeerLinkTransport> m_transport;
    std::unique_ptr<PeerLinkTrustedPeersStore> m_trustedPeers;
    AppLogger m_log{AppLogCategory::network};
    // Checked by every task and callback that may outlive the session.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    // The parts, each built after those it calls; what a part tells one built after it goes by its events.
    PeerLinkSessionState m_state;
    PeerLinkHandlers m_handlers;
    PeerLinkCameraChannel m_cameraChannel;
    PeerCameraController m_camera;
    PeerLinkCameraLink m_cameraLink;
    PeerLinkDiscoveryControl m_discovery;
    PeerLinkInvitations m_invitations;
    PeerLinkConnection m_connection;
};

} // namespace tessavane
