#pragma once

#include "models/peer_link/peer_link_records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tessavane {

namespace PeerLinkProtocol {

inline constexpr std::array<std::uint8_t, 4> jsonMagic{'Q', 'V', 'D', 'J'};
inline constexpr std::array<std::uint8_t, 4> previewMagic{'Q', 'V', 'D', 'P'};

// Largest bodies after the magic, inclusive; a chunk frame is limited as a whole, magic included.
inline constexpr std::size_t jsonBodyLimit = 65'536;
inline constexpr std::size_t previewBodyLimit = 204'800;
inline constexpr std::size_t chunkFrameLimit = 524'300;

} // namespace PeerLinkProtocol

// One received message classified by its magic: the body after it, or the whole frame for a catalog chunk.
struct PeerLinkWirePayload {
    enum class Kind { cameraJSON, previewBody, catalogJSON, catalogChunkFrame, collectionJSON };

    Kind kind = Kind::cameraJSON;
    PeerLinkBytes bytes;

    // Throws PeerLinkError::malformedMessage for a message under 4 bytes, an unknown magic (case counts) or a
    // body over its limit.
    static PeerLinkWirePayload decode(std::span<const std::uint8_t> message);
    // The same; a catalog chunk frame keeps the message's own storage.
    static PeerLinkWirePayload decode(PeerLinkBytes&& message);
};

// `magic` followed by `body`.
PeerLinkBytes peerLinkFrame(const std::array<std::uint8_t, 4>& magic, std::span<const std::uint8_t> body);

namespace RemotePreviewFrameCodec {
// The frame id as 8 big-endian bytes, then the JPEG; neither is checked.
PeerLinkBytes encode(std::uint64_t id, std::span<const std::uint8_t> jpeg);
// None for a body of 8 bytes or fewer or a frame id of 0.
std::optional<RemotePreviewFrame> decode(std::span<const std::uint8_t> body);
} // namespace RemotePreviewFrameCodec

} // namespace tessavane
