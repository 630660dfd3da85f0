/*
 * Checks footer preprocessing in two ways: against numbers worked out by hand (card and band
 * rectangles, mapped observations, single pixel values, sheet sizes) and against a second path
 * through the same code, such as a band of rows against the same rows of the whole picture. The
 * pictures are painted from formulas or a fixed seed, so no image files are needed and each run
 * sees the same pixels. Small builders make the pictures and crops, and the tests share no mutable
 * state, so they can run in any order. Comparisons between two paths are byte for byte, while
 * sheet pixels that went through JPEG get a tolerance.
 */
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/ocr/footer_contact_sheet.h"
#include "services/recognition/ocr/footer_ocr_preprocessor.h"
#include "services/recognition/ocr/footer_pass_coordinates.h"

#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace tessavane {
namespace {

namespace Footer = FooterOCRPreprocessor;

// Uses EXPECT rather than ASSERT so that one wrong side does not hide the other three. Rectangles
// are x, y, width, height as fractions of the picture, not two corners.
void expectFooterRectNear(const NormalizedRect& actual, const NormalizedRect& expected, double tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

// One picture size in pixels and the card rectangle expected for it, as fractions of that size.
struct FooterInnerCardCase {
    int width;
    int height;
    NormalizedRect expected;
};

class FooterInnerCardTest : public ::testing::TestWithParam<FooterInnerCardCase> {};

TEST_P(FooterInnerCardTest, ACardShapedImageIsTheCardOtherwiseACentredCardInsetByThreePercent)
{
    const auto& sample = GetParam();
    // The tolerance is 5e-5 because some expected values below are rounded to four decimals. On a
    // side of 880 pixels that is still under a twentieth of a pixel.
    expectFooterRectNear(Footer::fallbackInnerCard(sample.width, sample.height), sample.expected, 5e-5);
}

INSTANTIATE_TEST_SUITE_P(Ratios, FooterInnerCardTest,
                         ::testing::Values(FooterInnerCardCase{630, 880, {0, 0, 1, 1}},
                                           FooterInnerCardCase{655, 880, {0, 0, 1, 1}},
                                           FooterInnerCardCase{684, 880, {0.067105, 0.03, 0.865789, 0.94}},
                                           FooterInnerCardCase{1000, 880, {0.2039, 0.03, 0.5922, 0.94}},
                                           FooterInnerCardCase{880, 1400, {0.03, 0.087338, 0.94, 0.825324}},
                                           FooterInnerCardCase{0, 0, {0.163523, 0.03, 0.672955, 0.94}}));

// The rectangle of a recognised collector number and the band expected around it, both with y
// measured down from the top of the card.
struct FooterBandCase {
    NormalizedRect collector;
    NormalizedRect expected;
};

class FooterCollectorBandTest : public ::testing::TestWithParam<FooterBandCase> {};

TEST_P(FooterCollectorBandTest, TheBandRunsFromTheLeftEdgeToJustPastTheNumberWithinItsHeightLimits)
{
    const auto& sample = GetParam();
    expectFooterRectNear(Footer::collectorAnchoredBand(sample.collector, {0, 0, 1, 1}), sample.expected, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(WholeCard, FooterCollectorBandTest,
                         ::testing::Values(FooterBandCase{{0.05, 0.93, 0.12, 0.02}, {0.01, 0.8842, 0.22, 0.09}},
                                           FooterBandCase{{0.6, 0.94, 0.2, 0.03}, {0.01, 0.8992, 0.56, 0.09}},
                                           // Height capped at 0.13 and the band pushed up to end at the bottom edge.
                                           FooterBandCase{{0.05, 0.95, 0.1, 0.05}, {0.01, 0.87, 0.22, 0.13}}));

// The number is given in card coordinates, not relative to the bounds, while margins and limits
// shrink with the bounds. So x = 0.25 + 0.01 × 0.5 = 0.255, the width is 0.22 × 0.5, the height
// 0.09 × 0.5 = 0.045, and y = 0.955 − 0.62 × 0.045 = 0.9271.
TEST(FooterOCRPreprocessorTest, ABandInsideNarrowerBoundsScalesWithThem)
{
    // Bounds of half the card's width and height starting at (0.25, 0.5).
    expectFooterRectNear(Footer::collectorAnchoredBand({0.3, 0.95, 0.05, 0.01}, {0.25, 0.5, 0.5, 0.5}),
                         {0.255, 0.9271, 0.11, 0.045}, 1e-9);
}

TEST(FooterOCRPreprocessorTest, ModesAndProfilesRoundTripThroughTheirCaseNamesExactly)
{
    // The modes are listed by hand, as are the profiles below, so a new enumerator is covered only
    // once it is added here.
    for (const auto mode :
         {Footer::PreprocessMode::color, Footer::PreprocessMode::localContrast, Footer::PreprocessMode::inverted}) {
        EXPECT_EQ(Footer::preprocessModeFromString(Footer::toString(mode)), mode);
    }
    for (const auto profile :
         {Footer::IdentityProfile::standardIdentity, Footer::IdentityProfile::collectorNeighborhood}) {
        EXPECT_EQ(Footer::identityProfileFromString(Footer::toString(profile)), profile);
    }
    EXPECT_EQ(Footer::toString(Footer::PreprocessMode::localContrast), "localContrast");
    EXPECT_EQ(Footer::toString(Footer::IdentityProfile::collectorNeighborhood), "collectorNeighborhood");
    // Parsing is case sensitive and takes no shortened names; an unknown name gives nullopt rather
    // than a default.
    EXPECT_EQ(Footer::preprocessModeFromString("Color"), std::nullopt);
    EXPECT_EQ(Footer::identityProfileFromString("standard"), std::nullopt);
}

// The crop's y runs down from the top of the card, the observation's y up from the bottom. The
// crop spans 0.9 to 0.95 from the top, so its lower edge lies 0.05 above the card's bottom and the
// text lands at 0.05 + 0.5 × 0.05 = 0.075. Treating both the same way would give 0.925.
// Horizontally nothing flips: 0.1 + 0.5 × 0.5 = 0.35.
TEST(FooterOCRPreprocessorTest, AFooterPassObservationMovesFromItsCropOntoTheCard)
{
    const OCRObservation inCrop{.text = "SVI", .confidence = 0.7, .x = 0.5, .y = 0.5, .width = 0.2, .height = 0.4};
    const auto onCard = FooterPassCoordinates::onCard(inCrop, {0.1, 0.9, 0.5, 0.05});
    EXPECT_EQ(onCard.text, "SVI");
    EXPECT_EQ(onCard.confidence, 0.7);
    EXPECT_NEAR(onCard.x, 0.35, 1e-12);
    EXPECT_NEAR(onCard.y, 0.075, 1e-12);
    EXPECT_NEAR(onCard.width, 0.1, 1e-12);
    EXPECT_NEAR(onCard.height, 0.02, 1e-12);
    EXPECT_EQ(onCard.sourceRegion, CardOCRRegionKind::collector);
}

// An opaque picture whose every pixel is painted by `paint(row, column)` as (red, green, blue).
using FooterPixelPainter = std::function<std::array<std::uint8_t, 3>(int, int)>;

// Pixels are stored row by row as four bytes, red first. The fourth byte is 255 whatever `alpha`
// says, so `alpha` changes only the label of the bitmap, not its coverage.
ImageBitmap footerTestPicture(int width, int height, const FooterPixelPainter& paint,
                              BitmapAlpha alpha = BitmapAlpha::opaque)
{
    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const auto colour = paint(row, column);
            pixels.insert(pixels.end(), {colour[0], colour[1], colour[2], 255});
        }
    }
    return {width, height, alpha, std::move(pixels)};
}

// Light ground with a dark stripe across rows 8 to 11, the shape of one printed text line.
ImageBitmap footerStripedPicture()
{
    return footerTestPicture(40, 20, [](int row, int) -> std::array<std::uint8_t, 3> {
        return row >= 8 && row < 12 ? std::array<std::uint8_t, 3>{40, 35, 30}
                                    : std::array<std::uint8_t, 3>{225, 220, 210};
    });
}

// Averages the three colour bytes over one row and leaves out the fourth, which would otherwise
// lift each mean towards 255.
double footerMeanGrey(const ImageBitmap& image, int row)
{
    double sum = 0;
    for (int column = 0; column < image.width(); ++column) {
        const auto pixel = image.pixels().subspan((static_cast<std::size_t>(row) * image.width() + column) * 4, 3);
        sum += (pixel[0] + pixel[1] + pixel[2]) / 3.0;
    }
    return sum / image.width();
}

struct FooterRecipeCase {
    // Becomes the suffix of the generated test's name, so it must be unique in the suite and hold
    // only letters, digits and underscores.
    const char* name;
    SharedImageBitmap (*recipe)(const ImageBitmap&);
    // The text stays dark on light ground, or turns light on dark ground.
    bool inverts;
};

class FooterRecipeTest : public ::testing::TestWithParam<FooterRecipeCase> {};

TEST_P(FooterRecipeTest, ADarkTextStripeOnLightGroundStaysClearlyReadable)
{
    const auto& sample = GetParam();
    const auto picture = footerStripedPicture();
    const auto enhanced = sample.recipe(picture);
    ASSERT_NE(enhanced, nullptr);
    EXPECT_EQ(enhanced->width(), picture.width());
    EXPECT_EQ(enhanced->height(), picture.height());
    EXPECT_EQ(enhanced->alpha(), BitmapAlpha::opaque);
    // Row 2 lies well off the stripe and row 9 inside it, away from its first and last row, where
    // a neighbourhood filter would mix stripe and ground.
    const double ground = footerMeanGrey(*enhanced, 2);
    const double stripe = footerMeanGrey(*enhanced, 9);
    // The difference is signed by the expected polarity, so a recipe that inverts when it should
    // not, or fails to invert, gives a negative contrast and fails.
    const double contrast = sample.inverts ? stripe - ground : ground - stripe;
    // The original stripe is 183 grey levels darker than its ground; every recipe keeps at least that much.
    EXPECT_GE(contrast, 183) << "ground " << ground << ", stripe " << stripe;
}

INSTANTIATE_TEST_SUITE_P(Recipes, FooterRecipeTest,
                         ::testing::Values(FooterRecipeCase{"color", &Footer::enhanceContrast, false},
                                           FooterRecipeCase{"localContrast", &Footer::enhanceLocalContrast, false},
                                           FooterRecipeCase{"inverted", &Footer::enhanceInverted, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FooterOCRPreprocessorTest, StrokesPartedInABandOfRowsAreThoseOfTheWholePictureThere)
{
    // Text-like speckles over the whole height, so every row's neighbours matter to the mask.
    const auto picture = footerTestPicture(60, 120, [](int row, int column) -> std::array<std::uint8_t, 3> {
        // The pattern shifts from one row to the next, so a band worked on without the rows just
        // outside it would meet different neighbours at its edges.
        const auto grey = static_cast<std::uint8_t>((row * 37 + column * 11) % 7 < 2 ? 40 : 220);
        return {grey, static_cast<std::uint8_t>(grey / 2 + 20), grey};
    });
    const auto whole = Footer::partBlurredStrokes(picture);
    ASSERT_NE(whole, nullptr);
    const auto rowBytes = static_cast<std::size_t>(picture.bytesPerRow());
    // The bands touch the top edge, neither edge and the bottom edge; the last one overshoots both
    // ends and must be clamped to rows 0 to 120.
    for (const auto& [first, end] : {std::pair{0, 10}, std::pair{40, 75}, std::pair{100, 120}, std::pair{-5, 200}}) {
        const auto band = Footer::partBlurredStrokes(picture, first, end);
        ASSERT_NE(band, nullptr) << first;
        const int top = std::max(first, 0);
        const int bottom = std::min(end, picture.height());
        // The result holds only the band's own rows, so its first row is row `top` of the picture.
        // The height has to match before the slice below, which takes its length from the band.
        ASSERT_EQ(band->height(), bottom - top) << first;
        const auto expected = whole->pixels().subspan(static_cast<std::size_t>(top) * rowBytes, band->pixels().size());
        EXPECT_TRUE(std::ranges::equal(band->pixels(), expected)) << first << "-" << end;
    }
    // An empty band gives no picture at all, not one of height zero.
    EXPECT_EQ(Footer::partBlurredStrokes(picture, 50, 50), nullptr);
}

TEST(FooterOCRPreprocessorTest, ABandOfRowsThresholdedAloneIsThatOfTheWholePictureAndLeavesTheRestAsItWas)
{
    // Strokes and blobs of several sizes over a slow shading, so every row's neighbourhood matters to both thresholds.
    const auto picture = footerTestPicture(80, 600, [](int row, int column) -> std::array<std::uint8_t, 3> {
        // The shade climbs from 60 to 179 down the picture, so no single global threshold would
        // suit both ends. From row 380 on, shade + 120 passes 255; without the cap below, 299
        // would wrap to 43 and a light stroke would turn dark.
        const int shade = 60 + row / 5;
        const bool stroke = (row * 37 + column * 11) % 13 < 3 || ((row / 9 + column / 7) % 5 == 0);
        const auto grey = static_cast<std::uint8_t>(stroke ? std::min(255, shade + 120) : shade);
        return {grey, static_cast<std::uint8_t>(grey / 2 + 40), static_cast<std::uint8_t>(255 - grey)};
    });
    const auto rowBytes = static_cast<std::size_t>(picture.bytesPerRow());
    for (const auto polarity : {Footer::InkPolarity::dark, Footer::InkPolarity::light}) {
        const auto whole = Footer::thresholdedLocally(picture, polarity);
        ASSERT_NE(whole, nullptr);
        for (const auto& [first, end] :
             {std::pair{0, 60}, std::pair{200, 320}, std::pair{540, 600}, std::pair{-5, 700}}) {
            // Unlike partBlurredStrokes, this returns a picture of full height in which only the
            // rows from `first` up to but not including `end` are thresholded. Offsets into the
            // band and into the whole picture are therefore the same.
            const auto band = Footer::thresholdedLocally(picture, polarity, first, end);
            ASSERT_NE(band, nullptr) << first;
            ASSERT_EQ(band->height(), picture.height());
            const auto top = static_cast<std::size_t>(std::max(first, 0)) * rowBytes;
            const auto bottom = static_cast<std::size_t>(std::min(end, picture.height())) * rowBytes;
            const auto pixels = band->pixels();
            EXPECT_TRUE(
                std::ranges::equal(pixels.subspan(top, bottom - top), whole->pixels().subspan(top, bottom - top)))
                << first << "-" << end;
            // The rows outside the band must be the source's own pixels, not thresholded ones. For
            // the band from -5 to 700 both outer spans are empty, and the comparison above covers
            // the whole picture.
            EXPECT_TRUE(std::ranges::equal(pixels.first(top), picture.pixels().first(top))) << first;
            EXPECT_TRUE(std::ranges::equal(pixels.subspan(bottom), picture.pixels().subspan(bottom))) << end;
        }
        EXPECT_EQ(Footer::thresholdedLocally(picture, polarity, 50, 50), nullptr);
    }
}

TEST(FooterOCRPreprocessorTest, ColourControlsAddBrightnessBeforeStretchingContrastAroundMidGrey)
{
    // A flat grey has no colour for a saturation step to change, so the result shows brightness
    // and contrast alone.
    const auto grey = footerTestPicture(8, 8, [](int, int) { return std::array<std::uint8_t, 3>{128, 128, 128}; });
    // ((128 / 255 + 0.03) − 0.5) × 1.16 + 0.5 = 0.5371 of white; contrast first would give 136.
    const auto enhanced = Footer::enhanceContrast(grey);
    ASSERT_NE(enhanced, nullptr);
    EXPECT_EQ(enhanced->pixels()[0], 137);
    // Inverting a mid-grey of 128 gives 127, then ((127 / 255 + 0.02) − 0.5) × 1.18 + 0.5 lands on 133.
    const auto inverted = Footer::enhanceInverted(grey);
    ASSERT_NE(inverted, nullptr);
    EXPECT_EQ(inverted->pixels()[0], 133);
}

TEST(FooterOCRPreprocessorTest, SaturationDrainsColourTowardsItsLuma)
{
    // Inverting turns (200, 60, 60) into (55, 195, 195), which is why green is expected above red
    // below. The lead of 140 shrinks to 140 × 0.4 × 1.18 = 66, under the bound of 82.6.
    const auto red = footerTestPicture(4, 4, [](int, int) { return std::array<std::uint8_t, 3>{200, 60, 60}; });
    const auto enhanced = Footer::enhanceInverted(red);
    ASSERT_NE(enhanced, nullptr);
    const auto pixel = enhanced->pixels();
    // Saturation 0.4 keeps less than half of the red's lead over the other channels.
    EXPECT_LT(pixel[1] - pixel[0], (200 - 60) * 1.18 * 0.5);
    // Some colour must survive: a result drained to plain grey would pass the check above but fail
    // here.
    EXPECT_GT(pixel[1], pixel[0]);
}

// Colours of every kind: noise, with a few rows of dark strokes over light paper as a footer has them.
ImageBitmap footerNoisyPicture(int width, int height, BitmapAlpha alpha)
{
    // The fixed seed repeats the same picture on each run. An opaque picture draws no cover
    // values, so its colours differ from those of a premultiplied picture of the same size.
    std::mt19937 random(163);
    std::uniform_int_distribution<int> level(0, 255);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t index = 0; index < pixels.size(); index += 4) {
        // Two pixels in seven are dark, counted through the whole buffer rather than per row, so
        // the strokes shift sideways wherever the width is not a multiple of seven.
        const bool stroke = (index / 4) % 7 < 2;
        const int cover = alpha == BitmapAlpha::opaque ? 255 : level(random);
        for (int channel = 0; channel < 3; ++channel) {
            const int colour = stroke ? level(random) / 4 : 180 + level(random) / 4;
            // Premultiplied storage needs each colour byte to be no larger than its cover: a
            // colour of 240 under a cover of 128 is stored as 120. With a cover of 255 the colour
            // stays as it is.
            pixels[index + channel] = static_cast<std::uint8_t>(colour * cover / 255);
        }
        pixels[index + 3] = static_cast<std::uint8_t>(cover);
    }
    return {width, height, alpha, std::move(pixels)};
}

TEST(FooterOCRPreprocessorTest, PartlyCoveredPicturesAreLeftAsTheyWereAndGiveTheSameEachTime)
{
    const auto picture = footerNoisyPicture(30, 20, BitmapAlpha::premultiplied);
    // This has to be a copy taken before the recipes run; a view of the picture's pixels would
    // change along with them and hide the damage.
    const std::vector<std::uint8_t> before(picture.pixels().begin(), picture.pixels().end());
    const auto first = Footer::enhanceContrast(picture);
    const auto second = Footer::enhanceContrast(picture);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(std::ranges::equal(picture.pixels(), before));
    EXPECT_TRUE(std::ranges::equal(first->pixels(), second->pixels()));
}

TEST(FooterOCRPreprocessorTest, ColourControlsGiveEachPixelWhatTheyGiveItAlone)
{
    // Widths past every whole group of pixels worked together; a one-pixel picture is worked on alone.
    const auto picture = footerNoisyPicture(11, 40, BitmapAlpha::opaque);
    for (const auto recipe : {&Footer::enhanceContrast, &Footer::enhanceInverted}) {
        const auto enhanced = recipe(picture);
        ASSERT_NE(enhanced, nullptr);
        // Mismatches are counted so that a failure reports one number instead of up to 440
        // separate messages.
        int differing = 0;
        for (std::size_t pixel = 0; pixel < picture.pixels().size(); pixel += 4) {
            const auto colour = picture.pixels().subspan(pixel, 4);
            const auto alone = recipe(ImageBitmap(1, 1, BitmapAlpha::opaque, {colour.begin(), colour.end()}));
            ASSERT_NE(alone, nullptr);
            differing += std::ranges::equal(alone->pixels(), enhanced->pixels().subspan(pixel, 4)) ? 0 : 1;
        }
        EXPECT_EQ(differing, 0);
    }
}

// The combined pass must round exactly like the two steps run one after the other, so a change to
// the arithmetic of either step has to reach the combined one too.
TEST(FooterOCRPreprocessorTest, TheColourPassIsTheContrastOfTheDrawnPartedStrokes)
{
    for (const auto alpha : {BitmapAlpha::opaque, BitmapAlpha::premultiplied}) {
        const auto picture = footerNoisyPicture(67, 45, alpha);
        const auto parted = Footer::partBlurredStrokes(picture);
        ASSERT_NE(parted, nullptr);
        const auto expected = Footer::enhanceContrast(*parted);
        const auto enhanced = Footer::enhanceContrastOfPartedStrokes(picture);
        ASSERT_NE(expected, nullptr);
        ASSERT_NE(enhanced, nullptr);
        EXPECT_EQ(enhanced->alpha(), alpha);
        EXPECT_TRUE(std::ranges::equal(enhanced->pixels(), expected->pixels()));
    }
}

// A plain grey crop whose recorded size equals its picture's size. Each call makes a new picture
// object, even for equal arguments, and that matters where sheets are compared.
Footer::PreparedCrop footerSheetCrop(int width, int height, std::uint8_t grey)
{
    return {.image = std::make_shared<const ImageBitmap>(
                footerTestPicture(width, height,
                                  [grey](int, int) {
                                      return std::array<std::uint8_t, 3>{grey, grey, grey};
                                  })),
            .crop = {0.1, 0.9, 0.5, 0.06},
            .name = "tight-2x-color",
            .scale = 2,
            .pixelWidth = width,
            .pixelHeight = height,
            .mode = Footer::PreprocessMode::color,
            .profile = Footer::IdentityProfile::standardIdentity};
}

TEST(FooterOCRPreprocessorTest, TheContactSheetStacksLabelledCropsFromTheTop)
{
    const auto jpeg = Footer::contactSheetJPEG({footerSheetCrop(300, 60, 250), footerSheetCrop(450, 90, 128)});
    ASSERT_TRUE(jpeg.has_value());
    // The sheet is as wide as its widest crop, and each crop adds a label bar of 28 rows above it:
    // 28 + 60 + 28 + 90 = 206.
    EXPECT_EQ(PlatformImageCodec::pixelSize(*jpeg), (PlatformImageCodec::PixelSize{450, 206}));
    // Asking for the sheet's full width keeps the picture unscaled, so the positions below are
    // sheet pixels: bars at rows 0 to 27 and 88 to 115, crops at rows 28 to 87 and 116 to 205.
    const auto sheet = PlatformImageCodec::thumbnail(*jpeg, 450);
    ASSERT_NE(sheet, nullptr);
    const auto greyAt = [&sheet](int column, int row) {
        return sheet->pixels()[(static_cast<std::size_t>(row) * sheet->width() + column) * 4];
    };
    EXPECT_NEAR(greyAt(400, 4), 41, 6);   // the first label bar, full width
    EXPECT_NEAR(greyAt(150, 58), 250, 6); // the first crop below it
    EXPECT_NEAR(greyAt(400, 58), 20, 6);  // the canvas beside the narrower first crop
    EXPECT_NEAR(greyAt(400, 102), 41, 6); // the second bar after 28 + 60 rows
    EXPECT_NEAR(greyAt(400, 160), 128, 6);
    // Looks for the label's lettering inside the first bar. Counting pixels clearly lighter than
    // the bar's 41 shows that text was drawn without depending on the exact glyph shapes.
    int lightLabelPixels = 0;
    for (int row = 6; row < 24; ++row) {
        for (int column = 8; column < 200; ++column) {
            lightLabelPixels += greyAt(column, row) > 120 ? 1 : 0;
        }
    }
    EXPECT_GT(lightLabelPixels, 40);
}

TEST(FooterOCRPreprocessorTest, ASmallSheetKeepsItsMinimumSizeAndNoCropsGiveNone)
{
    const auto jpeg = Footer::contactSheetJPEG({footerSheetCrop(100, 10, 200)});
    ASSERT_TRUE(jpeg.has_value());
    // The crop alone would make a sheet of 100 by 28 + 10 = 38, so both sides are raised to the
    // minimum.
    EXPECT_EQ(PlatformImageCodec::pixelSize(*jpeg), (PlatformImageCodec::PixelSize{160, 48}));
    EXPECT_EQ(Footer::contactSheetJPEG({}), std::nullopt);
}

TEST(FooterOCRPreprocessorTest, AContactSheetKeepsItsCropsUntilAskedAndThenDrawsThemAsTheSheetWould)
{
    const std::vector crops{footerSheetCrop(300, 60, 250), footerSheetCrop(450, 90, 128)};
    const FooterContactSheet sheet(crops);
    EXPECT_FALSE(sheet.empty());
    EXPECT_EQ(sheet.jpeg(), Footer::contactSheetJPEG(crops));
    // These two sheets share the same picture objects. In the comparison after this one, the first
    // crop is rebuilt with the same size, grey and labels, and the sheets must still differ:
    // equality goes by the picture object, not by its pixels.
    EXPECT_EQ(sheet, FooterContactSheet(crops));
    // Another picture of the same size is another sheet.
    EXPECT_NE(sheet, FooterContactSheet({footerSheetCrop(300, 60, 250), crops[1]}));

    // Bytes handed in as already drawn come back untouched; these three are not a JPEG, so nothing
    // may try to decode them.
    EXPECT_EQ(FooterContactSheet::drawn({1, 2, 3}).jpeg(), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_TRUE(FooterContactSheet::drawn({}).empty());
    EXPECT_TRUE(FooterContactSheet().empty());
    EXPECT_EQ(FooterContactSheet().jpeg(), std::nullopt);
}

TEST(FooterOCRPreprocessorTest, ACropWhosePictureDiffersFromItsRecordedSizeIsScaledIntoIt)
{
    // The recorded size is made ten times the picture's, and the sheet must follow the record: 28
    // + 100 = 128 rows.
    auto crop = footerSheetCrop(20, 10, 240);
    crop.pixelWidth = 200;
    crop.pixelHeight = 100;
    const auto jpeg = Footer::contactSheetJPEG({crop});
    ASSERT_TRUE(jpeg.has_value());
    const auto sheet = PlatformImageCodec::thumbnail(*jpeg, 200);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->height(), 128);
    // Column 190, row 120 is row 92 of the crop, far outside the 20 by 10 picture, so it is light
    // only if the picture was stretched over the recorded area.
    EXPECT_NEAR(sheet->pixels()[(static_cast<std::size_t>(120) * sheet->width() + 190) * 4], 240, 6);
}

} // namespace
} // namespace tessavane
