#pragma once

#include "foundation/logging/app_logger.h"
#include "foundation/time/timer_source.h"
#include "models/peer_link/peer_link_diagnostics.h"
#include "models/peer_link/peer_link_envelope.h"
#include "models/peer_link/peer_link_records.h"
#include "models/peer_link/peer_link_transport_event.h"
#include "services/images/codec/image_bitmap.h"
#include "services/observed_state/observed_fields.h"
#include "services/peer_link/peer_camera_controller.h"
#include "services/peer_link/peer_link_local_network.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tessavane {

class CatalogPeerEventHandling;
class LocalCollectionPeerEventHandling;
class PeerLinkCaptureProvider;
class PeerLinkTransport;
class PeerLinkTrustedPeersStore;
class SerialExecutor;

// The one object through which the application uses the phone link, in either role: it drives discovery, pairing
// and trust, takes the transport's events one at a time, hands camera control messages to its camera controller and
// catalog and collection traffic to their handlers. Everything runs on its executor; observers hear of changes to
// the values it publishes.
class PeerLinkSession final : private PeerCameraController::Link {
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
    static constexpr std::chrono::milliseconds invitationTimeout{90000};
    // The count of phones found is logged at most once in this long.
    static constexpr std::chrono::milliseconds discoveryLogPeriod{60000};

    PeerLinkSession(PeerLinkRole role, std::unique_ptr<PeerLinkTransport> transport, std::string displayName,
                    PeerLinkCaptureProvider* captureProvider, std::unique_ptr<PeerLinkTrustedPeersStore> trustedPeers,
                    Environment environment);
    ~PeerLinkSession();
    PeerLinkSession(const PeerLinkSession&) = delete;
    PeerLinkSession& operator=(const PeerLinkSession&) = delete;

    // Discovery and lifecycle.
    void start(bool enableCamera);
    void restartDiscovery();
    void startDiscoveryIfIdle();
    // Ends discovery, the link and the session's work; nothing restarts it.
    void stop();

    // Pairing, invitations and disconnect.
    void connect(const PeerLinkDiscoveredPeer& peer);
    void acceptInvitation();
    void rejectInvitation();
    void disconnectPeer();
    void reconcileConnection();
    // The user gave up this side's invitation before it was answered; discovery goes on.
    void cancelInvitation();
    bool hasOutgoingInvitation() const { return m_outgoingInvitationPeerID.has_value(); }
    const std::optional<PeerLinkPeerID>& outgoingInvitationPeerID() const { return m_outgoingInvitationPeerID; }
    bool isTrusted(const std::string& fingerprint) const;
    bool hasDurablePairedTrust() const;
    // A phone that spoke another camera protocol version during this run is not invited by itself again; the
    // user's own pick of it (`forgetIncompatibility`) lets it be.
    bool isKnownIncompatible(const std::string& fingerprint) const { return m_incompatiblePeers.contains(fingerprint); }
    void forgetIncompatibility(const std::string& fingerprint) { m_incompatiblePeers.erase(fingerprint); }

    // Published values.
    bool isConnected() const;
    // The connection is up, but the phone greeted in another camera protocol version: nothing goes over it, and it
    // is neither dropped nor replaced by a new invitation.
    bool isLinkedToIncompatiblePeer() const;
    const State& state() const { return m_state; }
    const std::vector<PeerLinkDiscoveredPeer>& discoveredPeers() const { return m_discoveredPeers; }
    const std::optional<PeerLinkDiscoveredPeer>& connectedPeer() const { return m_connectedPeer; }
    const std::optional<PeerLinkDiscoveredPeer>& inboundInvitation() const { return m_inboundInvitation; }
    // The six digits to compare with the other device while a pairing waits for this side's user.
    const std::optional<std::string>& pairingCode() const { return m_pairingCode; }
    const std::optional<PeerLinkBytes>& latestPreviewJPEG() const { return m_camera.latestPreviewJPEG(); }
    const SharedImageBitmap& latestPreviewImage() const { return m_camera.latestPreviewImage(); }
    PeerLinkPermissionState permission() const { return m_permission; }
    const std::optional<PeerLinkCapabilities>& capabilities() const { return m_capabilities; }
    PeerLinkFlashMode flashMode() const { return m_flashMode; }
    const std::optional<PeerLinkError>& lastError() const { return m_lastError; }
    const PeerLinkDiagnostics& diagnostics() const { return m_diagnostics; }
    const std::optional<UUID>& captureInFlight() const { return m_camera.captureInFlight(); }
    const std::string& lastCaptureLabel() const { return m_camera.lastCaptureLabel(); }
    const RemoteScannerGeometry& scannerGeometry() const { return m_camera.scannerGeometry(); }
    bool lastCaptureMarqueeCropped() const { return m_camera.lastCaptureMarqueeCropped(); }
    const std::optional<std::uint64_t>& lastCaptureGeometryRevision() const
    {
        return m_camera.lastCaptureGeometryRevision();
    }
    PeerLinkRole role() const { return m_role; }
    // When the last live preview frame was handled; none before the first.
    const std::optional<std::chrono::system_clock::time_point>& lastPreviewAt() const
    {
        return m_camera.lastPreviewAt();
    }
    const std::string& displayName() const { return m_displayName; }
    PeerLinkTransport& transport() { return *m_transport; }
    PeerLinkTrustedPeersStore& trustedPeers() { return *m_trustedPeers; }

    void setCatalogHandler(std::shared_ptr<CatalogPeerEventHandling> handler);
    void setCollectionHandler(std::shared_ptr<LocalCollectionPeerEventHandling> handler);

    // Called after any published value changed, on the executor; returns a token for removeObserver.
    int addObserver(std::function<void()> observer);
    void removeObserver(int token);

    // Exposed for the event loop and tests: one transport event or camera control message.
    void handle(PeerLinkTransportEvent& event);
    void handle(const PeerLinkEnvelope& envelope);

private:
    // The connected phone speaks another camera protocol version: the state says so, and the phone is remembered.
    void noteIncompatiblePeer(std::int64_t peerVersion);
    // What the camera controller asks of the session.
    bool linkIsConnected() const override { return isConnected(); }
    void sendControl(const PeerLinkEnvelope& envelope) override { sendIgnoringFailure(envelope); }
    PeerLinkPermissionState heldPermission() const override { return m_permission; }
    void applyCameraPermission(PeerLinkPermissionState permission) override { applyPermissionToState(permission); }
    void reportCameraError(const PeerLinkError& error) override { assign(m_lastError, std::optional(error)); }

    // Lifecycle (peer_link_session.cpp).
    void ensureEventLoop();
    void publishDiagnostics();
    void applyLocalNetworkProbe(PeerLinkLocalNetworkAccess access, PeerLinkBrowserEngineState engine,
                                std::optional<std::string> errorText);
    void restartDiscoveryAfterNetworkRecovery();
    bool shouldKeepExistingDiscovery(bool enableCamera);
    void resumeDiscoveryAfterIncidentalDisconnect();
    void resumeAdvertisingAfterDisconnect();
    void markLocalNetworkUnavailable();
    void resetConnection();
    void startPhoneCamera();
    void startMonitor();
    void notifyObservers() { m_observed.notifyIfChanged(); }
    // Stores a published value; observers hear of it only when it differs from the one held.
    template <typename Value> void assign(Value& field, Value value) { m_observed.assign(field, std::move(value)); }
    void markChanged() { m_observed.markChanged(); }
    void setState(State state) { assign(m_state, std::move(state)); }
    void setState(StateCase state) { setState(State::of(state)); }
    std::string roleText() const;

    // Pairing (peer_link_session_pairing.cpp).
    void rememberConnectedIdentity(const PeerLinkDiscoveredPeer& peer);
    void revokeDurablePairedTrust();
    void handleDisconnect();
    void expireInvitation();
    // The invited phone, or the network, answered the invitation with an end: it ends now, discovery goes on.
    void endRefusedInvitation();
    // Forgets this side's invitation and the pairing it may be showing.
    void clearOutgoingInvitation();

    // Dispatch (peer_link_session_dispatch.cpp).
    void handlePeerFound(const PeerLinkDiscoveredPeer& peer);
    void handlePeerLost(const PeerLinkPeerID& peer);
    void logDiscoveredCount();
    void handleInvitation(const PeerLinkTransportEvents::InvitationReceived& invitation);
    void handleConnected(const PeerLinkDiscoveredPeer& peer);
    void handleTransportFailure(const PeerLinkError& error);
    void sendHello();
    void sendPhoneStatus();
    void sendIgnoringFailure(const PeerLinkEnvelope& envelope);
    void applyPermissionToState(PeerLinkPermissionState permission);
    void applyRemoteGeometry(const RemoteScannerGeometry& geometry, bool fromPeer);

    // Published.
    State m_state;
    std::vector<PeerLinkDiscoveredPeer> m_discoveredPeers;
    std::optional<PeerLinkDiscoveredPeer> m_connectedPeer;
    std::optional<PeerLinkDiscoveredPeer> m_inboundInvitation;
    std::optional<std::string> m_pairingCode;
    PeerLinkPermissionState m_permission = PeerLinkPermissionState::notDetermined;
    std::optional<PeerLinkCapabilities> m_capabilities;
    PeerLinkFlashMode m_flashMode = PeerLinkFlashMode::off;
    std::optional<PeerLinkError> m_lastError;
    PeerLinkDiagnostics m_diagnostics;
    std::shared_ptr<CatalogPeerEventHandling> m_catalogHandler;
    std::shared_ptr<LocalCollectionPeerEventHandling> m_collectionHandler;

    // Fixed.
    PeerLinkRole m_role;
    std::string m_displayName;
    std::unique_ptr<PeerLinkTransport> m_transport;
    std::unique_ptr<PeerLinkTrustedPeersStore> m_trustedPeers;
    PeerLinkCaptureProvider* m_captureProvider;
    SerialExecutor& m_executor;
    TimerSource& m_timers;
    std::unique_ptr<PeerLinkLocalNetworkMonitor> m_localNetworkMonitor;
    AppLogger m_log{AppLogCategory::network};
    // Checked by every task and callback that may outlive the session.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    // Internal.
    bool m_eventLoopStarted = false;
    bool m_helloSent = false;
    std::int64_t m_lastLoggedPeerCount = 0;
    std::optional<PeerLinkPeerID> m_outgoingInvitationPeerID;
    std::unique_ptr<TimerSource::Timer> m_invitationExpiry;
    std::unique_ptr<TimerSource::Timer> m_discoveryLogQuiet;
    std::set<std::string> m_connectedIdentities;
    std::set<std::string> m_incompatiblePeers;
    // This connection was told its envelopes' version is not spoken here and is closing: what it sent before the
    // close arrives is dropped, so the peer is told once.
    bool m_closingIncompatible = false;
    ObservedFields m_observed;
    // Last: it holds references to the members above.
    PeerCameraController m_camera;
};

} // namespace tessavane
