#pragma once

#include "foundation/ids/uuid.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tessavane {

namespace CatalogSyncProtocol {

// Opens every catalog JSON frame.
inline constexpr std::array<std::uint8_t, 4> jsonMagic{'Q', 'V', 'D', 'C'};
// Opens every catalog chunk frame.
inline constexpr std::array<std::uint8_t, 4> chunkMagic{'Q', 'V', 'D', 'K'};

// The one protocol version this program writes and acts on.
inline constexpr std::int64_t protocolVersion = 1;
// Payload bytes of every chunk frame the desktop sends but the last.
inline constexpr std::int64_t desktopChunkSize = 262'144;
// The largest snapshot a peer may announce.
inline constexpr std::int64_t maximumByteCount = std::int64_t{8} << 30;

// Chunk frames that carry `byteCount` bytes: the count rounded up, at least 1 (also for an empty file).
// `chunkSize` is at least 1.
std::int64_t chunkCount(std::int64_t byteCount, std::int64_t chunkSize);
// Whether announced sizes are ones this program accepts: a byte count of 0 to 8 GiB, a chunk size of 1 to
// 524,288 and the chunk count those two give.
bool isAcceptableAnnouncement(std::int64_t byteCount, std::int64_t chunkSize, std::int64_t chunkCount);

// The transfer id of a catalog resource "qvd-catalog-<UUID>.sqlite", read from the name's last path component.
std::optional<UUID> transferID(std::string_view resourceName);

} // namespace CatalogSyncProtocol

struct CatalogChunkView;

// One chunk of a catalog snapshot as a binary frame: "QVDK", the index and the payload length (both unsigned 32-bit
// big-endian), the payload.
struct CatalogChunkFrame {
    static constexpr std::uint32_t maximumPayload = 524'288;

    std::uint32_t index = 0;
    std::vector<std::uint8_t> payload;

    static constexpr std::size_t headerSize = 12;

    std::vector<std::uint8_t> encoded() const;
    // Writes the magic, the index and the length into the first headerSize bytes of `frame`, whose payload follows
    // them: a sender reads its payload straight in place.
    static void writeHeader(std::span<std::uint8_t> frame, std::uint32_t index, std::uint32_t length);
    // Throws CatalogSyncError::malformedMessage for a frame under 12 bytes, another magic or a length over the
    // maximum, and CatalogSyncError::truncated when the frame is not exactly 12 bytes longer than its length.
    static CatalogChunkFrame decode(const std::vector<std::uint8_t>& frame);
    // The same checks; the payload is read where it lies in `frame`, which must outlive the view.
    static CatalogChunkView view(std::span<const std::uint8_t> frame);

    friend bool operator==(const CatalogChunkFrame&, const CatalogChunkFrame&) = default;
};

// A chunk frame's index and payload, without a copy of the payload.
struct CatalogChunkView {
    std::uint32_t index = 0;
    std::span<const std::uint8_t> payload;

    CatalogChunkView() = default;
    CatalogChunkView(std::uint32_t index, std::span<const std::uint8_t> payload)
        : index(index)
        , payload(payload)
    {
    }
    // Of a decoded frame, which must outlive the view.
    CatalogChunkView(const CatalogChunkFrame& frame)
        : index(frame.index)
        , payload(frame.payload)
    {
    }
};

} // namespace tessavane
