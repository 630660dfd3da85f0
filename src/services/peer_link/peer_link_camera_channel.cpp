#include "services/peer_link/peer_link_camera_channel.h"

#include "services/peer_link/peer_link_session_state.h"
#include "services/peer_link/peer_link_transport.h"

#include <exception>

namespace tessavane {

void sendControlIgnoringFailure(PeerLinkTransport& transport, const PeerLinkEnvelope& envelope)
{
    try {
        transport.send(envelope);
    } catch (const std::exception&) {
        // Control messages go once; a failed one is not retried.
    }
}

PeerLinkCameraChannel::PeerLinkCameraChannel(PeerLinkSessionState& state, PeerLinkTransport& transport)
    : m_state(state)
    , m_transport(transport)
{
}

bool PeerLinkCameraChannel::linkIsConnected() const
{
    return m_state.isConnected();
}

void PeerLinkCameraChannel::sendControl(const PeerLinkEnvelope& envelope)
{
    sendControlIgnoringFailure(m_transport, envelope);
}

PeerLinkPermissionState PeerLinkCameraChannel::heldPermission() const
{
    return m_state.permission();
}

void PeerLinkCameraChannel::applyCameraPermission(PeerLinkPermissionState permission)
{
    m_state.applyPermissionToState(permission);
}

void PeerLinkCameraChannel::reportCameraError(const PeerLinkError& error)
{
    m_state.setLastError(error);
}

} // namespace tessavane
