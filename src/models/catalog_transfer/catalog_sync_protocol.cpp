/*
 * Packs catalog snapshot chunks into binary frames, unpacks and checks received ones, and works
 * out how many chunks a byte count needs. A sender calls encoded, or puts a header before bytes
 * already in place with writeHeader. A receiver calls view or decode, which share one set of
 * checks and so refuse the same frames. No state is kept between calls: repeated or out-of-order
 * chunk indexes pass here.
 */
#include "models/catalog_transfer/catalog_sync_protocol.h"

#include "models/catalog_transfer/catalog_sync_error.h"
#include "models/peer_link/peer_resource_name.h"

#include <algorithm>

namespace tessavane {
namespace {

// Reads four bytes without a bounds check, so the caller must know that offset + 3 lies inside.
// Each byte is widened to unsigned 32 bits first, because a plain byte would be shifted as a
// signed int.
std::uint32_t chunkFrameWord(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return (std::uint32_t{bytes[offset]} << 24) | (std::uint32_t{bytes[offset + 1]} << 16) |
           (std::uint32_t{bytes[offset + 2]} << 8) | std::uint32_t{bytes[offset + 3]};
}

void putChunkFrameWord(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value)
{
    // Highest byte first: 262,144 is 0x00040000 and goes out as 00 04 00 00.
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes[offset++] = static_cast<std::uint8_t>(value >> shift);
    }
}

} // namespace

std::int64_t CatalogSyncProtocol::chunkCount(std::int64_t byteCount, std::int64_t chunkSize)
{
    if (byteCount <= 0 || chunkSize <= 0) {
        return 1;
    }
    // Quotient plus remainder test, with no sum that could overflow: 600,000 bytes in chunks of
    // 262,144 give 2 and a rest, so 3.
    return std::max<std::int64_t>(1, byteCount / chunkSize + (byteCount % chunkSize == 0 ? 0 : 1));
}

bool CatalogSyncProtocol::isAcceptableAnnouncement(std::int64_t byteCount, std::int64_t chunkSize,
                                                   std::int64_t announcedChunkCount)
{
    return byteCount >= 0 && byteCount <= maximumByteCount && chunkSize >= 1 &&
           chunkSize <= CatalogChunkFrame::maximumPayload && announcedChunkCount == chunkCount(byteCount, chunkSize);
}

std::optional<UUID> CatalogSyncProtocol::transferID(std::string_view resourceName)
{
    return PeerResourceName::idBetween(resourceName, "qvd-catalog-", ".sqlite");
}

std::vector<std::uint8_t> CatalogChunkFrame::encoded() const
{
    std::vector<std::uint8_t> frame(headerSize + payload.size());
    writeHeader(frame, index, static_cast<std::uint32_t>(payload.size()));
    std::copy(payload.begin(), payload.end(), frame.begin() + headerSize);
    return frame;
}

void CatalogChunkFrame::writeHeader(std::span<std::uint8_t> frame, std::uint32_t index, std::uint32_t length)
{
    std::copy(CatalogSyncProtocol::chunkMagic.begin(), CatalogSyncProtocol::chunkMagic.end(), frame.begin());
    putChunkFrameWord(frame, 4, index);
    putChunkFrameWord(frame, 8, length);
}

namespace {

// The index of a frame that passes the checks of decode.
std::uint32_t checkedChunkIndex(std::span<const std::uint8_t> frame)
{
    // The size is tested first, since the magic comparison and the word reads below don't check
    // bounds.
    if (frame.size() < 12 ||
        !std::equal(CatalogSyncProtocol::chunkMagic.begin(), CatalogSyncProtocol::chunkMagic.end(), frame.begin())) {
        throw CatalogSyncError::malformedMessage();
    }
    const auto length = chunkFrameWord(frame, 8);
    if (length > CatalogChunkFrame::maximumPayload) {
        throw CatalogSyncError::malformedMessage();
    }
    if (frame.size() != 12 + std::size_t{length}) {
        throw CatalogSyncError::truncated();
    }
    return chunkFrameWord(frame, 4);
}

} // namespace

CatalogChunkFrame CatalogChunkFrame::decode(const std::vector<std::uint8_t>& frame)
{
    const auto chunk = view(frame);
    return {chunk.index, std::vector<std::uint8_t>(chunk.payload.begin(), chunk.payload.end())};
}

CatalogChunkView CatalogChunkFrame::view(std::span<const std::uint8_t> frame)
{
    const auto index = checkedChunkIndex(frame);
    // A frame of exactly 12 bytes gives an empty payload.
    return {index, frame.subspan(headerSize)};
}

} // namespace tessavane
