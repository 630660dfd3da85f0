/*
 * Runs CardImageProcessingService on rendered cards, synthetic photos and plain pictures, and
 * checks which of three routes a picture takes: used whole as a crop, straightened from a detected
 * outline, or cut to a centred portrait box. The route shows in the normalization flags, the log
 * text and the sizes of the images returned. Later tests call the parts directly: the quality
 * analysis and the CardCaptureCropper checks that tell a finished crop from a photo. Card photos
 * are rendered from fixed seeds, so a clean render of the same design can serve as the reference.
 */
#include "foundation/errors/app_error.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/image_processing/card_capture_cropper.h"
#include "services/recognition/image_processing/card_image_processing_service.h"
#include "support/captured_log.h"
#include "support/encoded_pictures/encoded_pictures.h"
#include "support/rendered_cards/card_photo_scene.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

namespace tessavane {
namespace {

using ProcessingTestBytes = std::vector<std::uint8_t>;

// A single flat colour gives the detector no edges, so these pictures stand for photos without a
// card.
ProcessingTestBytes processingTestJPEG(int width, int height, cv::Scalar colour = cv::Scalar(90, 140, 200))
{
    // cv::Mat takes rows before columns, hence the height first, and the colour is in blue, green,
    // red order.
    const cv::Mat image(height, width, CV_8UC3, colour);
    return testing::jpegOf(image);
}

PlatformImageCodec::PixelSize processingTestSize(const ProcessingTestBytes& bytes)
{
    // Unreadable bytes give a default size, so the comparison in the test fails instead of an
    // empty optional being read.
    return PlatformImageCodec::pixelSize(bytes).value_or(PlatformImageCodec::PixelSize{});
}

bool processingTestLogged(const testing::CapturedLog& log, const std::string& text)
{
    const auto messages = log.messages();
    // Matches part of a message, so a test can leave out values that vary, such as the confidence.
    return std::any_of(messages.begin(), messages.end(),
                       [&](const std::string& message) { return message.find(text) != std::string::npos; });
}

// The straightened card fills the image: the rows and columns at its edges are the card's frame, not the surface
// around it.
void processingTestExpectCardFillsImage(std::uint64_t seed, const ProcessingTestBytes& normalizedData)
{
    // Rendering the seed's design again gives the card as it looks with no photo around it.
    const auto clean = PlatformImageCodec::orientedImage(renderCardJPEG(renderedCardDesign(seed)));
    const auto normalized = PlatformImageCodec::orientedImage(normalizedData);
    // A failed assertion here leaves only this helper; the calling test runs on.
    ASSERT_TRUE(clean && normalized);
    // Positions are fractions of the image because the two pictures may differ in size. On 750 ×
    // 1050, u = 0.01 reads column 7 and v = 0.01 reads row 10.
    const auto pixelAt = [](const ImageBitmap& image, double u, double v, int channel) {
        const int x = static_cast<int>(u * image.width());
        const int y = static_cast<int>(v * image.height());
        return static_cast<int>(image.pixels()[(static_cast<std::size_t>(y) * image.width() + x) * 4 + channel]);
    };
    // Top, left and bottom middles, about 1 % in from the edge. If the outline were cut too wide,
    // the surface would show here. The margin of 40 per channel allows for resampling and JPEG
    // loss.
    for (const auto& [u, v] : {std::pair{0.5, 0.01}, std::pair{0.01, 0.5}, std::pair{0.5, 0.99}}) {
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(pixelAt(*normalized, u, v, channel), pixelAt(*clean, u, v, channel), 40) << u << "," << v;
        }
    }
}

TEST(CardImageProcessingServiceTest, UndecodableBytesAreAnUnrecognizedCard)
{
    const CardImageProcessingService service;
    try {
        (void)service.process({'n', 'o', 't'}, CardImageProcessingProfile::recognition);
        // Reached only when process returns normally; an exception other than AppError would pass
        // the handler and fail the test as well.
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.kind(), AppError::Kind::unrecognizedCard);
    }
}

// A card cropped to its edges, as the crop editor or another program saves it.
ProcessingTestBytes processingTestCardCrop(int width, int height)
{
    cv::Mat card = testing::decodedBGR(renderCardJPEG(renderedCardDesign(holdOutCardPhotoSeed(210))));
    // INTER_AREA averages the source pixels when shrinking, which keeps fine print from breaking
    // into false edges.
    cv::resize(card, card, cv::Size(width, height), 0, 0, cv::INTER_AREA);
    return testing::jpegOf(card);
}

TEST(CardImageProcessingServiceTest, ACardCropSkipsDetectionAndKeepsItsOwnSizeForTextRecognition)
{
    const CardImageProcessingService service;
    const testing::CapturedLog log;
    const auto processed = service.process(processingTestCardCrop(744, 1039), CardImageProcessingProfile::recognition);

    EXPECT_TRUE(processingTestLogged(log, "[CardRead] rectangleDetected=skipped sourceSize=744x1039 "
                                          "using=pre_cropped_card_frame"));
    // Text recognition gets the crop's own 744 × 1039 pixels, while the normalized image is still
    // brought to the fixed 750 × 1050.
    EXPECT_EQ(processingTestSize(processed.image.ocrData), (PlatformImageCodec::PixelSize{744, 1039}));
    EXPECT_EQ(processingTestSize(processed.image.normalizedData), (PlatformImageCodec::PixelSize{750, 1050}));
    EXPECT_EQ(processed.image.width, 750);
    EXPECT_EQ(processed.image.height, 1050);
    EXPECT_FALSE(processed.image.didDetectQuad);
    EXPECT_TRUE(processed.image.normalization.usedMarqueeCrop);
    EXPECT_FALSE(processed.image.normalization.didPerspectiveCorrect);
    // With no outline to report, the bounds are the whole picture.
    EXPECT_EQ(processed.image.normalization.detectedBounds, (FrameRect{0, 0, 744, 1039}));
    EXPECT_DOUBLE_EQ(processed.quality.coverage, 1.0);
    ASSERT_FALSE(processed.quality.warnings.empty());
    // Taking the picture as a crop does not silence the warning: no outline was detected, and that
    // warning comes last in the list.
    EXPECT_EQ(processed.quality.warnings.back(), RecognitionWarning::noCardDetected);
    // The byte count describes the original as it is returned, not the input handed to process.
    EXPECT_EQ(processed.image.normalization.storedOriginalBytes,
              static_cast<std::int64_t>(processed.image.originalData.size()));
}

TEST(CardImageProcessingServiceTest, ACropWhoseArtworkWindowIsCardShapedIsStillACrop)
{
    // The window lies across the card at nearly 63:88: an outline, but not a card of its own.
    cv::Mat card = testing::decodedBGR(renderCardJPEG(renderedCardDesign(holdOutCardPhotoSeed(212))));
    // The window is 0.86 of the card's width across and 0.727 of that in height. A card on its
    // side has 63 / 88 = 0.716, so by shape alone the window could pass for one.
    const int width = static_cast<int>(card.cols * 0.86);
    const cv::Rect window(static_cast<int>(card.cols * 0.07), static_cast<int>(card.rows * 0.11), width,
                          static_cast<int>(width * 0.727));
    cv::rectangle(card, window, cv::Scalar(40, 90, 140), cv::FILLED);
    // The dark outline on top of the fill gives the window a strong edge for the detector to find.
    cv::rectangle(card, window, cv::Scalar(30, 30, 30), 10);
    cv::resize(card, card, cv::Size(744, 1039), 0, 0, cv::INTER_AREA);
    const ProcessingTestBytes crop = testing::jpegOf(card);

    const auto processed = CardImageProcessingService().process(crop, CardImageProcessingProfile::recognition);
    EXPECT_TRUE(processed.image.normalization.usedMarqueeCrop);
    EXPECT_EQ(processingTestSize(processed.image.ocrData), (PlatformImageCodec::PixelSize{744, 1039}));
}

TEST(CardImageProcessingServiceTest, ACardShapedPhotoOfACardOnATableIsNotTakenForACrop)
{
    // 1200 × 1600, a camera's 3:4, near enough 63:88 to be mistaken for a crop's shape.
    const auto seed = holdOutCardPhotoSeed(211);
    // The seed sets up the whole scene; the values the checks depend on are then pinned, and the
    // rest stays as the seed gave it.
    auto scene = harderCardPhotoScene(seed);
    scene.width = 1200;
    scene.height = 1600;
    scene.quarterTurns = 0;
    // Leaves table visible around the card, which is what has to tell this photo from a crop.
    scene.cardSize = 0.8;
    // Even light, so the straightened edges compare with the clean card's.
    scene.lightFrom = scene.lightTo = 1;
    scene.glare = 0;
    const auto photo = cardPhoto(renderCardJPEG(renderedCardDesign(seed)), scene);
    const CardImageProcessingService service;

    const auto onTable = service.process(photo.jpeg, CardImageProcessingProfile::recognition);
    EXPECT_FALSE(onTable.image.normalization.usedMarqueeCrop);
    EXPECT_TRUE(onTable.image.didDetectQuad);
    // A detected outline alone would not show that it was the card's, so the edges are compared
    // with the clean render.
    processingTestExpectCardFillsImage(seed, onTable.image.normalizedData);

    // The same size without a card: the picture's shape must not be enough to make it a crop, even
    // when detection finds nothing to contradict it.
    const auto plain = service.process(processingTestJPEG(1200, 1600), CardImageProcessingProfile::recognition);
    EXPECT_FALSE(plain.image.normalization.usedMarqueeCrop);
    EXPECT_FALSE(plain.image.didDetectQuad);
}

TEST(CardImageProcessingServiceTest, APhotoWithoutACardFallsBackToACentredPortraitBox)
{
    const CardImageProcessingService service;
    const testing::CapturedLog log;
    // Card-shaped but 5.6 million pixels: a camera frame, so detection runs and finds nothing on the plain picture.
    const auto processed = service.process(processingTestJPEG(2000, 2793), CardImageProcessingProfile::recognition);

    EXPECT_TRUE(processingTestLogged(log, "[CardRead] rectangleDetected=false sourceSize=2000x2793 "
                                          "using=portrait_aspect_center"));
    EXPECT_FALSE(processed.image.normalization.usedMarqueeCrop);
    EXPECT_FALSE(processed.image.didDetectQuad);
    // 92 % of the height (2569.56 px) with the card's width, centred.
    const auto bounds = processed.image.normalization.detectedBounds.value_or(FrameRect{});
    EXPECT_NEAR(bounds.height, 2793 * 0.92, 1e-6);
    // 2569.56 × 63 / 88 = 1839.57 px, which fits within the 2000 px width.
    EXPECT_NEAR(bounds.width, 2793 * 0.92 * 63 / 88, 1e-6);
    EXPECT_NEAR(bounds.midX(), 1000, 1e-6);
    EXPECT_NEAR(bounds.midY(), 1396.5, 1e-6);
    EXPECT_EQ(processingTestSize(processed.image.ocrData), (PlatformImageCodec::PixelSize{1125, 1575}));
    // The original is limited to 1575 px on its longer side and keeps its own shape: 2000 × 1575 /
    // 2793 = 1127.8, rounded to 1128. The text image beside it is cut to the box and has a fixed
    // size.
    EXPECT_EQ(processingTestSize(processed.image.originalData), (PlatformImageCodec::PixelSize{1128, 1575}));
    EXPECT_EQ(processed.quality.warnings.back(), RecognitionWarning::noCardDetected);
}

TEST(CardImageProcessingServiceTest, APhotoOfACardIsStraightenedFromItsDetectedOutline)
{
    const auto seed = holdOutCardPhotoSeed(200);
    auto scene = cardPhotoScene(seed, true);
    // The turn and the tilt make the outline a real perspective case; glare is off because it
    // would change the colours compared at the end.
    scene.rotationDegrees = 12;
    scene.tiltY = 0.1;
    scene.glare = 0;
    const auto photo = cardPhoto(renderCardJPEG(renderedCardDesign(seed)), scene);
    const CardImageProcessingService service;
    const testing::CapturedLog log;

    const auto processed = service.process(photo.jpeg, CardImageProcessingProfile::recognition);

    EXPECT_TRUE(processed.image.didDetectQuad);
    EXPECT_TRUE(processed.image.normalization.didPerspectiveCorrect);
    EXPECT_TRUE(processingTestLogged(log, "perspective=applied"));
    EXPECT_TRUE(processingTestLogged(log, "[Scan] rectangle detected YES confidence="));
    EXPECT_EQ(processed.image.normalization.originalWidth, 1920);
    EXPECT_EQ(processingTestSize(processed.image.normalizedData), (PlatformImageCodec::PixelSize{750, 1050}));
    EXPECT_EQ(processingTestSize(processed.image.ocrData), (PlatformImageCodec::PixelSize{1125, 1575}));
    // The whole list is searched, not just its end, since other warnings may be present.
    EXPECT_TRUE(std::find(processed.quality.warnings.begin(), processed.quality.warnings.end(),
                          RecognitionWarning::noCardDetected) == processed.quality.warnings.end());
    EXPECT_GT(processed.metrics.totalMS, 0);
    // The total covers both stages and whatever runs besides them, so it may exceed their sum but
    // never fall below it.
    EXPECT_GE(processed.metrics.totalMS, processed.metrics.preparationMS + processed.metrics.detectionMS);
    EXPECT_EQ(processed.metrics.candidateCount, 0);

    processingTestExpectCardFillsImage(seed, processed.image.normalizedData);
}

TEST(CardImageProcessingServiceTest, ATurnedButSquarelyShotCardIsStraightenedNotBoxed)
{
    // Opposite sides of equal length: only the turn tells this outline from an upright one.
    const auto seed = holdOutCardPhotoSeed(201);
    auto scene = cardPhotoScene(seed, true);
    // With both tilts at zero the card is a plain rotated rectangle. An upright box around a 63 ×
    // 88 card turned by 15° measures about 83.6 × 101.3, so the card would fill only 65 % of it
    // and table would show in the corners.
    scene.cardSize = 0.85;
    scene.rotationDegrees = 15;
    scene.tiltX = 0;
    scene.tiltY = 0;
    scene.glare = 0;
    const auto photo = cardPhoto(renderCardJPEG(renderedCardDesign(seed)), scene);
    const CardImageProcessingService service;
    const testing::CapturedLog log;

    const auto processed = service.process(photo.jpeg, CardImageProcessingProfile::recognition);

    EXPECT_TRUE(processed.image.didDetectQuad);
    EXPECT_TRUE(processed.image.normalization.didPerspectiveCorrect);
    EXPECT_TRUE(processingTestLogged(log, "perspective=applied"));
    // The flags say that a correction took place; the edge colours show that it followed the card.
    processingTestExpectCardFillsImage(seed, processed.image.normalizedData);
}

TEST(CardImageProcessingServiceTest, TheOrientationTagIsAppliedBeforeAnything)
{
    // Stored 1920 wide and 1080 high, so the checks below can pass only if width and height change
    // places.
    cv::Mat sideways(1080, 1920, CV_8UC3, cv::Scalar(40, 40, 40));
    ProcessingTestBytes jpeg = testing::jpegOf(sideways);
    // An Exif segment with orientation 6: turned a quarter to the right when shown.
    const ProcessingTestBytes exif = {0xFF, 0xE1, 0x00, 0x22, 'E',  'x',  'i',  'f',  0x00, 0x00, 'M',  'M',
                                      0x00, 0x2A, 0x00, 0x00, 0x00, 0x08, 0x00, 0x01, 0x01, 0x12, 0x00, 0x03,
                                      0x00, 0x00, 0x00, 0x01, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    // The segment goes directly behind the JPEG's two-byte start marker; put in front of it, the
    // data would no longer begin as a JPEG.
    jpeg.insert(jpeg.begin() + 2, exif.begin(), exif.end());

    const auto processed = CardImageProcessingService().process(jpeg, CardImageProcessingProfile::recognition);
    EXPECT_EQ(processed.image.normalization.originalWidth, 1080);
    EXPECT_EQ(processed.image.normalization.originalHeight, 1920);
    // The turn made for the tag is not recorded here, so nobody should apply it a second time.
    EXPECT_EQ(processed.image.normalization.orientationQuarterTurns, 0);
}

TEST(CardImageProcessingServiceTest, TheConditionProfileGivesOneLargeImageAtTwoQualities)
{
    const auto processed = CardImageProcessingService().process(processingTestJPEG(2000, 2793),
                                                                CardImageProcessingProfile::conditionAnalysis);
    // Both images have the same pixels here, unlike the recognition profile, which gives 750 ×
    // 1050 and 1125 × 1575.
    EXPECT_EQ(processingTestSize(processed.image.normalizedData), (PlatformImageCodec::PixelSize{1500, 2100}));
    EXPECT_EQ(processingTestSize(processed.image.ocrData), (PlatformImageCodec::PixelSize{1500, 2100}));
    EXPECT_EQ(processed.image.width, 1500);
}

TEST(CardImageProcessingServiceTest, QualityOfUnreadableBlackAndWhiteImages)
{
    // A null image is a valid argument: it scores as black and fully blurred, but with contrast 1.
    // The warnings are compared as vectors, so their order counts too.
    const auto unreadable = CardImageProcessingService::analyzeQuality(nullptr, 1);
    EXPECT_EQ(unreadable.brightness, 0);
    EXPECT_EQ(unreadable.contrast, 1);
    EXPECT_EQ(unreadable.blurScore, 0);
    EXPECT_EQ(unreadable.warnings, (std::vector{RecognitionWarning::blurry, RecognitionWarning::tooDark}));

    const ImageBitmap white(16, 16, BitmapAlpha::opaque, std::vector<std::uint8_t>(16 * 16 * 4, 255));
    // The second argument is the coverage; 0.2 brings the moveCloser warning, which the calls with
    // 1 do not get. Contrast 0 adds no warning of its own.
    const auto bright = CardImageProcessingService::analyzeQuality(&white, 0.2);
    EXPECT_NEAR(bright.brightness, 1, 1e-9);
    EXPECT_EQ(bright.contrast, 0);
    EXPECT_EQ(bright.warnings, (std::vector{RecognitionWarning::blurry, RecognitionWarning::tooBright,
                                            RecognitionWarning::glare, RecognitionWarning::moveCloser}));

    // Alternate black and white columns two samples apart: every second difference is 2, so the image is sharp.
    std::vector<std::uint8_t> stripes(16 * 16 * 4, 255);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Columns 0 and 1 stay white, 2 and 3 turn black, and so on, so the column two to
            // either side has the opposite colour.
            if ((x / 2) % 2 == 1) {
                // Only the three colour bytes are cleared; alpha stays at 255, as an opaque bitmap
                // needs.
                std::fill_n(stripes.begin() + (y * 16 + x) * 4, 3, 0);
            }
        }
    }
    // The temporary pointer keeps the bitmap alive until the end of this statement, which is
    // enough as long as the result does not refer to the image.
    const auto sharp = CardImageProcessingService::analyzeQuality(
        std::make_shared<ImageBitmap>(16, 16, BitmapAlpha::opaque, stripes).get(), 1);
    EXPECT_NEAR(sharp.blurScore, 62 * 2.0, 1e-9);
    // Half the columns are white and half are black, so the mean is 0.5 and the contrast spans the
    // full range.
    EXPECT_NEAR(sharp.brightness, 0.5, 1e-9);
    EXPECT_EQ(sharp.contrast, 1);
    EXPECT_TRUE(sharp.warnings.empty());
}

TEST(CardImageProcessingServiceTest, OnlyCardShapedPicturesOfACropsSizeMayBeCrops)
{
    struct CardFrameCase {
        int width;
        int height;
        bool framed;
    };
    // Either orientation counts. Against 63 / 88 = 0.716, a ratio of 1100 / 1600 = 0.688 still
    // passes and 1200 / 1600 = 0.75 does not. 2000 × 2793 has the right shape but 5.6 million
    // pixels, while 1300 × 1815 with 2.4 million is accepted.
    const CardFrameCase cases[] = {
        {744, 1039, true},  {1039, 744, true},  {1000, 1000, false}, {2000, 2793, false}, {1200, 1676, true},
        {1300, 1815, true}, {1100, 1600, true}, {1920, 1080, false}, {1200, 1600, false}, {1600, 1200, false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(CardCaptureCropper::hasCardCropShape(testCase.width, testCase.height), testCase.framed)
            << testCase.width << "x" << testCase.height;
    }
}

TEST(CardImageProcessingServiceTest, ACardLyingSidewaysInACardShapedBorderedPictureIsNotReadAsTheWholePicture)
{
    // One colour all round the picture's edge and something else inside: bordered like a card, but the outline found
    // is a card lying sideways in its middle, not an artwork window in one half.
    cv::Mat picture(1039, 744, CV_8UC4, cv::Scalar(40, 200, 230, 255));
    // Leaves a band 36 px wide on all four sides: 744 - 672 and 1039 - 967 are both 72.
    cv::rectangle(picture, cv::Rect(36, 36, 672, 967), cv::Scalar(120, 120, 120, 255), cv::FILLED);
    // A newly made cv::Mat holds its rows without gaps, so rows × columns × 4 bytes can be copied
    // in one piece.
    const ImageBitmap image(picture.cols, picture.rows, BitmapAlpha::opaque,
                            std::vector<std::uint8_t>(picture.data, picture.data + picture.total() * 4));
    // Without a border band the rejection below could come from the missing band and would say
    // nothing about the outline.
    ASSERT_TRUE(CardCaptureCropper::hasCardBorderBand(image));
    const FrameSize size{744, 1039};
    // The corners run clockwise from the top left. The outline is 440 px wide and 315 px high, and
    // 315 / 440 = 0.716 is a card's shape lying on its side.
    const auto sideways = ScoredCardQuad::make(
        {FramePoint{152, 386}, FramePoint{592, 386}, FramePoint{592, 701}, FramePoint{152, 701}}, size, 0.9);

    EXPECT_FALSE(CardCaptureCropper::isAlreadyCardFramed(image, sideways));
    // The same picture with no outline counts as framed, so it is the sideways card alone that
    // turns the answer.
    EXPECT_TRUE(CardCaptureCropper::isAlreadyCardFramed(image, std::nullopt));
}

} // namespace
} // namespace tessavane
