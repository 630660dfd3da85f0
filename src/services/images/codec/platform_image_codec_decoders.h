#pragma once

#include "services/images/codec/decode_memory_budget.h"
#include "services/images/codec/platform_image_codec.h"

#include <span>

// The codec's own decoders, one per format. Each reads its header, reserves the decode's working set (decoder
// buffers and result) from the budget, then decodes the first picture upright with its long side cut to `longSide`;
// null when the bytes do not decode or the working set could never fit.
namespace tessavane::PlatformImageCodec::Decoders {

SharedImageBitmap jpeg(std::span<const std::uint8_t> bytes, int longSide, DecodeMemoryBudget& budget);
SharedImageBitmap png(std::span<const std::uint8_t> bytes, int longSide, DecodeMemoryBudget& budget);
SharedImageBitmap webp(std::span<const std::uint8_t> bytes, int longSide, DecodeMemoryBudget& budget);
SharedImageBitmap heif(std::span<const std::uint8_t> bytes, int longSide, DecodeMemoryBudget& budget);

// `size` with its long side cut to `longSide` (never enlarged), the other side rounded and at least 1.
PixelSize fitted(PixelSize size, int longSide);
// Bytes of a width × height RGBA bitmap.
std::int64_t rgbaBytes(std::int64_t width, std::int64_t height);
// The pixels turned upright by an EXIF orientation (2...8; anything else leaves them as they are).
std::vector<std::uint8_t> oriented(std::vector<std::uint8_t> pixels, int& width, int& height, int orientation);

} // namespace tessavane::PlatformImageCodec::Decoders
