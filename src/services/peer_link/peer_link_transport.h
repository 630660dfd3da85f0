#pragma once

#include "models/peer_link/peer_link_transport_event.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <string>

namespace tessavane {

class PeerLinkEventStream;

// What the remote camera session and the catalog and collection peer sessions use of the peer transport. Every
// operation is called on the session's executor. Sends return once the data is queued; an error is thrown (or, for
// the file sends, handed to the completion) and nothing was sent.
class PeerLinkTransport {
public:
    // Runs on the executor with nothing for a delivered file, or the error: a PeerLinkError or the file
    // system's own.
    using SendCompletion = std::function<void(std::exception_ptr)>;

    virtual ~PeerLinkTransport() = default;

    virtual PeerLinkEventStream& events() = 0;
    // A peer is connected: paired and accepted on both sides.
    virtual bool hasActivePeer() const = 0;
    virtual void startBrowsing() = 0;
    virtual void stopAdvertising() = 0;
    virtual void stopBrowsing() = 0;
    virtual void startAdvertising(const std::string& displayName) = 0;
    // False when nothing went out: the peer is not known to the discovery running now (a listing from before
    // discovery restarted) or nothing is browsing. An invitation to that peer already out counts as sent.
    virtual bool invite(const PeerLinkPeerID& peer, bool requiresApproval) = 0;
    // `approvedByUser` tells the inviter its user was asked, so both sides confirm the pairing code.
    virtual void acceptInvitation(const PeerLinkPeerID& peer, bool approvedByUser) = 0;
    virtual void rejectInvitation(const PeerLinkPeerID& peer) = 0;
    virtual void send(const PeerLinkEnvelope& envelope) = 0;
    virtual void sendPreview(const RemotePreviewFrame& frame) = 0;
    virtual void sendPhoto(PeerLinkBytes photo, const UUID& captureID, SendCompletion completion) = 0;
    virtual void sendCatalog(const CatalogSyncEnvelope& envelope) = 0;
    virtual void sendCatalogChunk(const PeerLinkBytes& frame) = 0;
    virtual void sendCatalogFile(const std::filesystem::path& file, const UUID& transferID,
                                 SendCompletion completion) = 0;
    virtual void sendCollection(const LocalCollectionSyncEnvelope& envelope) = 0;
    virtual void sendCollectionFile(const std::filesystem::path& file, const UUID& transferID,
                                    SendCompletion completion) = 0;
    virtual void cancelCatalogFileTransfer() = 0;
    virtual void cancelCollectionFileTransfer() = 0;
    // Ends the connection and pending invitations and stops discovery.
    virtual void disconnect() = 0;
    // Ends the connection and pending invitations, keeping discovery; the end of the connection it replaces is
    // reported to nobody.
    virtual void resetTransientConnection() = 0;
};

} // namespace tessavane
