#pragma once

#include "models/peer_link/peer_link_records.h"
#include "services/images/codec/image_bitmap.h"

#include <cstdint>
#include <span>

namespace tessavane::PeerLinkImageCodec {

// The largest still either end takes.
inline constexpr std::int64_t stillLimit = 20 * 1024 * 1024;

struct DecodedStill {
    SharedImageBitmap image;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// At least 3 bytes, starting FF D8 FF.
bool isJPEG(std::span<const std::uint8_t> bytes);
// Throws PeerLinkError::oversizedImage past the limit (nothing decoded) and decodeFailed for bytes that are no
// image; 32 bytes or fewer must carry the JPEG signature to be tried at all.
DecodedStill decodeStill(std::span<const std::uint8_t> bytes);

} // namespace tessavane::PeerLinkImageCodec
