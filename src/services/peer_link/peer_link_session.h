#pragma once

#include "foundation/logging/app_logger.h"
#include "foundation/time/timer_source.h"
#include "models/peer_link/peer_link_diagnostics.h"
#include "models/peer_link/peer_link_envelope.h"
#include "models/peer_link/peer_link_records.h"
#include "models/peer_link/peer_link_transport_event.h"
#include "services/images/codec/image_bitmap.h"
#include "services/peer_link/observed_fields.h"
#include "services/peer_link/peer_link_local_network.h"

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
class PeerLinkCaptureProvider;
class PeerLinkTransport;
class PeerLinkTrustedPeersStore;
class SerialExecutor;

// The one object through which the application uses the phone link, in either role: it drives discovery, pairing
// and trust, takes the transport's events one at a time, acts on camera control messages and hands catalog and
// collection traffic to their handlers. Everything runs on its executor; observers hear of changes to the values it
// publishes.
class PeerLinkSession {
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

    // Published values.
    bool isConnected() const;
    const State& state() const { return m_state; }
    const std::vector<PeerLinkDiscoveredPeer>& discoveredPeers() const { return m_discoveredPeers; }
    const std::optional<PeerLinkDiscoveredPeer>& connectedPeer() const { return m_connectedPeer; }
    const std::optional<PeerLinkDiscoveredPeer>& inboundInvitation() const { return m_inboundInvitation; }
    // The six digits to compare with the other device while a pairing waits for this side's user.
    const std::optional<std::string>& pairingCode() const { return m_pairingCode; }
    const std::optional<PeerLinkBytes>& latestPreviewJPEG() const { return m_latestPreviewJPEG; }
    const SharedImageBitmap& latestPreviewImage() const { return m_latestPreviewImage; }
    PeerLinkPermissionState permission() const { return m_permission; }
    const std::optional<PeerLinkCapabilities>& capabilities() const { return m_capabilities; }
    PeerLinkFlashMode flashMode() const { return m_flashMode; }
    const std::optional<PeerLinkError>& lastError() const { return m_lastError; }
    const PeerLinkDiagnostics& diagnostics() const { return m_diagnostics; }
    const std::optional<UUID>& captureInFlight() const { return m_captureInFlight; }
    const std::string& lastCaptureLabel() const { return m_lastCaptureLabel; }
    const RemoteScannerGeometry& scannerGeometry() const { return m_scannerGeometry; }
    bool lastCaptureMarqueeCropped() const { return m_lastCaptureMarqueeCropped; }
    const std::optional<std::uint64_t>& lastCaptureGeometryRevision() const { return m_lastCaptureGeometryRevision; }
    PeerLinkRole role() const { return m_role; }
    // When the last live preview frame was handled; none before the first.
    const std::optional<std::chrono::system_clock::time_point>& lastPreviewAt() const { return m_lastPreviewAt; }
    const std::string& displayName() const { return m_displayName; }
    PeerLinkTransport& transport() { return *m_transport; }
    PeerLinkTrustedPeersStore& trustedPeers() { return *m_trustedPeers; }

    void setCatalogHandler(std::shared_ptr<CatalogPeerEventHandling> handler);
    void setCollectionHandler(std::shared_ptr<LocalCollectionPeerEventHandling> handler);
    const std::shared_ptr<CatalogPeerEventHandling>& catalogHandler() const { return m_catalogHandler; }
    const std::shared_ptr<LocalCollectionPeerEventHandling>& collectionHandler() const { return m_collectionHandler; }

    // Called after any published value changed, on the executor; returns a token for removeObserver.
    int addObserver(std::function<void()> observer);
    void removeObserver(int token);

    // Exposed for the event loop and tests: one transport event or camera control message.
    void handle(PeerLinkTransportEvent& event);
    void handle(const PeerLinkEnvelope& envelope);

    // The wire code sent for a link error.
    static PeerLinkErrorCode mapToCode(const PeerLinkError& error);

private:
    struct PreviewDecoder;
    using CaptureWaiter = std::function<void(std::optional<PeerLinkCapturedPhoto>, std::exception_ptr)>;

    // Lifecycle (remote_camera_session.cpp).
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
    void failOpenCaptures(const PeerLinkError& error);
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
    void rememberConnectedIdentity(const PeerLinkDiscoveredPeer& peer);
    void revokeDurablePairedTrust();
    void handleDisconnect();
    void expireInvitation();
    // The invited phone, or the network, answered the invitation with an end: it ends now, discovery goes on.
    void endRefusedInvitation();
    // Forgets this side's invitation and the pairing it may be showing.
    void clearOutgoingInvitation();

    // Dispatch (remote_camera_session_dispatch.cpp).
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

    // Still capture (remote_camera_session_capture.cpp).
    void fulfillCapture(const PeerLinkCaptureRequest& request);
    void failCapture(const std::exception_ptr& error);
    void endPhoneCapture();
    void handlePhoto(const UUID& captureID, const PeerLinkBytes& data);
    void finishCapture(const UUID& captureID, std::optional<PeerLinkCapturedPhoto> photo, std::exception_ptr error);
    void publishStillIntoPreview(const PeerLinkBytes& jpeg, const SharedImageBitmap& image);
    NormalizedCropRegion resolveCaptureMarquee(const PeerLinkCaptureRequest& request);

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
    std::vector<PeerLinkDiscoveredPeer> m_discoveredPeers;
    std::optional<PeerLinkDiscoveredPeer> m_connectedPeer;
    std::optional<PeerLinkDiscoveredPeer> m_inboundInvitation;
    std::optional<std::string> m_pairingCode;
    std::optional<PeerLinkBytes> m_latestPreviewJPEG;
    SharedImageBitmap m_latestPreviewImage;
    PeerLinkPermissionState m_permission = PeerLinkPermissionState::notDetermined;
    std::optional<PeerLinkCapabilities> m_capabilities;
    PeerLinkFlashMode m_flashMode = PeerLinkFlashMode::off;
    std::optional<PeerLinkError> m_lastError;
    PeerLinkDiagnostics m_diagnostics;
    std::optional<UUID> m_captureInFlight;
    std::string m_lastCaptureLabel;
    RemoteScannerGeometry m_scannerGeometry;
    bool m_lastCaptureMarqueeCropped = false;
    std::optional<std::uint64_t> m_lastCaptureGeometryRevision;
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
    bool m_previewConsumerStarted = false;
    std::unordered_map<UUID, CaptureWaiter> m_captureWaiters;
    bool m_helloSent = false;
    std::vector<std::pair<std::chrono::system_clock::time_point, std::int64_t>> m_previewBytesWindow;
    std::optional<std::chrono::system_clock::time_point> m_lastPreviewAt;
    std::optional<std::chrono::steady_clock::time_point> m_captureStartedAt;
    std::int64_t m_previewGeneration = 0;
    std::int64_t m_lastLoggedPeerCount = 0;
    std::optional<PeerLinkPeerID> m_outgoingInvitationPeerID;
    std::unique_ptr<TimerSource::Timer> m_invitationExpiry;
    std::unique_ptr<TimerSource::Timer> m_discoveryLogQuiet;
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
