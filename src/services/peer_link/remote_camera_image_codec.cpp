#include "services/peer_link/remote_camera_image_codec.h"

#include "services/images/codec/platform_image_codec.h"

namespace tessavane::RemoteCameraImageCodec {

bool isJPEG(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

DecodedStill decodeStill(std::span<const std::uint8_t> bytes)
{
    if (static_cast<std::int64_t>(bytes.size()) > stillLimit) {
        throw RemoteCameraError(RemoteCameraError::Kind::oversizedImage);
    }
    if (isJPEG(bytes) || bytes.size() > 32) {
        // The codec refuses a picture declaring more pixels than it may allocate before decoding any.
        if (auto image = PlatformImageCodec::orientedImage(bytes)) {
            return {image, image->width(), image->height()};
        }
    }
    throw RemoteCameraError(RemoteCameraError::Kind::decodeFailed);
}

} // namespace tessavane::RemoteCameraImageCodec
