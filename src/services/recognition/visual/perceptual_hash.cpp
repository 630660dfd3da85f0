/*
 * Reduces a picture to 64 brightness comparisons between neighbouring pixels, and writes, reads
 * and compares the resulting number. `parse` reads back what `text` writes, and `similarity` works
 * on the bare numbers.
 */
#include "services/recognition/visual/perceptual_hash.h"

#include "services/images/codec/area_shrink.h"
#include "services/images/codec/bitmap_pixel_matrix.h"

#include <bit>
#include <cstdio>
#include <opencv2/imgproc.hpp>

namespace tessavane::PerceptualHash {
namespace {

// Nine columns give eight neighbour pairs per row, and eight rows of them fill the 64 bits
// exactly.
constexpr int perceptualHashGridWidth = 9;
constexpr int perceptualHashGridHeight = 8;

std::optional<cv::Mat> perceptualHashGrey(const ImageBitmap& image)
{
    // The bitmap is R, G, B, A; OpenCV's RGBA conversion reads it in that order.
    const cv::Mat rgba = bitmapPixelMatrix(image);
    cv::Mat grey;
    cv::cvtColor(rgba, grey, cv::COLOR_RGBA2GRAY);
    cv::Mat small;
    AreaShrink::resize(grey, small, cv::Size(perceptualHashGridWidth, perceptualHashGridHeight));
    // `dHash` reads the grid at fixed positions, so any other size must be turned away here.
    if (small.rows != perceptualHashGridHeight || small.cols != perceptualHashGridWidth) {
        return std::nullopt;
    }
    return small;
}

int perceptualHashDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

std::optional<std::uint64_t> dHash(const ImageBitmap& image)
{
    const auto grey = perceptualHashGrey(image);
    if (!grey) {
        return std::nullopt;
    }
    std::uint64_t hash = 0;
    for (int row = 0; row < perceptualHashGridHeight; ++row) {
        const auto* line = grey->ptr<std::uint8_t>(row);
        for (int column = 0; column < perceptualHashGridWidth - 1; ++column) {
            // Equal neighbours leave the bit clear, so a picture of one flat colour hashes to 0.
            if (line[column] > line[column + 1]) {
                // Row 2, column 3 sets bit 19. The one is 64 bits wide because the shift goes up
                // to 63.
                hash |= std::uint64_t{1} << (8 * row + column);
            }
        }
    }
    return hash;
}

std::string text(std::uint64_t hash)
{
    // Sixteen digits and the terminating zero.
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash));
    return buffer;
}

std::optional<std::uint64_t> parse(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        const int digit = perceptualHashDigit(c);
        // Tested before the shift, which would push the top digit out. Leading zeros never trip
        // it, so longer texts pass while their value fits.
        if (digit < 0 || value > (UINT64_MAX >> 4)) {
            return std::nullopt;
        }
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    // "-0" is read as 0 and "-1" is refused.
    if (negative && value != 0) {
        return std::nullopt;
    }
    return value;
}

// Equal hashes give 1; 16 differing bits give 1 − 16 ÷ 64 = 0.75.
double similarity(std::uint64_t first, std::uint64_t second)
{
    return 1.0 - static_cast<double>(std::popcount(first ^ second)) / 64.0;
}

} // namespace tessavane::PerceptualHash
