/*
 * Turns a square plane of values into a grey JPEG by way of a four-byte-per-pixel bitmap, as
 * inspectCrop needs for its mask and edge images.
 */
#include "services/recognition/type_symbols/type_symbol_inspection.h"

#include "services/images/codec/platform_image_codec.h"

#include <algorithm>
#include <cmath>

namespace tessavane::TypeSymbolInspection {

std::optional<std::vector<std::uint8_t>> grayJPEG(const std::vector<double>& values, int size)
{
    if (size < 1 || values.size() != static_cast<std::size_t>(size) * static_cast<std::size_t>(size)) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> pixels;
    pixels.reserve(values.size() * 4);
    for (const double value : values) {
        // Clamping comes before the cast because converting an out-of-range double to a byte is
        // undefined; 0.5 gives floor(127.5) = 127.
        const auto level = static_cast<std::uint8_t>(std::clamp(std::floor(value * 255), 0.0, 255.0));
        pixels.insert(pixels.end(), {level, level, level, 255});
    }
    return PlatformImageCodec::jpegData(ImageBitmap(size, size, BitmapAlpha::opaque, std::move(pixels)), jpegQuality);
}

} // namespace tessavane::TypeSymbolInspection
