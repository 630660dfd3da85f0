/*
 * Checks a 64-bit difference hash on bitmaps built in memory, then its text form, its parser and
 * the similarity of two hashes. Each picture is painted from a lambda, which fixes where
 * brightness falls from left to right and so which bits must be set. The parsing and similarity
 * cases work on plain values and need no image.
 */
#include "services/recognition/visual/perceptual_hash.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {
namespace {

SharedImageBitmap hashTestImage(int width, int height, const std::function<std::uint8_t(int, int)>& grey)
{
    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(width * height * 4));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto level = grey(x, y);
            pixels.insert(pixels.end(), {level, level, level, 255});
        }
    }
    return std::make_shared<const ImageBitmap>(width, height, BitmapAlpha::opaque, std::move(pixels));
}

TEST(PerceptualHashTest, UniformImageHashesToZeroAndDarkeningImageSetsEveryBit)
{
    const auto uniform = hashTestImage(120, 90, [](int, int) { return std::uint8_t{140}; });
    // The level drops from 255 at x = 0 to 1 at x = 299 (299 * 255 / 300 is 254), so it never
    // wraps and brightness falls across the whole width.
    const auto darkening =
        hashTestImage(300, 200, [](int x, int) { return static_cast<std::uint8_t>(255 - x * 255 / 300); });
    EXPECT_EQ(PerceptualHash::text(*PerceptualHash::dHash(*uniform)), "0000000000000000");
    EXPECT_EQ(PerceptualHash::text(*PerceptualHash::dHash(*darkening)), "ffffffffffffffff");
}

TEST(PerceptualHashTest, NineByEightImageIsHashedFromItsOwnPixels)
{
    // Only the first pair of the top row falls: bit 0.
    const auto image =
        hashTestImage(9, 8, [](int x, int y) { return static_cast<std::uint8_t>(x == 0 && y == 0 ? 200 : 100); });
    EXPECT_EQ(PerceptualHash::dHash(*image), std::uint64_t{1});
    EXPECT_EQ(PerceptualHash::text(1), "0000000000000001");
}

TEST(PerceptualHashTest, ParsesHexadecimalTextStrictly)
{
    // The value has to fit 64 bits, not the text 16 digits: 17 digits with leading zeros still
    // give 1, while a one followed by 16 zeros is 2^64 and gives nullopt.
    const std::vector<std::pair<std::string, std::optional<std::uint64_t>>> cases = {
        {"0000000000000001", 1},
        {"1", 1},
        {"+1", 1},
        {"00000000000000001", 1},
        {"-0", 0},
        {"ABCDEF", 0xabcdef},
        {"abcdef", 0xabcdef},
        {"ffffffffffffffff", UINT64_MAX},
        {"0x1", std::nullopt},
        {" 1", std::nullopt},
        {"-1", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"10000000000000000", std::nullopt},
        {"12g", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(PerceptualHash::parse(text), expected) << text;
    }
}

TEST(PerceptualHashTest, SimilarityCountsDifferingBits)
{
    EXPECT_DOUBLE_EQ(PerceptualHash::similarity(42, 42), 1.0);
    // One differing bit of 64 gives 1 - 1/64 = 0.984375.
    EXPECT_DOUBLE_EQ(PerceptualHash::similarity(0, 1), 0.984375);
    EXPECT_DOUBLE_EQ(PerceptualHash::similarity(0, UINT64_MAX), 0.0);
}

} // namespace
} // namespace tessavane
