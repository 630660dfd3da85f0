#pragma once

#include "services/peer_link/peer_camera_controller.h"

namespace tessavane {

class PeerLinkSessionState;
class PeerLinkTransport;

// Sends a control message once; a failed one is not retried.
void sendControlIgnoringFailure(PeerLinkTransport& transport, const PeerLinkEnvelope& envelope);

// What the camera controller asks of the link session: the published state and the transport, nothing of the
// session's other parts, so the controller is built before them.
class PeerLinkCameraChannel final : public PeerCameraController::Link {
public:
    PeerLinkCameraChannel(PeerLinkSessionState& state, PeerLinkTransport& transport);

    bool linkIsConnected() const override;
    void sendControl(const PeerLinkEnvelope& envelope) override;
    PeerLinkPermissionState heldPermission() const override;
    void applyCameraPermission(PeerLinkPermissionState permission) override;
    void reportCameraError(const PeerLinkError& error) override;

private:
    PeerLinkSessionState& m_state;
    PeerLinkTransport& m_transport;
};

} // namespace tessavane
