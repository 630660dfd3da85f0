#pragma once

#include "models/peer_link/peer_link_diagnostics.h"
#include "models/peer_link/peer_link_records.h"
#include "services/observed_state/observed_fields.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class PeerLinkTransport;

// The values the link session publishes (its state, the phones found, the connected peer, the pairing on screen,
// the camera's permission, capabilities and flash, the last error and the diagnostics) with the rules that move
// them, and who hears of a change. Used on the session's executor only.
class PeerLinkSessionState {
public:
    using State = PeerLinkConnectionState;
    using StateCase = PeerLinkConnectionState::Case;

    PeerLinkSessionState(PeerLinkRole role, PeerLinkTransport& transport);

    const State& state() const { return m_state; }
    const std::vector<PeerLinkDiscoveredPeer>& discoveredPeers() const { return m_discoveredPeers; }
    const std::optional<PeerLinkDiscoveredPeer>& connectedPeer() const { return m_connectedPeer; }
    const std::optional<PeerLinkDiscoveredPeer>& inboundInvitation() const { return m_inboundInvitation; }
    const std::optional<std::string>& pairingCode() const { return m_pairingCode; }
    PeerLinkPermissionState permission() const { return m_permission; }
    const std::optional<PeerLinkCapabilities>& capabilities() const { return m_capabilities; }
    PeerLinkFlashMode flashMode() const { return m_flashMode; }
    const std::optional<PeerLinkError>& lastError() const { return m_lastError; }
    const PeerLinkDiagnostics& diagnostics() const { return m_diagnostics; }
    // Changed in place by the parts; publishDiagnostics or markChanged tells the observers.
    PeerLinkDiagnostics& diagnostics() { return m_diagnostics; }
    PeerLinkRole role() const { return m_role; }
    bool isPhone() const { return m_role == PeerLinkRole::phone; }
    std::string roleText() const;

    // The connection is up in a state that carries the link's traffic.
    bool isConnected() const;
    // The connection is up, but the phone greeted in another camera protocol version: nothing goes over it, and it
    // is neither dropped nor replaced by a new invitation.
    bool isLinkedToIncompatiblePeer() const;
    // Idle, waiting for a permission or the network, disconnected, incompatible or failed: discovery may begin.
    bool isResting() const;

    void setState(State state) { assign(m_state, std::move(state)); }
    void setState(StateCase state) { setState(State::of(state)); }
    void setDiscoveredPeers(std::vector<PeerLinkDiscoveredPeer> peers) { assign(m_discoveredPeers, std::move(peers)); }
    void setConnectedPeer(std::optional<PeerLinkDiscoveredPeer> peer) { assign(m_connectedPeer, std::move(peer)); }
    void setInboundInvitation(std::optional<PeerLinkDiscoveredPeer> peer)
    {
        assign(m_inboundInvitation, std::move(peer));
    }
    void setPairingCode(std::optional<std::string> code) { assign(m_pairingCode, std::move(code)); }
    void setPermission(PeerLinkPermissionState permission) { assign(m_permission, permission); }
    void setCapabilities(std::optional<PeerLinkCapabilities> capabilities)
    {
        assign(m_capabilities, std::move(capabilities));
    }
    void setFlashMode(PeerLinkFlashMode mode) { assign(m_flashMode, mode); }
    void setLastError(std::optional<PeerLinkError> error) { assign(m_lastError, std::move(error)); }
    // The last error, where none is held yet.
    void setLastErrorIfNone(PeerLinkError::Kind kind);
    // No invitation waits for this side's user and no code shows.
    void clearPairing();
    // The state a camera permission leaves a live link in.
    void applyPermissionToState(PeerLinkPermissionState permission);
    // The diagnostics' derived fields, the observers' mark and the shared discovery status.
    void publishDiagnostics();

    ObservedFields& observed() { return m_observed; }
    void markChanged() { m_observed.markChanged(); }
    void notifyObservers() { m_observed.notifyIfChanged(); }
    int addObserver(std::function<void()> observer) { return m_observed.addObserver(std::move(observer)); }
    void removeObserver(int token) { m_observed.removeObserver(token); }

private:
    // Stores a published value; observers hear of it only when it differs from the one held.
    template <typename Value> void assign(Value& field, Value value) { m_observed.assign(field, std::move(value)); }

    PeerLinkRole m_role;
    PeerLinkTransport& m_transport;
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
    ObservedFields m_observed;
};

} // namespace tessavane
