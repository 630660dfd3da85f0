#pragma once

#include "models/catalog_transfer/catalog_sync_envelope.h"
#include "models/peer_link/peer_link_envelope.h"
#include "models/peer_link/peer_link_records.h"
#include "models/phone_collection_sync/local_collection_sync_envelope.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace tessavane {

namespace Checksum {
class TrailingFileSHA256;
} // namespace Checksum

// What the transport learns, one value per event, in the order it learnt it.
namespace PeerLinkTransportEvents {

struct PeerFound {
    PeerLinkDiscoveredPeer peer;
};
struct PeerLost {
    PeerLinkPeerID peer;
};
// A connection held until the user decides; carries the six-digit code both sides show while pairing.
struct InvitationReceived {
    PeerLinkDiscoveredPeer peer;
    bool requiresApproval = false;
    std::optional<std::string> pairingCode;
};
struct Connected {
    PeerLinkDiscoveredPeer peer;
};
struct Disconnected {
    PeerLinkPeerID peer;
};
struct Message {
    PeerLinkEnvelope envelope;
};
struct PreviewFrame {
    RemotePreviewFrame frame;
};
struct PhotoReceived {
    UUID captureID;
    PeerLinkBytes data;
};
struct CatalogMessage {
    CatalogSyncEnvelope envelope;
};
// The whole chunk frame, magic included; the session decodes it.
struct CatalogChunk {
    PeerLinkBytes frame;
};
struct CatalogFileReceived {
    UUID transferID;
    std::filesystem::path fileURL;
    // The file's SHA-256, taken while it arrived; none when the receiver must read the file for it.
    std::shared_ptr<Checksum::TrailingFileSHA256> checksum;
};
struct FileProgress {
    UUID transferID;
    double fraction = 0;
    std::int64_t bytesTransferred = 0;
    std::int64_t bytesTotal = 0;
};
struct CatalogFileProgress : FileProgress {};
struct CatalogFileFailed {
    UUID transferID;
};
struct CollectionMessage {
    LocalCollectionSyncEnvelope envelope;
};
struct CollectionFileReceived {
    UUID transferID;
    std::filesystem::path fileURL;
};
struct CollectionFileProgress : FileProgress {};
struct CollectionFileFailed {
    UUID transferID;
};
struct TransportFailed {
    PeerLinkError error;
};

} // namespace PeerLinkTransportEvents

using PeerLinkTransportEvent =
    std::variant<PeerLinkTransportEvents::PeerFound, PeerLinkTransportEvents::PeerLost,
                 PeerLinkTransportEvents::InvitationReceived, PeerLinkTransportEvents::Connected,
                 PeerLinkTransportEvents::Disconnected, PeerLinkTransportEvents::Message,
                 PeerLinkTransportEvents::PreviewFrame, PeerLinkTransportEvents::PhotoReceived,
                 PeerLinkTransportEvents::CatalogMessage, PeerLinkTransportEvents::CatalogChunk,
                 PeerLinkTransportEvents::CatalogFileReceived, PeerLinkTransportEvents::CatalogFileProgress,
                 PeerLinkTransportEvents::CatalogFileFailed, PeerLinkTransportEvents::CollectionMessage,
                 PeerLinkTransportEvents::CollectionFileReceived, PeerLinkTransportEvents::CollectionFileProgress,
                 PeerLinkTransportEvents::CollectionFileFailed, PeerLinkTransportEvents::TransportFailed>;

} // namespace tessavane
