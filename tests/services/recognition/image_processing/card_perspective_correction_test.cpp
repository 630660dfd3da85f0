/*
 * Straightens a picture with a quad covering all of it, at its own size, so nothing moves and the
 * result can be compared with the input byte by byte.
 */
#include "services/recognition/image_processing/card_perspective_correction.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// A premultiplied picture with varying coverage: the straightened card is the picture over black, fully opaque.
TEST(CardPerspectiveCorrectionTest, APictureWithCoverageComesOutOpaqueWithItsColoursKept)
{
    constexpr int width = 48;
    constexpr int height = 64;
    std::vector<std::uint8_t> pixels(width * height * 4);
    for (std::size_t pixel = 0; pixel < pixels.size() / 4; ++pixel) {
        // Coverage runs through 0 to 255 twelve times over the 3072 pixels, and no colour exceeds
        // it, as premultiplied data needs: alpha 200 gives 100, 66, 200. Over black such colours
        // stay as they are, so they serve as the expected values too.
        const auto alpha = static_cast<std::uint8_t>(pixel % 256);
        pixels[pixel * 4] = static_cast<std::uint8_t>(alpha / 2);
        pixels[pixel * 4 + 1] = static_cast<std::uint8_t>(alpha / 3);
        pixels[pixel * 4 + 2] = alpha;
        pixels[pixel * 4 + 3] = alpha;
    }
    const ImageBitmap image(width, height, BitmapAlpha::premultiplied, pixels);
    const auto whole = ScoredCardQuad::wholeImage({width, height});

    const auto straightened = CardPerspectiveCorrection::corrected(image, whole, width, height);

    ASSERT_NE(straightened, nullptr);
    EXPECT_EQ(straightened->alpha(), BitmapAlpha::opaque);
    ASSERT_EQ(straightened->pixels().size(), pixels.size());
    for (std::size_t pixel = 0; pixel < pixels.size() / 4; ++pixel) {
        for (std::size_t channel = 0; channel < 3; ++channel) {
            ASSERT_EQ(straightened->pixels()[pixel * 4 + channel], pixels[pixel * 4 + channel]) << pixel;
        }
        ASSERT_EQ(straightened->pixels()[pixel * 4 + 3], 255) << pixel;
    }
}

} // namespace
} // namespace tessavane
