#pragma once

#include "models/catalog_sync/catalog_sync_envelope.h"
#include "models/collection_sync/local_collection_sync_envelope.h"
#include "models/peer_link/remote_camera_envelope.h"
#include "models/peer_link/remote_camera_records.h"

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
namespace RemoteCameraTransportEvents {

struct PeerFound {
    RemoteCameraDiscoveredPeer peer;
};
struct PeerLost {
    RemoteCameraPeerID peer;
};
// A connection held until the user decides; carries the six-digit code both sides show while pairing.
struct InvitationReceived {
    RemoteCameraDiscoveredPeer peer;
    bool requiresApproval = false;
    std::optional<std::string> pairingCode;
};
struct Connected {
    RemoteCameraDiscoveredPeer peer;
};
struct Disconnected {
    RemoteCameraPeerID peer;
};
struct Message {
    RemoteCameraEnvelope envelope;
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
    RemoteCameraError error;
};

} // namespace RemoteCameraTransportEvents

using RemoteCameraTransportEvent =
    std::variant<RemoteCameraTransportEvents::PeerFound, RemoteCameraTransportEvents::PeerLost,
                 RemoteCameraTransportEvents::InvitationReceived, RemoteCameraTransportEvents::Connected,
                 RemoteCameraTransportEvents::Disconnected, RemoteCameraTransportEvents::Message,
                 RemoteCameraTransportEvents::PreviewFrame, RemoteCameraTransportEvents::PhotoReceived,
                 RemoteCameraTransportEvents::CatalogMessage, RemoteCameraTransportEvents::CatalogChunk,
                 RemoteCameraTransportEvents::CatalogFileReceived, RemoteCameraTransportEvents::CatalogFileProgress,
                 RemoteCameraTransportEvents::CatalogFileFailed, RemoteCameraTransportEvents::CollectionMessage,
                 RemoteCameraTransportEvents::CollectionFileReceived,
                 RemoteCameraTransportEvents::CollectionFileProgress, RemoteCameraTransportEvents::CollectionFileFailed,
                 RemoteCameraTransportEvents::TransportFailed>;

} // namespace tessavane
