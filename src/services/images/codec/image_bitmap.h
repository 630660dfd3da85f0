#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace tessavane {

// Whether a bitmap's fourth byte carries coverage.
enum class BitmapAlpha {
    // Every alpha byte is 255.
    opaque,
    // Colour channels are multiplied by alpha.
    premultiplied,
};

// A decoded picture below the Qt line: width × height pixels, rows from the top without padding, 8-bit R, G, B, A
// per pixel in that order (never OpenCV's B, G, R). Immutable once made; shared as `SharedImageBitmap`.
class ImageBitmap {
public:
    // `pixels` holds exactly width × height × 4 bytes; width and height are at least 1.
    ImageBitmap(int width, int height, BitmapAlpha alpha, std::vector<std::uint8_t> pixels);

    int width() const { return m_width; }
    int height() const { return m_height; }
    BitmapAlpha alpha() const { return m_alpha; }
    static constexpr int bitsPerPixel = 32;
    int bytesPerRow() const { return m_width * 4; }
    std::span<const std::uint8_t> pixels() const { return m_pixels; }
    // Hands the pixels over to be changed and made into another bitmap, without a copy; what is left is no bitmap.
    std::vector<std::uint8_t> takePixels() && { return std::move(m_pixels); }
    // Estimated memory: width × height × max(1, bits per pixel / 8).
    std::int64_t cost() const;

private:
    int m_width;
    int m_height;
    BitmapAlpha m_alpha;
    std::vector<std::uint8_t> m_pixels;
};

using SharedImageBitmap = std::shared_ptr<const ImageBitmap>;

} // namespace tessavane
