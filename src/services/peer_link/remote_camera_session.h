#pragma once

#include "foundation/logging/app_logger.h"
#include "models/peer_link/remote_camera_diagnostics.h"
#include "models/peer_link/remote_camera_envelope.h"
#include "models/peer_link/remote_camera_records.h"
#include "models/peer_link/remote_camera_transport_event.h"
#include "services/feedback/feedback_timer_source.h"
#include "services/images/codec/image_bitmap.h"
#include "services/peer_link/observed_fields.h"
#include "services/peer_link/remote_camera_local_network.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace tessavane {

class CatalogPeerEventHandling;
class LocalCollectionPeerEventHandling;
class RemoteCameraCaptureProvider;
class RemoteCameraTransport;
class RemoteCameraTrustedPeersStore;
class SerialExecutor;

// The one object through which the application uses the phone link, in either role: it drives discovery, pairing
// and trust, takes the transport's events one at a time, acts on camera control messages and hands catalog and
// collection traffic to their handlers. Everything runs on its executor; observers hear of changes to the values it
// publishes.
class RemoteCameraSession {
public:
    using State = RemoteCameraConnectionState;
    using StateCase = RemoteCameraConnectionState::Case;

    struct Environment {
        SerialExecutor& executor;
        FeedbackTimerSource& timers;
        // The probe and network watch of the link; none for a transport that needs none.
        std::unique_ptr<RemoteCameraLocalNetworkMonitor> localNetworkMonitor;
    };

    // An unanswered invitation is given up after this long.
    static constexpr std::chrono::milliseconds invitationTimeout{90000};
    // The count of phones found is logged at most once in this long.
    static constexpr std::chrono::milliseconds discoveryLogPeriod{60000};

    RemoteCameraSession(RemoteCameraRole role, std::unique_ptr<RemoteCameraTransport> transport,
                        std::string displayName, RemoteCameraCaptureProvider* captureProvider,
                        std::unique_ptr<RemoteCameraTrustedPeersStore> trustedPeers, Environment environment);
    ~RemoteCameraSession();
    RemoteCameraSession(const RemoteCameraSession&) = delete;
    RemoteCameraSession& operator=(const RemoteCameraSession&) = delete;

    // Discovery and lifecycle.
    void start(bool enableCamera);
    void restartDiscovery();
    void startDiscoveryIfIdle();
    // Ends discovery, the link and the session's work; nothing restarts it.
    void stop();

    // Pairing, invitations and disconnect.
    void connect(const RemoteCameraDiscoveredPeer& peer);
    void acceptInvitation();
    void rejectInvitation();
    void disconnectPeer();
    void reconcileConnection();
    // The user gave up this side's invitation before it was answered; discovery goes on.
    void cancelInvitation();
    bool hasOutgoingInvitation() const { return m_outgoingInvitationPeerID.has_value(); }
    const std::optional<RemoteCameraPeerID>& outgoingInvitationPeerID() const { return m_outgoingInvitationPeerID; }
    bool isTrusted(const std::string& fingerprint) const;
    bool hasDurablePairedTrust() const;

    // Published values.
    bool isConnected() const;
    const State& state() const { return m_state; }
    const std::vector<RemoteCameraDiscoveredPeer>& discoveredPeers() const { return m_discoveredPeers; }
    const std::optional<RemoteCameraDiscoveredPeer>& connectedPeer() const { return m_connectedPeer; }
    const std::optional<RemoteCameraDiscoveredPeer>& inboundInvitation() const { return m_inboundInvitation; }
    // The six digits to compare with the other device while a pairing waits for this side's user.
    const std::optional<std::string>& pairingCode() const { return m_pairingCode; }
    const std::optional<PeerLinkBytes>& latestPreviewJPEG() const { return m_latestPreviewJPEG; }
    const SharedImageBitmap& latestPreviewImage() const { return m_latestPreviewImage; }
    RemoteCameraPermissionState permission() const { return m_permission; }
    const std::optional<RemoteCameraCapabilities>& capabilities() const { return m_capabilities; }
    RemoteCameraFlashMode flashMode() const { return m_flashMode; }
    const std::optional<RemoteCameraError>& lastError() const { return m_lastError; }
    const RemoteCameraDiagnostics& diagnostics() const { return m_diagnostics; }
    const std::optional<UUID>& captureInFlight() const { return m_captureInFlight; }
    const std::string& lastCaptureLabel() const { return m_lastCaptureLabel; }
    const RemoteScannerGeometry& scannerGeometry() const { return m_scannerGeometry; }
    bool lastCaptureMarqueeCropped() const { return m_lastCaptureMarqueeCropped; }
    const std::optional<std::uint64_t>& lastCaptureGeometryRevision() const { return m_lastCaptureGeometryRevision; }
    RemoteCameraRole role() const { return m_role; }
    // When the last live preview frame was handled; none before the first.
    const std::optional<std::chrono::system_clock::time_point>& lastPreviewAt() const { return m_lastPreviewAt; }
    const std::string& displayName() const { return m_displayName; }
    RemoteCameraTransport& transport() { return *m_transport; }
    RemoteCameraTrustedPeersStore& trustedPeers() { return *m_trustedPeers; }

    void setCatalogHandler(std::shared_ptr<CatalogPeerEventHandling> handler);
    void setCollectionHandler(std::shared_ptr<LocalCollectionPeerEventHandling> handler);
    const std::shared_ptr<CatalogPeerEventHandling>& catalogHandler() const { return m_catalogHandler; }
    const std::shared_ptr<LocalCollectionPeerEventHandling>& collectionHandler() const { return m_collectionHandler; }

    // Called after any published value changed, on the executor; returns a token for removeObserver.
    int addObserver(std::function<void()> observer);
    void removeObserver(int token);

    // Exposed for the event loop and tests: one transport event or camera control message.
    void handle(RemoteCameraTransportEvent& event);
    void handle(const RemoteCameraEnvelope& envelope);

    // The wire code sent for a link error.
    static RemoteCameraErrorCode mapToCode(const RemoteCameraError& error);

private:
    struct PreviewDecoder;
    using CaptureWaiter = std::function<void(std::optional<RemoteCameraCapturedPhoto>, std::exception_ptr)>;

    // Lifecycle (remote_camera_session.cpp).
    void ensureEventLoop();
    void publishDiagnostics();
    void applyLocalNetworkProbe(RemoteCameraLocalNetworkAccess access, RemoteCameraBrowserEngineState engine,
                                std::optional<std::string> errorText);
    void restartDiscoveryAfterNetworkRecovery();
    bool shouldKeepExistingDiscovery(bool enableCamera);
    void resumeDiscoveryAfterIncidentalDisconnect();
    void resumeAdvertisingAfterDisconnect();
    void markLocalNetworkUnavailable();
    void resetConnection();
    void failOpenCaptures(const RemoteCameraError& error);
    void startPhoneCamera();
    void startMonitor();
    void notifyObservers() { m_observed.notifyIfChanged(); }
    // Stores a published value; observers hear of it only when it differs from the one held.
    template <typename Value> void assign(Value& field, Value value) { m_observed.assign(field, std::move(value)); }
    void markChanged() { m_observed.markChanged(); }
    void setState(State state) { assign(m_state, std::move(state)); }
    void setState(StateCase state) { setState(State::of(state)); }
    std::string roleText() const;

    // Pairing (remote_camera_session_pairing.cpp).
    void rememberConnectedIdentity(const RemoteCameraDiscoveredPeer& peer);
    void revokeDurablePairedTrust();
    void handleDisconnect();
    void expireInvitation();
    // The invited phone, or the network, answered the invitation with an end: it ends now, discovery goes on.
    void endRefusedInvitation();
    // Forgets this side's invitation and the pairing it may be showing.
    void clearOutgoingInvitation();

    // Dispatch (remote_camera_session_dispatch.cpp).
    void handlePeerFound(const RemoteCameraDiscoveredPeer& peer);
    void handlePeerLost(const RemoteCameraPeerID& peer);
    void logDiscoveredCount();
    void handleInvitation(const RemoteCameraTransportEvents::InvitationReceived& invitation);
    void handleConnected(const RemoteCameraDiscoveredPeer& peer);
    void handleTransportFailure(const RemoteCameraError& error);
    void sendHello();
    void sendPhoneStatus();
    void sendIgnoringFailure(const RemoteCameraEnvelope& envelope);
    void applyPermissionToState(RemoteCameraPermissionState permission);
    void applyRemoteGeometry(const RemoteScannerGeometry& geometry, bool fromPeer);

    // Still capture (remote_camera_session_capture.cpp).
    void fulfillCapture(const RemoteCameraCaptureRequest& request);
    void failCapture(const std::exception_ptr& error);
    void endPhoneCapture();
    void handlePhoto(const UUID& captureID, const PeerLinkBytes& data);
    void finishCapture(const UUID& captureID, std::optional<RemoteCameraCapturedPhoto> photo, std::exception_ptr error);
    void publishStillIntoPreview(const PeerLinkBytes& jpeg, const SharedImageBitmap& image);
    NormalizedCropRegion resolveCaptureMarquee(const RemoteCameraCaptureRequest& request);

    // Live preview (remote_camera_session_preview.cpp).
    void ensurePreviewConsumer();
    void sendPreviewIfConnected(const RemotePreviewFrame& frame);
    void recordPreviewSend(const PeerLinkBytes& jpeg);
    void recordPreviewReceive(const PeerLinkBytes& jpeg);
    void decodePreviewOffMain(const RemotePreviewFrame& frame, std::int64_t generation);
    void drainPreviewDecode();
    void finishPreviewDecode(std::uint64_t frameID, std::int64_t generation, std::size_t bytes,
                             SharedImageBitmap image);
    void clearPreview();
    double recordFPS(std::vector<std::chrono::system_clock::time_point>& times);
    void recordPreviewWindow(std::int64_t payloadBytes);
    void logPreviewMetrics(const char* direction);

    // Published.
    State m_state;
    std::vector<RemoteCameraDiscoveredPeer> m_discoveredPeers;
    std::optional<RemoteCameraDiscoveredPeer> m_connectedPeer;
    std::optional<RemoteCameraDiscoveredPeer> m_inboundInvitation;
    std::optional<std::string> m_pairingCode;
    std::optional<PeerLinkBytes> m_latestPreviewJPEG;
    SharedImageBitmap m_latestPreviewImage;
    RemoteCameraPermissionState m_permission = RemoteCameraPermissionState::notDetermined;
    std::optional<RemoteCameraCapabilities> m_capabilities;
    RemoteCameraFlashMode m_flashMode = RemoteCameraFlashMode::off;
    std::optional<RemoteCameraError> m_lastError;
    RemoteCameraDiagnostics m_diagnostics;
    std::optional<UUID> m_captureInFlight;
    std::string m_lastCaptureLabel;
    RemoteScannerGeometry m_scannerGeometry;
    bool m_lastCaptureMarqueeCropped = false;
    std::optional<std::uint64_t> m_lastCaptureGeometryRevision;
    std::shared_ptr<CatalogPeerEventHandling> m_catalogHandler;
    std::shared_ptr<LocalCollectionPeerEventHandling> m_collectionHandler;

    // Fixed.
    RemoteCameraRole m_role;
    std::string m_displayName;
    std::unique_ptr<RemoteCameraTransport> m_transport;
    std::unique_ptr<RemoteCameraTrustedPeersStore> m_trustedPeers;
    RemoteCameraCaptureProvider* m_captureProvider;
    SerialExecutor& m_executor;
    FeedbackTimerSource& m_timers;
    std::unique_ptr<RemoteCameraLocalNetworkMonitor> m_localNetworkMonitor;
    AppLogger m_log{AppLogCategory::network};
    // Checked by every task and callback that may outlive the session.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    // Internal.
    bool m_eventLoopStarted = false;
    bool m_previewConsumerStarted = false;
    std::unordered_map<UUID, CaptureWaiter> m_captureWaiters;
    bool m_helloSent = false;
    std::vector<std::pair<std::chrono::system_clock::time_point, std::int64_t>> m_previewBytesWindow;
    std::optional<std::chrono::system_clock::time_point> m_lastPreviewAt;
    std::optional<std::chrono::steady_clock::time_point> m_captureStartedAt;
    std::int64_t m_previewGeneration = 0;
    std::int64_t m_lastLoggedPeerCount = 0;
    std::optional<RemoteCameraPeerID> m_outgoingInvitationPeerID;
    std::unique_ptr<FeedbackTimerSource::Timer> m_invitationExpiry;
    std::unique_ptr<FeedbackTimerSource::Timer> m_discoveryLogQuiet;
    std::set<std::string> m_connectedIdentities;
    std::vector<std::chrono::system_clock::time_point> m_generatedFrameTimes;
    std::vector<std::chrono::system_clock::time_point> m_sentFrameTimes;
    std::vector<std::chrono::system_clock::time_point> m_receivedFrameTimes;
    std::vector<std::chrono::system_clock::time_point> m_decodedFrameTimes;
    std::int64_t m_previewPayloadTotal = 0;
    std::int64_t m_previewPayloadSamples = 0;
    bool m_transportRunning = false;
    std::unordered_map<UUID, std::string> m_captureLabels;
    bool m_decodeBusy = false;
    struct QueuedPreview {
        PeerLinkBytes jpeg;
        std::int64_t generation = 0;
        std::uint64_t frameID = 0;
    };
    std::optional<QueuedPreview> m_queuedPreview;
    std::unique_ptr<PreviewDecoder> m_previewDecoder;
    std::optional<std::chrono::steady_clock::time_point> m_phoneCaptureStartedAt;
    ObservedFields m_observed;
};

} // namespace tessavane
