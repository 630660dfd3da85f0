#include "services/peer_link/peer_link_image_codec.h"

#include "services/images/codec/platform_image_codec.h"

namespace tessavane::PeerLinkImageCodec {

bool isJPEG(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

DecodedStill decodeStill(std::span<const std::uint8_t> bytes)
{
    if (static_cast<std::int64_t>(bytes.size()) > stillLimit) {
        throw PeerLinkError(PeerLinkError::Kind::oversizedImage);
    }
    if (isJPEG(bytes) || bytes.size() > 32) {
        // The codec refuses a picture declaring more pixels than it may allocate before decoding any.
        if (auto image = PlatformImageCodec::orientedImage(bytes)) {
            return {image, image->width(), image->height()};
        }
    }
    throw PeerLinkError(PeerLinkError::Kind::decodeFailed);
}

} // namespace tessavane::PeerLinkImageCodec
