#pragma once

#include "services/images/codec/image_bitmap.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// A 64-bit difference hash: cheap enough to take of every scan and every catalog picture, compared by bit distance.
namespace PerceptualHash {

// The picture stretched to 9 × 8 grey pixels; bit 8 × row + column is set when that pixel is strictly brighter
// than its right neighbour. None only for a picture that cannot be scaled.
std::optional<std::uint64_t> dHash(const ImageBitmap& image);

// Exactly sixteen lower-case hexadecimal digits, most significant first.
std::string text(std::uint64_t hash);

// An unsigned hexadecimal number of any length up to 2^64 − 1, optionally after one "+" ("-" only before zeros);
// none for anything else (no "0x", no blanks).
std::optional<std::uint64_t> parse(std::string_view text);

// 1 − differing bits ÷ 64.
double similarity(std::uint64_t first, std::uint64_t second);

} // namespace PerceptualHash

} // namespace tessavane
