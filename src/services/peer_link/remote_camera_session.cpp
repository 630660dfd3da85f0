/*
 * Drives the session's life from start to stop: it starts discovery for the role, resumes it after
 * a network change or a lost link, and clears the state of an ended connection. Transport events
 * enter through the consumer set up in ensureEventLoop, and network reports enter through the
 * monitor callbacks set in the constructor. Both check the shared m_alive flag before touching the
 * session. Methods change published values first and the outermost call then notifies observers,
 * so one report leads to one notification rather than one for each field.
 */
#include "services/peer_link/remote_camera_session.h"

#include "foundation/concurrency/serial_executor.h"
#include "models/scanning/card_scan_frame_geometry.h"
#include "services/peer_link/catalog_peer_event_handling.h"
#include "services/peer_link/local_collection_peer_event_handling.h"
#include "services/peer_link/remote_camera_capture_provider.h"
#include "services/peer_link/remote_camera_event_stream.h"
#include "services/peer_link/remote_camera_preview_decoder.h"
#include "services/peer_link/remote_camera_traces.h"
#include "services/peer_link/remote_camera_transport.h"
#include "services/peer_link/remote_camera_trusted_peers_store.h"

namespace tessavane {
namespace {

// Gives m_scannerGeometry a usable region from construction on, taken from the standard frame for
// 63 by 88.
RemoteScannerGeometry startingGeometry()
{
    const auto region = CardScanFrameGeometry::standard({63, 88});
    return RemoteScannerGeometry::initial(0, 0, 1, {region.x, region.y, region.width, region.height});
}

// States from which start may begin discovery anew. The two camera states are also link states in
// isConnected, so a caller that must not disturb a link has to ask isConnected first, as
// startDiscoveryIfIdle does.
bool isResting(RemoteCameraConnectionState::Case state)
{
    using Case = RemoteCameraConnectionState::Case;
    return state == Case::idle || state == Case::cameraPermissionRequired ||
           state == Case::localNetworkPermissionRequired || state == Case::cameraUnavailable ||
           state == Case::disconnected || state == Case::incompatible || state == Case::error;
}

} // namespace

// Only stores the parts and hooks up the monitor; discovery waits for start. The capture provider
// may be null and is not owned, so it must outlive the session.
RemoteCameraSession::RemoteCameraSession(RemoteCameraRole role, std::unique_ptr<RemoteCameraTransport> transport,
                                         std::string displayName, RemoteCameraCaptureProvider* captureProvider,
                                         std::unique_ptr<RemoteCameraTrustedPeersStore> trustedPeers,
                                         Environment environment)
    : m_scannerGeometry(startingGeometry())
    , m_role(role)
    , m_displayName(std::move(displayName))
    , m_transport(std::move(transport))
    , m_trustedPeers(std::move(trustedPeers))
    , m_captureProvider(captureProvider)
    , m_executor(environment.executor)
    , m_timers(environment.timers)
    , m_localNetworkMonitor(std::move(environment.localNetworkMonitor))
    , m_previewDecoder(std::make_unique<PreviewDecoder>())
{
    if (m_localNetworkMonitor) {
        // A callback may run after the session is gone. The weak pointer then fails to lock, and
        // after a mere stop the flag reads false, so this is used only while both checks pass.
        std::weak_ptr<bool> alive = m_alive;
        m_localNetworkMonitor->onChange = [this, alive](RemoteCameraLocalNetworkAccess access,
                                                        RemoteCameraBrowserEngineState engine,
                                                        std::optional<std::string> errorText) {
            if (const auto living = alive.lock(); living && *living) {
                // The probe handler changes values without notifying, so the callback does it once
                // afterwards.
                applyLocalNetworkProbe(access, engine, std::move(errorText));
                notifyObservers();
            }
        };
        m_localNetworkMonitor->onWifiPathRecovered = [this, alive] {
            if (const auto living = alive.lock(); living && *living) {
                m_log.info("remote_camera_wifi_path_recovered");
                restartDiscoveryAfterNetworkRecovery();
                notifyObservers();
            }
        };
    }
}

RemoteCameraSession::~RemoteCameraSession()
{
    stop();
}

void RemoteCameraSession::stop()
{
    // A second call ends here, which lets the destructor run safely after an explicit stop.
    if (!*m_alive) {
        return;
    }
    *m_alive = false;
    // The flag is already false at this point, so guarded callbacks set off by the teardown below
    // do nothing.
    m_invitationExpiry.reset();
    if (m_localNetworkMonitor) {
        m_localNetworkMonitor->stop();
    }
    m_previewDecoder->stop();
    if (auto* tls = m_transport.get()) {
        tls->disconnect();
    }
    m_transport->events().close();
}

int RemoteCameraSession::addObserver(std::function<void()> observer)
{
    return m_observed.addObserver(std::move(observer));
}

void RemoteCameraSession::removeObserver(int token)
{
    m_observed.removeObserver(token);
}

void RemoteCameraSession::setCatalogHandler(std::shared_ptr<CatalogPeerEventHandling> handler)
{
    m_catalogHandler = std::move(handler);
}

void RemoteCameraSession::setCollectionHandler(std::shared_ptr<LocalCollectionPeerEventHandling> handler)
{
    m_collectionHandler = std::move(handler);
}

std::string RemoteCameraSession::roleText() const
{
    return std::string(remoteCameraRoleNames.toString(m_role));
}

// The state alone does not prove a link: a phone without camera permission may be in
// cameraPermissionRequired with nobody connected. A remembered peer and an active peer in the
// transport are therefore needed too.
bool RemoteCameraSession::isConnected() const
{
    using Case = StateCase;
    const auto value = m_state.value;
    const bool linkState = value == Case::connected || value == Case::ready || value == Case::capturing ||
                           value == Case::transferring || value == Case::cameraPermissionRequired ||
                           value == Case::cameraUnavailable;
    return linkState && m_connectedPeer.has_value() && m_transport->hasActivePeer();
}

void RemoteCameraSession::startMonitor()
{
    if (m_localNetworkMonitor) {
        m_localNetworkMonitor->start();
    }
}

// Begins discovery unless it is already running. enableCamera matters only to the advertising
// role; the browsing role ignores it.
void RemoteCameraSession::start(bool enableCamera)
{
    // After stop the flag is false, so a later start does no more than notify.
    if (!*m_alive || shouldKeepExistingDiscovery(enableCamera)) {
        notifyObservers();
        return;
    }
    m_transportRunning = true;
    // assign deduces one type from both arguments, so the empty optional must name its type; a
    // bare nullopt would not compile.
    assign(m_lastError, std::optional<RemoteCameraError>{});
    // The consumer is attached before the transport starts, so that the first events already have
    // a receiver.
    ensureEventLoop();
    if (m_role == RemoteCameraRole::iPhoneAdvertiser) {
        setState(StateCase::advertising);
        m_diagnostics.isBrowsing = false;
        m_diagnostics.engineState = RemoteCameraBrowserEngineState::advertising;
        m_diagnostics.serviceType = "qvd-rcam";
        m_diagnostics.bonjourService = "_qvd-rcam._tcp";
        m_diagnostics.lastLifecycleEvent = RemoteCameraLifecycleEvent::advertisingRequested;
        // Records that advertising was wanted. The resume and recovery paths read it to decide
        // whether to advertise again.
        m_diagnostics.advertisingRequested = true;
        m_transport->startAdvertising(m_displayName);
        m_diagnostics.advertiserInitialized = true;
        m_diagnostics.lastLifecycleEvent = RemoteCameraLifecycleEvent::advertiserInitialized;
        // This is the access last reported by the monitor. Advertising has been requested from the
        // transport either way, but under a denial the state must say so: applyLocalNetworkProbe
        // looks for that state when access is later allowed, and restarts discovery from it.
        const bool denied = m_diagnostics.localNetwork == RemoteCameraLocalNetworkAccess::denied;
        m_diagnostics.isAdvertising = !denied;
        if (denied) {
            m_diagnostics.lastLifecycleEvent = RemoteCameraLifecycleEvent::localNetworkUnavailable;
            setState(StateCase::localNetworkPermissionRequired);
        } else {
            m_diagnostics.lastLifecycleEvent = RemoteCameraLifecycleEvent::advertisingActive;
        }
        startMonitor();
        publishDiagnostics();
        m_log.info("remote_camera_advertise_start service=qvd-rcam");
        if (enableCamera) {
            startPhoneCamera();
        }
    } else {
        setState(StateCase::browsing);
        m_diagnostics.isBrowsing = true;
        m_diagnostics.isAdvertising = false;
        m_diagnostics.engineState = RemoteCameraBrowserEngineState::browsing;
        m_diagnostics.serviceType = "qvd-rcam";
        m_diagnostics.bonjourService = "_qvd-rcam._tcp";
        RemoteCameraTrace::event("discoveryStarted");
        m_transport->startBrowsing();
        startMonitor();
        publishDiagnostics();
        m_log.info("remote_camera_browse_start");
    }
    notifyObservers();
}

// Tells start whether to leave running discovery alone. It also has a side effect: an advertiser
// that is already advertising and gets start(true) has its camera started here, without its
// advertising being restarted.
bool RemoteCameraSession::shouldKeepExistingDiscovery(bool enableCamera)
{
    if (isResting(m_state.value) || !m_eventLoopStarted) {
        return false;
    }
    if (!enableCamera || m_role == RemoteCameraRole::macBrowser) {
        return true;
    }
    startPhoneCamera();
    return true;
}

void RemoteCameraSession::ensureEventLoop()
{
    // Keeps repeated starts and restarts from attaching a second consumer to the same event
    // stream.
    if (m_eventLoopStarted) {
        return;
    }
    m_eventLoopStarted = true;
    std::weak_ptr<bool> alive = m_alive;
    m_transport->events().consume([this, alive](RemoteCameraTransportEvent& event) {
        if (const auto living = alive.lock(); living && *living) {
            handle(event);
        }
    });
}

void RemoteCameraSession::restartDiscovery()
{
    // A link or an invitation in either direction is left undisturbed, since a restart resets the
    // state and, when browsing, empties the peer list.
    if (isConnected() || m_outgoingInvitationPeerID || m_inboundInvitation) {
        return;
    }
    // Before the first start there is nothing to restart, so the full start runs, without the
    // camera.
    if (m_eventLoopStarted) {
        restartDiscoveryAfterNetworkRecovery();
        notifyObservers();
    } else {
        start(false);
    }
}

// Unlike restartDiscovery, this leaves discovery that is already under way as it is and acts only
// from a resting state.
void RemoteCameraSession::startDiscoveryIfIdle()
{
    if (isConnected() || m_outgoingInvitationPeerID || m_inboundInvitation) {
        return;
    }
    if (isResting(m_state.value)) {
        start(false);
    }
}

// Callers must notify observers themselves. The advertising role goes back on air only if
// advertising was requested before.
void RemoteCameraSession::restartDiscoveryAfterNetworkRecovery()
{
    if (isConnected() || m_outgoingInvitationPeerID || m_inboundInvitation) {
        return;
    }
    ensureEventLoop();
    if (m_role == RemoteCameraRole::iPhoneAdvertiser) {
        if (m_diagnostics.advertisingRequested) {
            resumeAdvertisingAfterDisconnect();
            m_log.info("remote_camera_advertise_restarted");
        } else {
            setState(StateCase::advertising);
        }
        return;
    }
    setState(StateCase::browsing);
    // Only the denial is outdated by the recovery; an error of another kind stays published.
    if (m_lastError && m_lastError->kind() == RemoteCameraError::Kind::localNetworkDenied) {
        assign(m_lastError, std::optional<RemoteCameraError>{});
    }
    m_diagnostics.isBrowsing = true;
    m_diagnostics.isAdvertising = false;
    m_diagnostics.engineState = RemoteCameraBrowserEngineState::browsing;
    // Peers from the earlier browse are dropped so that vanished ones do not linger, and the
    // logged count starts again with the list.
    assign(m_discoveredPeers, std::vector<RemoteCameraDiscoveredPeer>{});
    m_lastLoggedPeerCount = 0;
    m_transport->startBrowsing();
    m_log.info("remote_camera_browse_restarted");
    markChanged();
}

// Applies one monitor report. Denial stops advertising and is published as state and error.
// Allowed access restarts discovery if the state was waiting for permission, or if the engine has
// just become ready after waiting or failing.
void RemoteCameraSession::applyLocalNetworkProbe(RemoteCameraLocalNetworkAccess access,
                                                 RemoteCameraBrowserEngineState engine,
                                                 std::optional<std::string> errorText)
{
    using Engine = RemoteCameraBrowserEngineState;
    // Both old values are saved before being overwritten, because the branches below act on
    // changes rather than on the current values alone.
    const auto previousAccess = m_diagnostics.localNetwork;
    const auto previousEngine = m_diagnostics.engineState;
    m_diagnostics.localNetwork = access;
    // Other engine values leave the stored one alone, such as the browsing or advertising set by
    // start.
    if (engine == Engine::waiting || engine == Engine::ready || engine == Engine::failed) {
        m_diagnostics.engineState = engine;
    }
    if (errorText) {
        m_diagnostics.lastDiscoveryError = errorText;
    }
    if (access == RemoteCameraLocalNetworkAccess::denied) {
        setState(StateCase::localNetworkPermissionRequired);
        assign(m_lastError, std::optional<RemoteCameraError>(RemoteCameraError::Kind::localNetworkDenied));
        m_diagnostics.isAdvertising = false;
        m_diagnostics.lastLifecycleEvent = RemoteCameraLifecycleEvent::localNetworkUnavailable;
        if (m_role == RemoteCameraRole::iPhoneAdvertiser) {
            // advertisingRequested stays set, so advertising can resume once access is allowed.
            m_transport->stopAdvertising();
            m_diagnostics.advertiserInitialized = false;
        }
        // Only the change into denial is logged; repeated denied reports add no lines.
        if (previousAccess != RemoteCameraLocalNetworkAccess::denied) {
            m_log.error("remote_camera_local_network_denied engine=" +
                        std::string(remoteCameraBrowserEngineStateNames.toString(engine)) +
                        " detail=" + errorText.value_or("-"));
        }
    } else if (m_state.is(StateCase::localNetworkPermissionRequired) &&
               access == RemoteCameraLocalNetworkAccess::allowed) {
        // Cleared here because the restart below can return early, for example while an invitation
        // is open, and would then leave the old denial published.
        assign(m_lastError, std::optional<RemoteCameraError>{});
        restartDiscoveryAfterNetworkRecovery();
    } else if (engine == Engine::ready && !isConnected() && access == RemoteCameraLocalNetworkAccess::allowed &&
               (previousEngine == Engine::waiting || previousEngine == Engine::failed)) {
        // Going from waiting to ready restarts once. A further ready report finds the stored
        // engine state at ready or browsing, so it does not restart again.
        restartDiscoveryAfterNetworkRecovery();
    }
    publishDiagnostics();
}

void RemoteCameraSession::publishDiagnostics()
{
    m_diagnostics.peersFound = static_cast<std::int64_t>(m_discoveredPeers.size());
    m_diagnostics.serviceType = "qvd-rcam";
    m_diagnostics.bonjourService = "_qvd-rcam._tcp";
    if (m_role == RemoteCameraRole::iPhoneAdvertiser &&
        m_diagnostics.localNetwork == RemoteCameraLocalNetworkAccess::denied) {
        m_diagnostics.isAdvertising = false;
    }
    // Diagnostics fields are written in place rather than through assign, so no comparison notices
    // them and the change must be marked by hand.
    markChanged();
    RemoteCameraDiscoveryStatusStore::shared().setDiagnostics(m_diagnostics);
    RemoteCameraDiscoveryStatusStore::shared().setRole(m_role);
}

// Touches only the state and diagnostics; the transport, the last error and the publishing are
// left to the caller.
void RemoteCameraSession::markLocalNetworkUnavailable()
{
    setState(StateCase::localNetworkPermissionRequired);
    m_diagnostics.isAdvertising = false;
    m_diagnostics.advertiserInitialized = false;
    m_diagnostics.lastLifecycleEvent = RemoteCameraLifecycleEvent::localNetworkUnavailable;
}

// Puts each role back into discovery after a lost link. The browsing side keeps its discovered
// peers, unlike a restart after network recovery, which empties the list.
void RemoteCameraSession::resumeDiscoveryAfterIncidentalDisconnect()
{
    if (m_diagnostics.localNetwork == RemoteCameraLocalNetworkAccess::denied) {
        markLocalNetworkUnavailable();
        return;
    }
    if (m_role == RemoteCameraRole::iPhoneAdvertiser) {
        if (m_diagnostics.advertisingRequested) {
            resumeAdvertisingAfterDisconnect();
        } else {
            // Advertising was not requested, so the session rests here; this state lets a later
            // start go ahead.
            setState(StateCase::disconnected);
        }
        return;
    }
    setState(StateCase::browsing);
    // An error already held is kept, so the general disconnected error does not hide a more
    // specific cause.
    if (!m_lastError) {
        assign(m_lastError, std::optional<RemoteCameraError>(RemoteCameraError::Kind::disconnected));
    }
    m_diagnostics.isBrowsing = true;
    m_diagnostics.isAdvertising = false;
    m_diagnostics.engineState = RemoteCameraBrowserEngineState::browsing;
    m_transport->startBrowsing();
    startMonitor();
}

void RemoteCameraSession::resumeAdvertisingAfterDisconnect()
{
    // Checked here as well because the network recovery path calls this method without looking at
    // the access itself.
    if (m_diagnostics.localNetwork == RemoteCameraLocalNetworkAccess::denied) {
        markLocalNetworkUnavailable();
        return;
    }
    setState(StateCase::advertising);
    assign(m_lastError, std::optional<RemoteCameraError>{});
    m_transport->startAdvertising(m_displayName);
    m_diagnostics.advertiserInitialized = true;
    m_diagnostics.isAdvertising = true;
    m_diagnostics.lastLifecycleEvent = RemoteCameraLifecycleEvent::advertisingActive;
}

// Forgets what belongs to one connection, including an invitation in either direction. The state,
// the last error and the capture waiters are not touched: the caller chooses the next state, and
// failOpenCaptures answers the waiters.
void RemoteCameraSession::resetConnection()
{
    assign(m_connectedPeer, std::optional<RemoteCameraDiscoveredPeer>{});
    assign(m_inboundInvitation, std::optional<RemoteCameraDiscoveredPeer>{});
    assign(m_pairingCode, std::optional<std::string>{});
    clearPreview();
    m_helloSent = false;
    assign(m_captureInFlight, std::optional<UUID>{});
    m_outgoingInvitationPeerID.reset();
    m_invitationExpiry.reset();
    assign(m_capabilities, std::optional<RemoteCameraCapabilities>{});
}

void RemoteCameraSession::failOpenCaptures(const RemoteCameraError& error)
{
    // The waiters are moved out before any is called, because a waiter may start another capture
    // or come back here, and changing the map during the loop could invalidate the iteration.
    auto waiters = std::move(m_captureWaiters);
    // A moved-from map has unspecified contents, so it is emptied explicitly.
    m_captureWaiters.clear();
    assign(m_captureInFlight, std::optional<UUID>{});
    for (auto& [captureID, waiter] : waiters) {
        // Each waiter gets no photo and its own exception holding a copy of the error.
        waiter(std::nullopt, std::make_exception_ptr(error));
    }
}

void RemoteCameraSession::startPhoneCamera()
{
    if (!m_captureProvider) {
        return;
    }
    // The preview consumer is set up before the camera starts, so early frames find it in place.
    ensurePreviewConsumer();
    std::weak_ptr<bool> alive = m_alive;
    m_captureProvider->start([this, alive] {
        const auto living = alive.lock();
        if (!living || !*living) {
            return;
        }
        // Permission and capabilities are read inside the callback, because they may differ from
        // what held when the start was requested.
        const auto permission = m_captureProvider->permission();
        assign(m_permission, permission);
        assign(m_capabilities, std::optional(m_captureProvider->capabilities()));
        applyPermissionToState(permission);
        // isConnected depends on the state, so it is asked only after the permission has been
        // applied to it.
        if (isConnected()) {
            sendPhoneStatus();
        }
        notifyObservers();
    });
}

} // namespace tessavane
