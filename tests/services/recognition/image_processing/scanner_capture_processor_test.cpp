/*
 * Checks how ScannerCaptureProcessor::process turns a still and an optional marquee into a cropped
 * picture. The tests follow the marquee from fractions to pixels: through the still's stored
 * orientation, a preview turned against the still, the outset and the storage limit. They compare
 * the reported fractions and pixel size, and in places decode the result as well, so that the
 * report and the picture can't drift apart. Refusals are expected as a ScannerCaptureError.
 */
#include "services/images/codec/platform_image_codec.h"
#include "services/images/test_pictures.h"
#include "services/recognition/image_processing/scanner_capture_processor.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

void expectCaptureRectNear(const FrameRect& actual, const FrameRect& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6);
    EXPECT_NEAR(actual.y, expected.y, 1e-6);
    EXPECT_NEAR(actual.width, expected.width, 1e-6);
    EXPECT_NEAR(actual.height, expected.height, 1e-6);
}

// Rounding outward may add a pixel where a fraction times the size lands just past a whole number.
void expectCaptureSizeNear(FrameSize actual, FrameSize expected)
{
    EXPECT_NEAR(actual.width, expected.width, 1);
    EXPECT_NEAR(actual.height, expected.height, 1);
}

void expectUnableToCrop(const std::vector<std::uint8_t>& still, std::optional<ScannerCropRegion> region)
{
    // ADD_FAILURE records the failure without throwing, so the handler below can't swallow it. An
    // exception of another type leaves the helper and fails the test through GoogleTest.
    try {
        ScannerCaptureProcessor::process(still, region, std::nullopt, "test", 0);
        ADD_FAILURE() << "expected unableToCrop";
    } catch (const ScannerCaptureError& error) {
        EXPECT_EQ(error.kind(), ScannerCaptureError::Kind::unableToCrop);
    }
}

TEST(ScannerCaptureProcessorTest, WithoutAMarqueeTheStillIsCutToItsDefaultCardFrame)
{
    const auto still = testing::jpegPicture(1200, 1600);
    const auto capture = ScannerCaptureProcessor::process(still, std::nullopt, std::nullopt, "live", 0);
    // 744 × 1039.24 at (228, 280.38), rounded outward.
    const double frameHeight = 744 * 88.0 / 63;
    // The reported fractions keep the exact frame, while the pixels are whole: from 280.38 down to
    // 280 and from 1319.62 up to 1320 makes 1040 rows.
    expectCaptureRectNear(capture.normalizedCrop, {0.19, (1600 - frameHeight) / 2 / 1600, 0.62, frameHeight / 1600});
    EXPECT_EQ(capture.pixelSize, (FrameSize{744, 1040}));
    EXPECT_EQ(PlatformImageCodec::pixelSize(capture.croppedImageData), (PlatformImageCodec::PixelSize{744, 1040}));
    EXPECT_EQ(capture.bytesBefore, static_cast<std::int64_t>(still.size()));
    EXPECT_EQ(capture.bytesAfter, static_cast<std::int64_t>(capture.croppedImageData.size()));
}

TEST(ScannerCaptureProcessorTest, AMarqueeInStillSpaceCutsThatPartOfTheUprightStill)
{
    // Stored 400 × 300, shown a quarter turned clockwise: upright 300 × 400 with the red quarter top right.
    const auto still = testing::jpegPicture(400, 300, 6);
    // On the upright 300 × 400 picture this is 120 × 160 px at (165, 20). It ends at (285, 180),
    // inside the top right quarter, which starts at x = 150 and ends at y = 200.
    const ScannerCropRegion region{{0.55, 0.05, 0.4, 0.4}, true};
    const auto capture = ScannerCaptureProcessor::process(still, region, std::nullopt, "live", 0);
    expectCaptureRectNear(capture.normalizedCrop, region.rect);
    expectCaptureSizeNear(capture.pixelSize, {120, 160});
    const auto image = PlatformImageCodec::orientedImage(capture.croppedImageData);
    ASSERT_NE(image, nullptr);
    // The crop's middle pixel, column 60 of row 80, at four bytes a pixel; the first three are its
    // colour.
    const auto centre = image->pixels().subspan((80 * static_cast<std::size_t>(image->width()) + 60) * 4, 3);
    EXPECT_GT(centre[0], 200);
    EXPECT_LT(centre[2], 60);
}

TEST(ScannerCaptureProcessorTest, AMarqueeOnALandscapePreviewOfAPortraitStillIsTurnedBeforeCropping)
{
    // The camera stores the still in portrait with orientation up while the preview was 16:9.
    const auto still = testing::jpegPicture(900, 1600);
    // False marks a marquee given in the preview's space. Turned, its y becomes x and 1 - 0.1 -
    // 0.3 = 0.6 becomes y, while width and height change places. On the still that makes 0.4 × 900
    // = 360 by 0.3 × 1600 = 480 px.
    const ScannerCropRegion region{{0.1, 0.2, 0.3, 0.4}, false};
    const auto capture = ScannerCaptureProcessor::process(still, region, FrameSize{1600, 900}, "live", 0);
    expectCaptureRectNear(capture.normalizedCrop, {0.2, 0.6, 0.4, 0.3});
    expectCaptureSizeNear(capture.pixelSize, {360, 480});
}

TEST(ScannerCaptureProcessorTest, LargeCropsAreScaledToTheStorageLimitAndOutsetsWidenTheCrop)
{
    const auto still = testing::jpegPicture(2000, 3000);
    const auto whole =
        ScannerCaptureProcessor::process(still, ScannerCropRegion{{0, 0, 1, 1}, true}, std::nullopt, "phone", 0);
    // Both sides shrink by the same factor, 0.525, so the 2 : 3 shape is kept.
    EXPECT_EQ(whole.pixelSize, (FrameSize{1050, 1575}));

    const ScannerCropRegion centre{{0.4, 0.4, 0.2, 0.2}, true};
    const auto outset = ScannerCaptureProcessor::process(still, centre, std::nullopt, "phone", 0.1);
    expectCaptureSizeNear(outset.pixelSize, {480, 720}); // 400 × 600 grown by 10 % on every side
    // The outset widens only the picture; the reported fractions remain those of the marquee.
    expectCaptureRectNear(outset.normalizedCrop, centre.rect);
}

TEST(ScannerCaptureProcessorTest, RefusesRegionsAndCropsTooSmallAndUndecodableStills)
{
    const auto still = testing::jpegPicture(1000, 1000);
    // Two hundredths of 1000 px is 20 px, too little in width here and in height on the next line.
    expectUnableToCrop(still, ScannerCropRegion{{0.1, 0.1, 0.02, 0.5}, true});
    expectUnableToCrop(still, ScannerCropRegion{{0.1, 0.1, 0.5, 0.02}, true});
    expectUnableToCrop(still, ScannerCropRegion{{0, 0, 0.031, 0.2}, true}); // 31 × 200 px
    expectUnableToCrop({0xFF, 0xD8, 0xFF, 0x00}, std::nullopt);
    // One pixel wider than the refused 31, so the smallest accepted width is pinned at 32 px.
    EXPECT_NO_THROW(
        ScannerCaptureProcessor::process(still, ScannerCropRegion{{0, 0, 0.032, 0.2}, true}, std::nullopt, "live", 0));
}

TEST(ScannerCaptureProcessorTest, TheErrorDescribesItselfWithItsLocalizedText)
{
    const ScannerCaptureError error(ScannerCaptureError::Kind::unableToCrop);
    EXPECT_STREQ(ScannerCaptureError::localizationKey(error.kind()), "scanner.unable_to_crop_capture");
    EXPECT_FALSE(error.errorDescription().empty());
    // The key itself must not pass for the text shown to the user.
    EXPECT_NE(error.errorDescription(), "scanner.unable_to_crop_capture");
}

} // namespace
} // namespace tessavane
