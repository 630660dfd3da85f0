/*
 * Cuts regions out of test pictures and checks where a crop starts and ends, when a region is
 * refused, and which regions a layout yields. The first tests call crop directly on bitmaps and
 * read the position back from the pixels. The later ones go through extract, which takes an
 * encoded picture, and compare only the crops' sizes and presence.
 */
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/image_processing/card_region_extractor.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace tessavane {
namespace {

// Each pixel's red and green bytes hold its column and row, so a crop shows where it was cut.
ImageBitmap regionExtractorGrid(int width, int height)
{
    // A byte wraps at 256, so positions are unambiguous only up to 256 × 256 pixels. The crops
    // read back come from a 100 × 50 grid; the 750 × 1050 one serves for sizes alone.
    std::vector<std::uint8_t> pixels;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            pixels.insert(pixels.end(), {static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row), 0, 255});
        }
    }
    return ImageBitmap(width, height, BitmapAlpha::opaque, std::move(pixels));
}

TEST(CardRegionExtractorTest, CropsRoundOutwardsAndStayInsideTheImage)
{
    struct RegionCropCase {
        NormalizedRect rect;
        int left, top, width, height;
    };
    const auto image = regionExtractorGrid(100, 50);
    // Left and top round down, right and bottom round up, and the box is cut to the image. In the
    // second case x runs from 12.5 to 62.5, so 12 to 63, 51 columns; in the fourth, 90 to 140
    // stops at 100 and leaves 10.
    const RegionCropCase cases[] = {
        {{0.25, 0.5, 0.5, 0.25}, 25, 25, 50, 13},
        {{0.125, 0.25, 0.5, 0.375}, 12, 12, 51, 20},
        {{-0.25, -0.5, 0.5, 1.0}, 0, 0, 25, 25},
        {{0.9, 0.5, 0.5, 0.9}, 90, 25, 10, 25},
        {{0, 0, 1, 1}, 0, 0, 100, 50},
    };
    for (const auto& testCase : cases) {
        const auto crop = CardRegionExtractor::crop(image, testCase.rect);
        ASSERT_TRUE(crop) << testCase.rect.x << "," << testCase.rect.y;
        EXPECT_EQ(crop->width(), testCase.width);
        EXPECT_EQ(crop->height(), testCase.height);
        EXPECT_EQ(crop->alpha(), BitmapAlpha::opaque);
        const auto pixels = crop->pixels();
        EXPECT_EQ(pixels[0], testCase.left);
        EXPECT_EQ(pixels[1], testCase.top);
        const auto last = pixels.size() - 4;
        EXPECT_EQ(pixels[last], testCase.left + testCase.width - 1);
        EXPECT_EQ(pixels[last + 1], testCase.top + testCase.height - 1);
    }
}

TEST(CardRegionExtractorTest, CropsSmallerThanEightPixelsAreRefused)
{
    const auto image = regionExtractorGrid(100, 50);
    // What counts is the size left inside the image: 0.96 + 0.5 leaves columns 96 to 100, only 4.
    // A box wholly outside, an empty one and one with NaN or infinity are refused too.
    const NormalizedRect refused[] = {
        {0.1, 0.1, 0.06, 0.5},
        {0.1, 0.1, 0.5, 0.12},
        {0.96, 0.1, 0.5, 0.5},
        {1.2, 0.1, 0.5, 0.5},
        {0.1, 0.1, 0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0, 1, 1},
        {0, 0, std::numeric_limits<double>::infinity(), 1},
    };
    for (const auto& rect : refused) {
        EXPECT_FALSE(CardRegionExtractor::crop(image, rect)) << rect.x << "," << rect.y << "," << rect.width;
    }
    EXPECT_TRUE(CardRegionExtractor::crop(image, {0.1, 0.1, 0.08, 0.16}));
}

PlatformImageCodec::PixelSize regionExtractorSize(const CardRegionSet::Crop& crop)
{
    // An absent or unreadable crop gives a default size, so the comparison fails instead of
    // reading through an empty crop.
    return crop ? PlatformImageCodec::pixelSize(*crop).value_or(PlatformImageCodec::PixelSize{})
                : PlatformImageCodec::PixelSize{};
}

TEST(CardRegionExtractorTest, ExtractsTheLayoutsRegionsAsJPEGCrops)
{
    const auto card = PlatformImageCodec::pngData(regionExtractorGrid(750, 1050));
    ASSERT_TRUE(card);

    const auto unmatched = CardRegionExtractor::extract(*card, CardLayoutProfile::unmatched);
    // Header 0.04, 0, 0.92, 0.20 → x 30 to 720, y 0 to 210; edition 0.04, 0.56, 0.22, 0.14 → 165 × 148.
    EXPECT_EQ(regionExtractorSize(unmatched.header), (PlatformImageCodec::PixelSize{690, 210}));
    // The edition spans rows 588 to 735, 147 on paper. In doubles 0.56 + 0.14 lands just above
    // 0.7, so the bottom rounds outwards to 736 and the height is 148.
    EXPECT_EQ(regionExtractorSize(unmatched.edition), (PlatformImageCodec::PixelSize{165, 148}));
    EXPECT_TRUE(unmatched.artwork && unmatched.body && unmatched.footer && unmatched.symbol);

    const auto trainer = CardRegionExtractor::extract(*card, CardLayoutProfile::trainer);
    EXPECT_EQ(regionExtractorSize(trainer.header), (PlatformImageCodec::PixelSize{660, 168}));
    EXPECT_FALSE(trainer.edition);
    const auto classic = CardRegionExtractor::extract(*card, CardLayoutProfile::classic);
    EXPECT_EQ(regionExtractorSize(classic.edition), (PlatformImageCodec::PixelSize{180, 168}));

    EXPECT_EQ(CardRegionExtractor::extract(std::vector<std::uint8_t>{'n', 'o'}, CardLayoutProfile::xy),
              CardRegionSet{});
}

TEST(CardRegionExtractorTest, RegionsTooSmallToCutAreAbsent)
{
    const auto tiny = PlatformImageCodec::pngData(regionExtractorGrid(30, 40));
    ASSERT_TRUE(tiny);
    const auto regions = CardRegionExtractor::extract(*tiny, CardLayoutProfile::swordShield);
    // The symbol region rounds out to 7 × 7 pixels.
    EXPECT_FALSE(regions.symbol);
    // A refused region does not stop the others: the header and the body are still cut from the
    // same picture.
    EXPECT_TRUE(regions.header);
    EXPECT_TRUE(regions.body);
}

} // namespace
} // namespace tessavane
