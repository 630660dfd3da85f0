#pragma once

#include "models/peer_link/peer_link_records.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tessavane {

// The channels of one TLS connection of the phone link. Every outer frame is a 4-byte big-endian body length, the
// channel byte and the body.
enum class PeerLinkChannel : std::uint8_t {
    // Pairing and pings, JSON.
    control = 1,
    // One wire frame ("QVDJ", "QVDP", "QVDC", "QVCL", "QVDK") whole.
    message = 2,
    // Resource announcements, ends, cancels and receipts, JSON.
    resource = 3,
    // A piece of an open resource: its number (4 bytes), its offset (8 bytes), the bytes, all big-endian.
    chunk = 4,
};

struct PeerLinkFrame {
    PeerLinkChannel channel = PeerLinkChannel::control;
    PeerLinkBytes body;
};

namespace PeerLinkFraming {

inline constexpr std::size_t headerSize = 5;
inline constexpr std::size_t chunkHeaderSize = 12;
// The most file bytes one chunk carries.
inline constexpr std::size_t chunkDataLimit = 262'144;

// The largest body of a channel; none for a byte that names no channel.
std::optional<std::size_t> bodyLimit(std::uint8_t channel);
// The smallest body a channel's frames can have; shorter ones (an empty body among them) are refused.
std::size_t bodyMinimum(PeerLinkChannel channel);

// Into any vector of bytes, whatever its allocator.
template <typename Bytes> void appendHeader(Bytes& out, PeerLinkChannel channel, std::size_t bodyLength)
{
    const auto length = static_cast<std::uint32_t>(bodyLength);
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(length >> shift));
    }
    out.push_back(static_cast<std::uint8_t>(channel));
}
PeerLinkBytes frame(PeerLinkChannel channel, std::span<const std::uint8_t> body);
PeerLinkBytes frame(PeerLinkChannel channel, std::string_view body);

struct ChunkHeader {
    std::uint32_t resource = 0;
    std::uint64_t offset = 0;
};
template <typename Bytes> void appendChunkHeader(Bytes& out, ChunkHeader header)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(header.resource >> shift));
    }
    for (int shift = 56; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(header.offset >> shift));
    }
}
// None for a body shorter than the chunk header.
std::optional<ChunkHeader> chunkHeader(std::span<const std::uint8_t> body);

} // namespace PeerLinkFraming

// Cuts a byte stream into frames, one at a time. A frame's length is checked against its channel before its body
// is allocated, so a peer claiming a huge length costs nothing.
class PeerLinkFrameReader {
public:
    enum class Refusal { bodyTooShort, overLimit, unknownChannel };

    struct Step {
        // How many of the given bytes were taken.
        std::size_t consumed = 0;
        std::optional<PeerLinkFrame> frame;
        std::optional<Refusal> refusal;
    };

    // Takes bytes until one frame is complete or the bytes run out; after a refusal the reader takes nothing more.
    Step feed(std::span<const std::uint8_t> bytes);
    // The unfilled rest of the body being read, for a caller that reads the stream straight into it; empty when no
    // body is being read.
    std::span<std::uint8_t> bodyRoom();
    // The first `count` bytes of bodyRoom() were filled; the frame, once its body is whole.
    std::optional<PeerLinkFrame> bodyFilled(std::size_t count);
    // Hands back the body of a frame dealt with, so the next large body takes its storage instead of a new, zeroed
    // one: while the bodies keep one size (a file's chunks) none is allocated or filled. Only one is kept, the
    // largest handed back; bodies under reuseMinimum are left to the allocator.
    void recycle(PeerLinkBytes&& spent);
    // Part of a frame has been read: the stream ending now cuts it short.
    bool isInsideFrame() const { return m_headerFill > 0 || m_body.has_value(); }
    // Bytes held for the frame being read.
    std::size_t heldBytes() const;

    // "body_too_short", "over_limit", "unknown_channel".
    static std::string_view reason(Refusal refusal);

    static constexpr std::size_t reuseMinimum = 16 * 1024;

private:
    // Called once the length passed its checks.
    void startBody(std::size_t length);

    std::uint8_t m_header[PeerLinkFraming::headerSize]{};
    std::size_t m_headerFill = 0;
    PeerLinkChannel m_channel = PeerLinkChannel::control;
    std::optional<PeerLinkBytes> m_body;
    std::size_t m_bodyFill = 0;
    bool m_refused = false;
    PeerLinkBytes m_spare;
};

} // namespace tessavane
