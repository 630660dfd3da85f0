#pragma once

#include "services/images/codec/image_bitmap.h"
#include "services/images/codec/platform_image_codec.h"

#include <cstdint>
#include <functional>
#include <optional>

// The codec's own encoders, each beside its format's decoder.
namespace tessavane::PlatformImageCodec::Encoders {

// A baseline JPEG of the bitmap's colours at libjpeg quality 0...100; premultiplied colours are the picture over
// black, which is what dropping the alpha leaves.
std::optional<Bytes> jpeg(const ImageBitmap& bitmap, int quality);
// The JPEG `jpeg` makes of a `width` × `height` picture whose 8-bit RGBA rows `band(first, count, rows)` writes into
// `rows` (count × width × 4 bytes), a few at a time and in order, so the picture is never held whole.
std::optional<Bytes> jpegOfRows(int width, int height, int quality,
                                const std::function<void(int first, int count, std::uint8_t* rows)>& band);
// An 8-bit PNG: RGB when the bitmap is opaque, straight (unpremultiplied) RGBA otherwise.
std::optional<Bytes> png(const ImageBitmap& bitmap);

} // namespace tessavane::PlatformImageCodec::Encoders
