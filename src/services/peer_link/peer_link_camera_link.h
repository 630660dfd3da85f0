#pragma once

#include "foundation/logging/app_logger.h"
#include "models/peer_link/peer_link_envelope.h"
#include "models/peer_link/peer_link_records.h"
#include "services/peer_link/peer_camera_controller.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tessavane {

class PeerLinkCaptureProvider;
class PeerLinkSessionState;
class PeerLinkTransport;
class SerialExecutor;

// The camera protocol over a live link: the hello and the phone's status, each control message the other side sends
// (capabilities, capture, flash, zoom, geometry, permission, errors, disconnect), an envelope of another protocol
// version refused once. What ends or marks the connection is raised to the session.
class PeerLinkCameraLink final {
public:
    struct Parts {
        PeerLinkSessionState& state;
        PeerLinkTransport& transport;
        PeerCameraController& camera;
        PeerLinkCaptureProvider* captureProvider;
        SerialExecutor& executor;
        const std::string& displayName;
        // Checked by every task and callback that may outlive the session.
        std::shared_ptr<bool> alive;
    };

    // Set by the session once all its parts are built.
    struct Events {
        // The connected peer speaks this other camera protocol version.
        std::function<void(std::int64_t peerVersion)> incompatiblePeer;
        // The other side said it ends the link.
        std::function<void()> disconnectRequested;
    };

    explicit PeerLinkCameraLink(Parts parts);
    void setEvents(Events events) { m_events = std::move(events); }

    void handle(const PeerLinkEnvelope& envelope);
    // A new connection: its hello is still to go and its envelopes are read.
    void beginConnection();
    // The connection ended: the next one sends its hello again.
    void endConnection() { m_helloSent = false; }
    void sendHello();
    void sendPhoneStatus();
    // Control messages go once; a failed one is not retried.
    void sendIgnoringFailure(const PeerLinkEnvelope& envelope);
    // The phone's camera starts, and its permission and capabilities are published and sent once known.
    void startPhoneCamera();

private:
    // The envelope's version is not spoken here: the peer is told once and the connection closes.
    void refuseVersion(const PeerLinkEnvelope& envelope);
    void applyRemoteGeometry(const RemoteScannerGeometry& received);
    void applyRemoteError(const PeerLinkError& error);

    Parts m_parts;
    Events m_events;
    bool m_helloSent = false;
    // This connection was told its envelopes' version is not spoken here and is closing: what it sent before the
    // close arrives is dropped, so the peer is told once.
    bool m_closingIncompatible = false;
};

} // namespace tessavane
