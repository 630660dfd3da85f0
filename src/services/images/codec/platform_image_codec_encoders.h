#pragma once

#include "services/images/codec/image_bitmap.h"
#include "services/images/codec/platform_image_codec.h"

#include <optional>

// The codec's own encoders, each beside its format's decoder.
namespace tessavane::PlatformImageCodec::Encoders {

// A baseline JPEG of the bitmap's colours at libjpeg quality 0...100; premultiplied colours are the picture over
// black, which is what dropping the alpha leaves.
std::optional<Bytes> jpeg(const ImageBitmap& bitmap, int quality);
// An 8-bit PNG: RGB when the bitmap is opaque, straight (unpremultiplied) RGBA otherwise.
std::optional<Bytes> png(const ImageBitmap& bitmap);

} // namespace tessavane::PlatformImageCodec::Encoders
