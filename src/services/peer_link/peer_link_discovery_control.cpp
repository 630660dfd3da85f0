#include "services/peer_link/peer_link_discovery_control.h"

#include "services/peer_link/peer_link_camera_link.h"
#include "services/peer_link/peer_link_event_stream.h"
#include "services/peer_link/peer_link_session_state.h"
#include "services/peer_link/peer_link_traces.h"
#include "services/peer_link/peer_link_transport.h"

#include <algorithm>

namespace tessavane {

using StateCase = PeerLinkConnectionState::Case;

PeerLinkDiscoveryControl::PeerLinkDiscoveryControl(Parts parts)
    : m_parts(std::move(parts))
{
    auto& monitor = m_parts.localNetworkMonitor;
    if (!monitor) {
        return;
    }
    std::weak_ptr<bool> alive = m_parts.alive;
    monitor->onChange = [this, alive](PeerLinkLocalNetworkAccess access, PeerLinkBrowserEngineState engine,
                                      std::optional<std::string> errorText) {
        if (const auto living = alive.lock(); living && *living) {
            applyLocalNetworkProbe(access, engine, std::move(errorText));
            m_parts.state.notifyObservers();
        }
    };
    monitor->onWifiPathRecovered = [this, alive] {
        if (const auto living = alive.lock(); living && *living) {
            m_log.info("remote_camera_wifi_path_recovered");
            restartDiscoveryAfterNetworkRecovery();
            m_parts.state.notifyObservers();
        }
    };
}

void PeerLinkDiscoveryControl::startMonitor()
{
    if (m_parts.localNetworkMonitor) {
        m_parts.localNetworkMonitor->start();
    }
}

void PeerLinkDiscoveryControl::stopMonitor()
{
    if (m_parts.localNetworkMonitor) {
        m_parts.localNetworkMonitor->stop();
    }
}

void PeerLinkDiscoveryControl::ensureEventLoop()
{
    if (m_eventLoopStarted) {
        return;
    }
    m_eventLoopStarted = true;
    std::weak_ptr<bool> alive = m_parts.alive;
    m_parts.transport.events().consume([this, alive](PeerLinkTransportEvent& event) {
        if (const auto living = alive.lock(); living && *living) {
            m_parts.dispatch(event);
        }
    });
}

bool PeerLinkDiscoveryControl::isBusyWithPeer() const
{
    const auto& state = m_parts.state;
    return state.isConnected() || state.isLinkedToIncompatiblePeer() || m_events.hasOutgoingInvitation() ||
           state.inboundInvitation();
}

bool PeerLinkDiscoveryControl::shouldKeepExistingDiscovery(bool enableCamera)
{
    if (m_parts.state.isResting() || !m_eventLoopStarted) {
        return false;
    }
    if (!enableCamera || !m_parts.state.isPhone()) {
        return true;
    }
    m_parts.cameraLink.startPhoneCamera();
    return true;
}

void PeerLinkDiscoveryControl::start(bool enableCamera)
{
    if (*m_parts.alive && !shouldKeepExistingDiscovery(enableCamera)) {
        beginDiscovery(enableCamera);
    }
    m_parts.state.notifyObservers();
}

void PeerLinkDiscoveryControl::beginDiscovery(bool enableCamera)
{
    auto& state = m_parts.state;
    auto& diagnostics = state.diagnostics();
    state.setLastError(std::nullopt);
    ensureEventLoop();
    if (state.isPhone()) {
        state.setState(StateCase::advertising);
        diagnostics.isBrowsing = false;
        diagnostics.engineState = PeerLinkBrowserEngineState::advertising;
        diagnostics.serviceType = "qvd-rcam";
        diagnostics.discoveryService = "_qvd-rcam._tcp";
        diagnostics.lastLifecycleEvent = PeerLinkLifecycleEvent::advertisingRequested;
        diagnostics.advertisingRequested = true;
        m_parts.transport.startAdvertising(m_parts.displayName);
        diagnostics.advertiserInitialized = true;
        diagnostics.lastLifecycleEvent = PeerLinkLifecycleEvent::advertiserInitialized;
        const bool denied = diagnostics.localNetwork == PeerLinkLocalNetworkAccess::denied;
        diagnostics.isAdvertising = !denied;
        if (denied) {
            diagnostics.lastLifecycleEvent = PeerLinkLifecycleEvent::localNetworkUnavailable;
            state.setState(StateCase::localNetworkPermissionRequired);
        } else {
            diagnostics.lastLifecycleEvent = PeerLinkLifecycleEvent::advertisingActive;
        }
        startMonitor();
        state.publishDiagnostics();
        m_log.info("remote_camera_advertise_start service=qvd-rcam");
        if (enableCamera) {
            m_parts.cameraLink.startPhoneCamera();
        }
        return;
    }
    state.setState(StateCase::browsing);
    diagnostics.serviceType = "qvd-rcam";
    diagnostics.discoveryService = "_qvd-rcam._tcp";
    PeerLinkTrace::event("discoveryStarted");
    startBrowsing();
    startMonitor();
    state.publishDiagnostics();
    m_log.info("remote_camera_browse_start");
}

void PeerLinkDiscoveryControl::restartDiscovery()
{
    if (isBusyWithPeer()) {
        return;
    }
    if (m_eventLoopStarted) {
        restartDiscoveryAfterNetworkRecovery();
        m_parts.state.notifyObservers();
    } else {
        start(false);
    }
}

void PeerLinkDiscoveryControl::startDiscoveryIfIdle()
{
    if (isBusyWithPeer()) {
        return;
    }
    if (m_parts.state.isResting()) {
        start(false);
    }
}

void PeerLinkDiscoveryControl::restartDiscoveryAfterNetworkRecovery()
{
    if (isBusyWithPeer()) {
        return;
    }
    auto& state = m_parts.state;
    ensureEventLoop();
    if (state.isPhone()) {
        if (state.diagnostics().advertisingRequested) {
            resumeAdvertisingAfterDisconnect();
            m_log.info("remote_camera_advertise_restarted");
        } else {
            state.setState(StateCase::advertising);
        }
        return;
    }
    state.setState(StateCase::browsing);
    if (state.lastError() && state.lastError()->kind() == PeerLinkError::Kind::localNetworkDenied) {
        state.setLastError(std::nullopt);
    }
    state.setDiscoveredPeers({});
    m_lastLoggedPeerCount = 0;
    startBrowsing();
    m_log.info("remote_camera_browse_restarted");
    state.markChanged();
}

void PeerLinkDiscoveryControl::applyLocalNetworkProbe(PeerLinkLocalNetworkAccess access,
                                                      PeerLinkBrowserEngineState engine,
                                                      std::optional<std::string> errorText)
{
    using Engine = PeerLinkBrowserEngineState;
    auto& state = m_parts.state;
    auto& diagnostics = state.diagnostics();
    const auto previousAccess = diagnostics.localNetwork;
    const auto previousEngine = diagnostics.engineState;
    diagnostics.localNetwork = access;
    if (engine == Engine::waiting || engine == Engine::ready || engine == Engine::failed) {
        diagnostics.engineState = engine;
    }
    if (errorText) {
        diagnostics.lastDiscoveryError = errorText;
    }
    if (access == PeerLinkLocalNetworkAccess::denied) {
        state.setState(StateCase::localNetworkPermissionRequired);
        state.setLastError(PeerLinkError(PeerLinkError::Kind::localNetworkDenied));
        diagnostics.isAdvertising = false;
        diagnostics.lastLifecycleEvent = PeerLinkLifecycleEvent::localNetworkUnavailable;
        if (state.isPhone()) {
            m_parts.transport.stopAdvertising();
            diagnostics.advertiserInitialized = false;
        }
        if (previousAccess != PeerLinkLocalNetworkAccess::denied) {
            m_log.error("remote_camera_local_network_denied engine=" +
                        std::string(peerLinkBrowserEngineStateNames.toString(engine)) +
                        " detail=" + errorText.value_or("-"));
        }
    } else if (state.state().is(StateCase::localNetworkPermissionRequired) &&
               access == PeerLinkLocalNetworkAccess::allowed) {
        state.setLastError(std::nullopt);
        restartDiscoveryAfterNetworkRecovery();
    } else if (engine == Engine::ready && !state.isConnected() && access == PeerLinkLocalNetworkAccess::allowed &&
               (previousEngine == Engine::waiting || previousEngine == Engine::failed)) {
        restartDiscoveryAfterNetworkRecovery();
    }
    state.publishDiagnostics();
}

void PeerLinkDiscoveryControl::markLocalNetworkUnavailable()
{
    auto& diagnostics = m_parts.state.diagnostics();
    m_parts.state.setState(StateCase::localNetworkPermissionRequired);
    diagnostics.isAdvertising = false;
    diagnostics.advertiserInitialized = false;
    diagnostics.lastLifecycleEvent = PeerLinkLifecycleEvent::localNetworkUnavailable;
}

void PeerLinkDiscoveryControl::resumeDiscoveryAfterIncidentalDisconnect()
{
    auto& state = m_parts.state;
    if (state.diagnostics().localNetwork == PeerLinkLocalNetworkAccess::denied) {
        markLocalNetworkUnavailable();
        return;
    }
    if (state.isPhone()) {
        if (state.diagnostics().advertisingRequested) {
            resumeAdvertisingAfterDisconnect();
        } else {
            state.setState(StateCase::disconnected);
        }
        return;
    }
    state.setState(StateCase::browsing);
    state.setLastErrorIfNone(PeerLinkError::Kind::disconnected);
    startBrowsing();
    startMonitor();
}

void PeerLinkDiscoveryControl::resumeDiscoveryAfterExplicitDisconnect()
{
    auto& state = m_parts.state;
    auto& diagnostics = state.diagnostics();
    state.setDiscoveredPeers({});
    if (!state.isPhone()) {
        state.setState(StateCase::browsing);
        startBrowsing();
    } else {
        state.setState(StateCase::advertising);
        diagnostics.isBrowsing = false;
        diagnostics.isAdvertising = true;
        diagnostics.engineState = PeerLinkBrowserEngineState::advertising;
        diagnostics.advertiserInitialized = true;
        m_parts.transport.startAdvertising(m_parts.displayName);
        diagnostics.lastLifecycleEvent = PeerLinkLifecycleEvent::advertisingActive;
    }
    startMonitor();
}

void PeerLinkDiscoveryControl::resumeAdvertisingAfterDisconnect()
{
    auto& state = m_parts.state;
    auto& diagnostics = state.diagnostics();
    if (diagnostics.localNetwork == PeerLinkLocalNetworkAccess::denied) {
        markLocalNetworkUnavailable();
        return;
    }
    state.setState(StateCase::advertising);
    state.setLastError(std::nullopt);
    m_parts.transport.startAdvertising(m_parts.displayName);
    diagnostics.advertiserInitialized = true;
    diagnostics.isAdvertising = true;
    diagnostics.lastLifecycleEvent = PeerLinkLifecycleEvent::advertisingActive;
}

void PeerLinkDiscoveryControl::startBrowsing()
{
    auto& diagnostics = m_parts.state.diagnostics();
    diagnostics.isBrowsing = true;
    diagnostics.isAdvertising = false;
    diagnostics.engineState = PeerLinkBrowserEngineState::browsing;
    m_parts.transport.startBrowsing();
}

void PeerLinkDiscoveryControl::handlePeerFound(const PeerLinkDiscoveredPeer& peer)
{
    auto& state = m_parts.state;
    auto& diagnostics = state.diagnostics();
    const auto& found = state.discoveredPeers();
    if (std::none_of(found.begin(), found.end(), [&](const auto& known) { return known.id == peer.id; })) {
        auto peers = found;
        peers.push_back(peer);
        state.setDiscoveredPeers(std::move(peers));
    }
    diagnostics.lastPeerSeen = peer.displayName;
    diagnostics.lastPeerSeenAt = std::chrono::system_clock::now();
    diagnostics.peersFound = static_cast<std::int64_t>(state.discoveredPeers().size());
    diagnostics.lastLifecycleEvent = PeerLinkLifecycleEvent::peerDiscovered;
    if (!state.isPhone()) {
        RemoteDiscoveryTrace::event("peerFoundPhone", "peer=" + peer.displayName);
    }
    logDiscoveredCount();
    state.publishDiagnostics();
}

// Anyone on the network can announce phones: the count is logged when it changes, at most once a quiet period, and
// a change within the period is logged when it ends.
void PeerLinkDiscoveryControl::logDiscoveredCount()
{
    const auto count = static_cast<std::int64_t>(m_parts.state.discoveredPeers().size());
    if (m_discoveryLogQuiet || m_lastLoggedPeerCount == count) {
        return;
    }
    m_lastLoggedPeerCount = count;
    PeerLinkTrace::event("peerFound");
    m_log.info("remote_camera_discovered count=" + std::to_string(count));
    std::weak_ptr<bool> alive = m_parts.alive;
    m_discoveryLogQuiet = m_parts.timers.schedule(discoveryLogPeriod, [this, alive] {
        if (const auto living = alive.lock(); living && *living) {
            m_discoveryLogQuiet.reset();
            logDiscoveredCount();
        }
    });
}

void PeerLinkDiscoveryControl::handlePeerLost(const PeerLinkPeerID& peer)
{
    auto& state = m_parts.state;
    auto peers = state.discoveredPeers();
    std::erase_if(peers, [&](const auto& known) { return known.id == peer; });
    state.setDiscoveredPeers(std::move(peers));
    state.diagnostics().peersFound = static_cast<std::int64_t>(state.discoveredPeers().size());
    state.publishDiagnostics();
    if (state.connectedPeer() && state.connectedPeer()->id == peer) {
        m_events.connectedPeerLost();
    }
}

} // namespace tessavane
