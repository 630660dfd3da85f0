#pragma once

#include "foundation/logging/app_logger.h"
#include "foundation/time/timer_source.h"
#include "models/peer_link/peer_link_records.h"
#include "models/peer_link/peer_link_transport_event.h"
#include "services/peer_link/peer_link_local_network.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessavane {

class PeerLinkCameraLink;
class PeerLinkSessionState;
class PeerLinkTransport;

// Finding the other device: the desktop browses and the phone advertises, the transport's events are taken from the
// first start on, the local network's probe and watch move the state, and discovery resumes after a link ends. The
// phones found are kept and their count logged at most once a quiet period.
class PeerLinkDiscoveryControl {
public:
    struct Parts {
        PeerLinkSessionState& state;
        PeerLinkTransport& transport;
        PeerLinkCameraLink& cameraLink;
        TimerSource& timers;
        const std::string& displayName;
        // Checked by every task and callback that may outlive the session.
        std::shared_ptr<bool> alive;
        // The probe and network watch of the link; none for a transport that needs none.
        std::unique_ptr<PeerLinkLocalNetworkMonitor> localNetworkMonitor;
        // Takes each transport event, once the event loop runs.
        std::function<void(PeerLinkTransportEvent&)> dispatch;
    };

    // The count of phones found is logged at most once in this long.
    static constexpr std::chrono::milliseconds discoveryLogPeriod{60000};

    // Set by the session once all its parts are built.
    struct Events {
        // This side's invitation waits for an answer.
        std::function<bool()> hasOutgoingInvitation;
        // The connected peer is no longer found.
        std::function<void()> connectedPeerLost;
    };

    explicit PeerLinkDiscoveryControl(Parts parts);
    void setEvents(Events events) { m_events = std::move(events); }

    // Browses or advertises, by role, unless the session stopped or discovery runs already (a phone's camera is then
    // started where asked).
    void start(bool enableCamera);
    void restartDiscovery();
    void startDiscoveryIfIdle();
    void restartDiscoveryAfterNetworkRecovery();
    // A link that ended by itself: discovery goes on where it was.
    void resumeDiscoveryAfterIncidentalDisconnect();
    // The user ended the link: the phones found are forgotten and discovery begins afresh.
    void resumeDiscoveryAfterExplicitDisconnect();
    void handlePeerFound(const PeerLinkDiscoveredPeer& peer);
    void handlePeerLost(const PeerLinkPeerID& peer);
    void startMonitor();
    void stopMonitor();

private:
    // A start while discovery runs keeps it (starting the phone's camera where asked); true then.
    bool shouldKeepExistingDiscovery(bool enableCamera);
    void beginDiscovery(bool enableCamera);
    void ensureEventLoop();
    // A peer is linked or an invitation waits: discovery is left as it is.
    bool isBusyWithPeer() const;
    void applyLocalNetworkProbe(PeerLinkLocalNetworkAccess access, PeerLinkBrowserEngineState engine,
                                std::optional<std::string> errorText);
    void markLocalNetworkUnavailable();
    void resumeAdvertisingAfterDisconnect();
    void startBrowsing();
    void logDiscoveredCount();

    Parts m_parts;
    Events m_events;
    AppLogger m_log{AppLogCategory::network};
    bool m_eventLoopStarted = false;
    std::int64_t m_lastLoggedPeerCount = 0;
    std::unique_ptr<TimerSource::Timer> m_discoveryLogQuiet;
};

} // namespace tessavane
