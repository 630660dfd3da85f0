#pragma once

#include "foundation/logging/app_logger.h"
#include "models/peer_link/peer_link_records.h"

#include <cstdint>
#include <memory>

namespace tessavane {

class CatalogPeerEventHandling;
class LocalCollectionPeerEventHandling;
class PeerCameraController;
class PeerLinkCameraLink;
class PeerLinkDiscoveryControl;
class PeerLinkInvitations;
class PeerLinkSessionState;
class PeerLinkTransport;
class PeerLinkTrustedPeersStore;

// The catalog transfer's and the collection sync's ears on the link.
struct PeerLinkHandlers {
    std::shared_ptr<CatalogPeerEventHandling> catalog;
    std::shared_ptr<LocalCollectionPeerEventHandling> collection;

    void peerConnected() const;
    void peerDisconnected() const;
};

// One connection's life: it comes up (identity remembered, hello and status sent, the handlers told), ends by
// itself or by the transport's failure (discovery resumes) or by the user (trust revoked, discovery afresh), and is
// marked incompatible when the phone speaks another camera protocol version.
class PeerLinkConnection {
public:
    struct Parts {
        PeerLinkSessionState& state;
        PeerLinkTransport& transport;
        PeerLinkTrustedPeersStore& trustedPeers;
        PeerLinkInvitations& invitations;
        PeerLinkDiscoveryControl& discovery;
        PeerLinkCameraLink& cameraLink;
        PeerCameraController& camera;
        const PeerLinkHandlers& handlers;
    };

    explicit PeerLinkConnection(Parts parts);

    void handleConnected(const PeerLinkDiscoveredPeer& peer);
    void handleDisconnect();
    // The other side said it ends the link: trust is revoked as for this side's own disconnect.
    void handleDisconnectRequest();
    void handleTransportFailure(const PeerLinkError& error);
    // The user ends the link: trust is revoked, the phone told, and discovery begins afresh.
    void disconnectPeer();
    // A connected peer the transport no longer holds is taken as gone.
    void reconcileConnection();
    // The connected phone speaks another camera protocol version: the state says so, and the phone is remembered.
    void noteIncompatiblePeer(std::int64_t peerVersion);

private:
    void resetConnection();

    Parts m_parts;
    AppLogger m_log{AppLogCategory::network};
};

} // namespace tessavane
