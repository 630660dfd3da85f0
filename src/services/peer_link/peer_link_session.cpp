#include "services/peer_link/peer_link_session.h"

#include "foundation/concurrency/serial_executor.h"
#include "services/peer_link/catalog_peer_event_handling.h"
#include "services/peer_link/local_collection_peer_event_handling.h"
#include "services/peer_link/peer_link_capture_provider.h"
#include "services/peer_link/peer_link_event_stream.h"
#include "services/peer_link/peer_link_traces.h"
#include "services/peer_link/peer_link_transport.h"
#include "services/peer_link/peer_link_trusted_peers_store.h"

namespace tessavane {
namespace {

bool isResting(PeerLinkConnectionState::Case state)
{
    using Case = PeerLinkConnectionState::Case;
    return state == Case::idle || state == Case::cameraPermissionRequired ||
           state == Case::localNetworkPermissionRequired || state == Case::cameraUnavailable ||
           state == Case::disconnected || state == Case::incompatible || state == Case::error;
}

} // namespace

PeerLinkSession::PeerLinkSession(PeerLinkRole role, std::unique_ptr<PeerLinkTransport> transport,
                                 std::string displayName, PeerLinkCaptureProvider* captureProvider,
                                 std::unique_ptr<PeerLinkTrustedPeersStore> trustedPeers, Environment environment)
    : m_role(role)
    , m_displayName(std::move(displayName))
    , m_transport(std::move(transport))
    , m_trustedPeers(std::move(trustedPeers))
    , m_captureProvider(captureProvider)
    , m_executor(environment.executor)
    , m_timers(environment.timers)
    , m_localNetworkMonitor(std::move(environment.localNetworkMonitor))
    , m_camera({*this, *m_transport, captureProvider, environment.executor, m_observed, m_diagnostics, m_alive,
                m_displayName})
{
    if (m_localNetworkMonitor) {
        std::weak_ptr<bool> alive = m_alive;
        m_localNetworkMonitor->onChange = [this, alive](PeerLinkLocalNetworkAccess access,
                                                        PeerLinkBrowserEngineState engine,
                                                        std::optional<std::string> errorText) {
            if (const auto living = alive.lock(); living && *living) {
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

PeerLinkSession::~PeerLinkSession()
{
    stop();
}

void PeerLinkSession::stop()
{
    if (!*m_alive) {
        return;
    }
    *m_alive = false;
    m_invitationExpiry.reset();
    if (m_localNetworkMonitor) {
        m_localNetworkMonitor->stop();
    }
    m_camera.stop();
    if (auto* tls = m_transport.get()) {
        tls->disconnect();
    }
    m_transport->events().close();
}

int PeerLinkSession::addObserver(std::function<void()> observer)
{
    return m_observed.addObserver(std::move(observer));
}

void PeerLinkSession::removeObserver(int token)
{
    m_observed.removeObserver(token);
}

void PeerLinkSession::setCatalogHandler(std::shared_ptr<CatalogPeerEventHandling> handler)
{
    m_catalogHandler = std::move(handler);
}

void PeerLinkSession::setCollectionHandler(std::shared_ptr<LocalCollectionPeerEventHandling> handler)
{
    m_collectionHandler = std::move(handler);
}

std::string PeerLinkSession::roleText() const
{
    return std::string(peerLinkRoleLogName(m_role));
}

bool PeerLinkSession::isConnected() const
{
    using Case = StateCase;
    const auto value = m_state.value;
    const bool linkState = value == Case::connected || value == Case::ready || value == Case::capturing ||
                           value == Case::transferring || value == Case::cameraPermissionRequired ||
                           value == Case::cameraUnavailable;
    return linkState && m_connectedPeer.has_value() && m_transport->hasActivePeer();
}

bool PeerLinkSession::isLinkedToIncompatiblePeer() const
{
    return m_state.value == StateCase::incompatible && m_connectedPeer.has_value() && m_transport->hasActivePeer();
}

void PeerLinkSession::startMonitor()
{
    if (m_localNetworkMonitor) {
        m_localNetworkMonitor->start();
    }
}

void PeerLinkSession::start(bool enableCamera)
{
    if (!*m_alive || shouldKeepExistingDiscovery(enableCamera)) {
        notifyObservers();
        return;
    }
    assign(m_lastError, std::optional<PeerLinkError>{});
    ensureEventLoop();
    if (m_role == PeerLinkRole::phone) {
        setState(StateCase::advertising);
        m_diagnostics.isBrowsing = false;
        m_diagnostics.engineState = PeerLinkBrowserEngineState::advertising;
        m_diagnostics.serviceType = "qvd-rcam";
        m_diagnostics.discoveryService = "_qvd-rcam._tcp";
        m_diagnostics.lastLifecycleEvent = PeerLinkLifecycleEvent::advertisingRequested;
        m_diagnostics.advertisingRequested = true;
        m_transport->startAdvertising(m_displayName);
        m_diagnostics.advertiserInitialized = true;
        m_diagnostics.lastLifecycleEvent = PeerLinkLifecycleEvent::advertiserInitialized;
        const bool denied = m_diagnostics.localNetwork == PeerLinkLocalNetworkAccess::denied;
        m_diagnostics.isAdvertising = !denied;
        if (denied) {
            m_diagnostics.lastLifecycleEvent = PeerLinkLifecycleEvent::localNetworkUnavailable;
            setState(StateCase::localNetworkPermissionRequired);
        } else {
            m_diagnostics.lastLifecycleEvent = PeerLinkLifecycleEvent::advertisingActive;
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
        m_diagnostics.engineState = PeerLinkBrowserEngineState::browsing;
        m_diagnostics.serviceType = "qvd-rcam";
        m_diagnostics.discoveryService = "_qvd-rcam._tcp";
        PeerLinkTrace::event("discoveryStarted");
        m_transport->startBrowsing();
        startMonitor();
        publishDiagnostics();
        m_log.info("remote_camera_browse_start");
    }
    notifyObservers();
}

bool PeerLinkSession::shouldKeepExistingDiscovery(bool enableCamera)
{
    if (isResting(m_state.value) || !m_eventLoopStarted) {
        return false;
    }
    if (!enableCamera || m_role == PeerLinkRole::desktop) {
        return true;
    }
    startPhoneCamera();
    return true;
}

void PeerLinkSession::ensureEventLoop()
{
    if (m_eventLoopStarted) {
        return;
    }
    m_eventLoopStarted = true;
    std::weak_ptr<bool> alive = m_alive;
    m_transport->events().consume([this, alive](PeerLinkTransportEvent& event) {
        if (const auto living = alive.lock(); living && *living) {
            handle(event);
        }
    });
}

void PeerLinkSession::restartDiscovery()
{
    if (isConnected() || isLinkedToIncompatiblePeer() || m_outgoingInvitationPeerID || m_inboundInvitation) {
        return;
    }
    if (m_eventLoopStarted) {
        restartDiscoveryAfterNetworkRecovery();
        notifyObservers();
    } else {
        start(false);
    }
}

void PeerLinkSession::startDiscoveryIfIdle()
{
    if (isConnected() || isLinkedToIncompatiblePeer() || m_outgoingInvitationPeerID || m_inboundInvitation) {
        return;
    }
    if (isResting(m_state.value)) {
        start(false);
    }
}

void PeerLinkSession::restartDiscoveryAfterNetworkRecovery()
{
    if (isConnected() || isLinkedToIncompatiblePeer() || m_outgoingInvitationPeerID || m_inboundInvitation) {
        return;
    }
    ensureEventLoop();
    if (m_role == PeerLinkRole::phone) {
        if (m_diagnostics.advertisingRequested) {
            resumeAdvertisingAfterDisconnect();
            m_log.info("remote_camera_advertise_restarted");
        } else {
            setState(StateCase::advertising);
        }
        return;
    }
    setState(StateCase::browsing);
    if (m_lastError && m_lastError->kind() == PeerLinkError::Kind::localNetworkDenied) {
        assign(m_lastError, std::optional<PeerLinkError>{});
    }
    m_diagnostics.isBrowsing = true;
    m_diagnostics.isAdvertising = false;
    m_diagnostics.engineState = PeerLinkBrowserEngineState::browsing;
    assign(m_discoveredPeers, std::vector<PeerLinkDiscoveredPeer>{});
    m_lastLoggedPeerCount = 0;
    m_transport->startBrowsing();
    m_log.info("remote_camera_browse_restarted");
    markChanged();
}

void PeerLinkSession::applyLocalNetworkProbe(PeerLinkLocalNetworkAccess access, PeerLinkBrowserEngineState engine,
                                             std::optional<std::string> errorText)
{
    using Engine = PeerLinkBrowserEngineState;
    const auto previousAccess = m_diagnostics.localNetwork;
    const auto previousEngine = m_diagnostics.engineState;
    m_diagnostics.localNetwork = access;
    if (engine == Engine::waiting || engine == Engine::ready || engine == Engine::failed) {
        m_diagnostics.engineState = engine;
    }
    if (errorText) {
        m_diagnostics.lastDiscoveryError = errorText;
    }
    if (access == PeerLinkLocalNetworkAccess::denied) {
        setState(StateCase::localNetworkPermissionRequired);
        assign(m_lastError, std::optional<PeerLinkError>(PeerLinkError::Kind::localNetworkDenied));
        m_diagnostics.isAdvertising = false;
        m_diagnostics.lastLifecycleEvent = PeerLinkLifecycleEvent::localNetworkUnavailable;
        if (m_role == PeerLinkRole::phone) {
            m_transport->stopAdvertising();
            m_diagnostics.advertiserInitialized = false;
        }
        if (previousAccess != PeerLinkLocalNetworkAccess::denied) {
            m_log.error("remote_camera_local_network_denied engine=" +
                        std::string(peerLinkBrowserEngineStateNames.toString(engine)) +
                        " detail=" + errorText.value_or("-"));
        }
    } else if (m_state.is(StateCase::localNetworkPermissionRequired) && access == PeerLinkLocalNetworkAccess::allowed) {
        assign(m_lastError, std::optional<PeerLinkError>{});
        restartDiscoveryAfterNetworkRecovery();
    } else if (engine == Engine::ready && !isConnected() && access == PeerLinkLocalNetworkAccess::allowed &&
               (previousEngine == Engine::waiting || previousEngine == Engine::failed)) {
        restartDiscoveryAfterNetworkRecovery();
    }
    publishDiagnostics();
}

void PeerLinkSession::publishDiagnostics()
{
    m_diagnostics.peersFound = static_cast<std::int64_t>(m_discoveredPeers.size());
    m_diagnostics.serviceType = "qvd-rcam";
    m_diagnostics.discoveryService = "_qvd-rcam._tcp";
    if (m_role == PeerLinkRole::phone && m_diagnostics.localNetwork == PeerLinkLocalNetworkAccess::denied) {
        m_diagnostics.isAdvertising = false;
    }
    markChanged();
    PeerLinkDiscoveryStatusStore::shared().setDiagnostics(m_diagnostics);
    PeerLinkDiscoveryStatusStore::shared().setRole(m_role);
}

void PeerLinkSession::markLocalNetworkUnavailable()
{
    setState(StateCase::localNetworkPermissionRequired);
    m_diagnostics.isAdvertising = false;
    m_diagnostics.advertiserInitialized = false;
    m_diagnostics.lastLifecycleEvent = PeerLinkLifecycleEvent::localNetworkUnavailable;
}

void PeerLinkSession::resumeDiscoveryAfterIncidentalDisconnect()
{
    if (m_diagnostics.localNetwork == PeerLinkLocalNetworkAccess::denied) {
        markLocalNetworkUnavailable();
        return;
    }
    if (m_role == PeerLinkRole::phone) {
        if (m_diagnostics.advertisingRequested) {
            resumeAdvertisingAfterDisconnect();
        } else {
            setState(StateCase::disconnected);
        }
        return;
    }
    setState(StateCase::browsing);
    if (!m_lastError) {
        assign(m_lastError, std::optional<PeerLinkError>(PeerLinkError::Kind::disconnected));
    }
    m_diagnostics.isBrowsing = true;
    m_diagnostics.isAdvertising = false;
    m_diagnostics.engineState = PeerLinkBrowserEngineState::browsing;
    m_transport->startBrowsing();
    startMonitor();
}

void PeerLinkSession::resumeAdvertisingAfterDisconnect()
{
    if (m_diagnostics.localNetwork == PeerLinkLocalNetworkAccess::denied) {
        markLocalNetworkUnavailable();
        return;
    }
    setState(StateCase::advertising);
    assign(m_lastError, std::optional<PeerLinkError>{});
    m_transport->startAdvertising(m_displayName);
    m_diagnostics.advertiserInitialized = true;
    m_diagnostics.isAdvertising = true;
    m_diagnostics.lastLifecycleEvent = PeerLinkLifecycleEvent::advertisingActive;
}

void PeerLinkSession::resetConnection()
{
    assign(m_connectedPeer, std::optional<PeerLinkDiscoveredPeer>{});
    assign(m_inboundInvitation, std::optional<PeerLinkDiscoveredPeer>{});
    assign(m_pairingCode, std::optional<std::string>{});
    m_camera.clearPreview();
    m_helloSent = false;
    m_camera.clearCaptureInFlight();
    m_outgoingInvitationPeerID.reset();
    m_invitationExpiry.reset();
    assign(m_capabilities, std::optional<PeerLinkCapabilities>{});
}

void PeerLinkSession::startPhoneCamera()
{
    if (!m_captureProvider) {
        return;
    }
    m_camera.ensurePreviewConsumer();
    std::weak_ptr<bool> alive = m_alive;
    m_captureProvider->start([this, alive] {
        const auto living = alive.lock();
        if (!living || !*living) {
            return;
        }
        const auto permission = m_captureProvider->permission();
        assign(m_permission, permission);
        assign(m_capabilities, std::optional(m_captureProvider->capabilities()));
        applyPermissionToState(permission);
        if (isConnected()) {
            sendPhoneStatus();
        }
        notifyObservers();
    });
}

} // namespace tessavane
