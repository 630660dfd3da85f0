/*
 * Checks the grey that GreyOverWhite::rect makes of a bitmap's rectangle against a plain formula
 * applied to one pixel at a time. One test runs through the opaque colours, the other through
 * premultiplied pixels with random alpha in rectangles of awkward sizes. Both go through the same
 * comparison, which allows no difference, not even of one level.
 */
#include "services/recognition/ocr/grey_over_white.h"

#include <array>
#include <gtest/gtest.h>
#include <random>

namespace tessavane {
namespace {

// The grey as one pixel at a time works it out.
std::uint8_t greyTestExpected(const std::uint8_t* rgba)
{
    // The weights add up to 1000 and the 500 rounds to nearest, so white gives 255500 / 1000 =
    // 255.
    const int luma = (rgba[0] * 299 + rgba[1] * 587 + rgba[2] * 114 + 500) / 1000;
    // The colour is already multiplied by alpha, so only the uncovered share of white is added: a
    // fully transparent black pixel gives 0 + 255 - 0 = 255. The cap matters only where a colour
    // exceeds its alpha.
    return static_cast<std::uint8_t>(std::min(255, luma + 255 - rgba[3]));
}

// Mismatches are counted and reported once, since a failure per pixel could print millions of
// lines. The size is asserted first because the loop reads the grey by row and column.
void greyTestExpectEveryPixel(const ImageBitmap& image, int left, int top, int width, int height)
{
    const cv::Mat grey = GreyOverWhite::rect(image, left, top, width, height);
    ASSERT_EQ(grey.rows, height);
    ASSERT_EQ(grey.cols, width);
    int wrong = 0;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const auto* pixel = image.pixels().data() + static_cast<std::size_t>(top + row) * image.bytesPerRow() +
                                static_cast<std::size_t>(left + column) * 4;
            wrong += grey.at<std::uint8_t>(row, column) != greyTestExpected(pixel) ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(GreyOverWhiteTest, EveryOpaqueColourGivesItsRoundedLuma)
{
    // 4096 × 4096 pixels hold each of the 2^24 colours once.
    constexpr int side = 4096;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * side * 4);
    for (std::uint32_t colour = 0; colour < side * side; ++colour) {
        auto* pixel = pixels.data() + static_cast<std::size_t>(colour) * 4;
        pixel[0] = static_cast<std::uint8_t>(colour >> 16);
        pixel[1] = static_cast<std::uint8_t>(colour >> 8);
        pixel[2] = static_cast<std::uint8_t>(colour);
        pixel[3] = 255;
    }
    greyTestExpectEveryPixel(ImageBitmap(side, side, BitmapAlpha::opaque, std::move(pixels)), 0, 0, side, side);
}

TEST(GreyOverWhiteTest, PartlyCoveredPixelsOfAnyRectMatchThePixelRule)
{
    // Widths and offsets that leave pixels past every whole group of sixteen.
    constexpr int width = 83;
    constexpr int height = 29;
    std::mt19937 random(163);
    std::uniform_int_distribution<int> level(0, 255);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t index = 0; index < pixels.size(); index += 4) {
        const int alpha = level(random);
        for (int channel = 0; channel < 3; ++channel) {
            // Premultiplies as the bitmap's alpha kind demands: level 200 at alpha 128 becomes
            // 25600 / 255 = 100, which cannot exceed the alpha.
            pixels[index + channel] = static_cast<std::uint8_t>(level(random) * alpha / 255);
        }
        pixels[index + 3] = static_cast<std::uint8_t>(alpha);
    }
    const ImageBitmap image(width, height, BitmapAlpha::premultiplied, std::move(pixels));
    // The widths are 83 = 5 × 16 + 3, 17 = 16 + 1, 15, which is less than one group, and 33 = 2 ×
    // 16 + 1. The last rectangle ends exactly at the image's right and bottom edges, 50 + 33 = 83
    // and 10 + 19 = 29.
    for (const auto& [left, top, rectWidth, rectHeight] :
         std::vector<std::array<int, 4>>{{0, 0, width, height}, {3, 2, 17, 5}, {1, 0, 15, 1}, {50, 10, 33, 19}}) {
        greyTestExpectEveryPixel(image, left, top, rectWidth, rectHeight);
    }
}

} // namespace
} // namespace tessavane
