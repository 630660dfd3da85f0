/*
 * Checks CardFrameAnalyzer on synthetic camera frames whose true card box is known. A rendered
 * card is scaled, turned and pasted over a grainy background, and the matrix that moves its pixels
 * also moves its corners, so the expected box is calculated alongside the picture. The detected
 * box is judged by its overlap with that one, and sharpness and luminance by bounds. Further cases
 * cover frames without a card and frames with too few pixels.
 */
#include "services/recognition/image_processing/card_frame_analyzer.h"
#include "support/encoded_pictures/encoded_pictures.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace tessavane {
namespace {

// An R, G, B picture with the frame that points into it.
struct FrameAnalysisPixels {
    cv::Mat rgb;
    // The frame borrows the pixels of rgb, so this object must outlive it. The byte count assumes
    // rows without gaps: 1920 × 1080 × 3 = 6,220,800.
    LiveCameraFrame frame(ImageOrientation orientation = ImageOrientation::up) const
    {
        return {
            rgb.cols, rgb.rows, static_cast<int>(rgb.step[0]), {rgb.data, rgb.total() * rgb.elemSize()}, orientation};
    }
};

struct FrameAnalysisCard {
    FrameAnalysisPixels pixels;
    // The card's true bounding box, normalized with the origin at the bottom-left.
    FrameRect box;
};

// A dim, grainy table top.
FrameAnalysisPixels frameAnalysisTable(cv::Size size)
{
    FrameAnalysisPixels table{cv::Mat(size, CV_8UC3)};
    // A fixed seed gives the same texture on each run, so the detection results are repeatable.
    cv::RNG random(11);
    random.fill(table.rgb, cv::RNG::UNIFORM, cv::Scalar(20, 40, 30), cv::Scalar(90, 110, 80));
    cv::GaussianBlur(table.rgb, table.rgb, cv::Size(0, 0), 3);
    return table;
}

struct FrameAnalysisScene {
    double rotationDegrees = 0;
    double blurSigma = 0.6;
};

// A 1920 × 1080 preview frame: the rendered card, 80 % of the frame high, turned about the frame's centre over a
// textured table.
FrameAnalysisCard frameAnalysisCardFrame(const FrameAnalysisScene& scene)
{
    const auto png = renderCardPNG(renderedCardDesign(7));
    cv::Mat card;
    cv::cvtColor(testing::decodedBGR(png), card, cv::COLOR_BGR2RGB);
    const cv::Size frameSize(1920, 1080);
    // The card becomes 0.8 * 1080 = 864 pixels high.
    const double scale = 0.8 * frameSize.height / card.rows;

    cv::Mat table = frameAnalysisTable(frameSize).rgb;

    // OpenCV turns anticlockwise for positive angles, so the minus sign makes a positive
    // rotationDegrees clockwise. The rotation is about the card's own centre; the two shifts below
    // then move that centre to (960, 540).
    cv::Mat placement = cv::getRotationMatrix2D({card.cols / 2.0f, card.rows / 2.0f}, -scene.rotationDegrees, scale);
    placement.at<double>(0, 2) += frameSize.width / 2.0 - card.cols / 2.0;
    placement.at<double>(1, 2) += frameSize.height / 2.0 - card.rows / 2.0;
    cv::Mat placed;
    cv::Mat mask;
    cv::warpAffine(card, placed, placement, frameSize, cv::INTER_AREA);
    // The mask takes the same path as the card, so the empty corners around a turned card keep the
    // table instead of turning black.
    cv::warpAffine(cv::Mat(card.size(), CV_8UC1, cv::Scalar(255)), mask, placement, frameSize);
    placed.copyTo(table, mask);
    if (scene.blurSigma > 0) {
        cv::GaussianBlur(table, table, cv::Size(0, 0), scene.blurSigma);
    }

    std::vector<cv::Point2d> corners{
        {0, 0}, {double(card.cols), 0}, {double(card.cols), double(card.rows)}, {0, double(card.rows)}};
    cv::transform(corners, corners, placement);
    const auto bounds = cv::boundingRect(std::vector<cv::Point2f>(corners.begin(), corners.end()));
    FrameAnalysisCard result;
    result.pixels.rgb = table;
    // Image rows count downwards while the box starts at the bottom, so y comes from the lower
    // edge. An upright card ends near row 972, giving 1 - 972 / 1080, about 0.1.
    result.box = {double(bounds.x) / frameSize.width, 1 - double(bounds.y + bounds.height) / frameSize.height,
                  double(bounds.width) / frameSize.width, double(bounds.height) / frameSize.height};
    return result;
}

TEST(CardFrameAnalysisTest, FindsTheCardOfALiveFrameWithItsBoxInBottomLeftCoordinates)
{
    // For the turned card the expected box is the upright rectangle around its corners, larger
    // than the card itself.
    for (const double rotation : {0.0, 8.0}) {
        SCOPED_TRACE(rotation);
        const auto card = frameAnalysisCardFrame({rotation});
        const auto observation = CardFrameAnalyzer::analyze(card.pixels.frame());
        EXPECT_EQ(observation.sourceSize, (FrameSize{1920, 1080}));
        EXPECT_GE(CardFrameAnalyzer::intersectionOverUnion(observation.boundingBox, card.box), 0.85);
        EXPECT_NEAR(observation.coverage, observation.boundingBox.width * observation.boundingBox.height, 1e-9);
        EXPECT_GE(observation.rectangleConfidence, 0.35);
        EXPECT_GT(observation.sharpness, 8);
        EXPECT_GT(observation.meanLuminance, 0.1);
        EXPECT_LT(observation.meanLuminance, 0.94);
    }
}

TEST(CardFrameAnalysisTest, AFrameTurnedByItsOrientationIsMeasuredAsTheViewerSeesIt)
{
    const auto card = frameAnalysisCardFrame({});
    // Stored a quarter turned anticlockwise; orientation right turns it back.
    FrameAnalysisPixels stored;
    cv::rotate(card.pixels.rgb, stored.rgb, cv::ROTATE_90_COUNTERCLOCKWISE);
    const auto observation = CardFrameAnalyzer::analyze(stored.frame(ImageOrientation::right));
    // The stored picture is 1080 × 1920. Both size and box must be reported after the turn, or the
    // comparison with the original box would fail.
    EXPECT_EQ(observation.sourceSize, (FrameSize{1920, 1080}));
    EXPECT_GE(CardFrameAnalyzer::intersectionOverUnion(observation.boundingBox, card.box), 0.85);
}

TEST(CardFrameAnalysisTest, BlurLowersSharpness)
{
    const auto sharp = CardFrameAnalyzer::analyze(frameAnalysisCardFrame({}).pixels.frame());
    const auto blurred = CardFrameAnalyzer::analyze(frameAnalysisCardFrame({0, 12}).pixels.frame());
    // Compared as a ratio, a blur of 12 against the default 0.6, so the test does not depend on
    // the absolute scale of sharpness.
    EXPECT_LT(blurred.sharpness, sharp.sharpness / 4);
}

TEST(CardFrameAnalysisTest, AFrameWithoutACardStillHasItsSharpnessAndLuminance)
{
    FrameAnalysisPixels plain{cv::Mat(1080, 1920, CV_8UC3, cv::Scalar::all(128))};
    const auto uniform = CardFrameAnalyzer::analyze(plain.frame(ImageOrientation::right));
    // The size is swapped by the orientation even though no card is found.
    EXPECT_EQ(uniform.sourceSize, (FrameSize{1080, 1920}));
    EXPECT_EQ(uniform.coverage, 0);
    EXPECT_EQ(uniform.boundingBox, FrameRect{});
    EXPECT_EQ(uniform.rectangleConfidence, 0);
    EXPECT_EQ(uniform.sharpness, 0);
    EXPECT_NEAR(uniform.meanLuminance, 128.0 / 255, 1e-9);

    const auto table = CardFrameAnalyzer::analyze(frameAnalysisTable({1920, 1080}).frame());
    EXPECT_EQ(table.coverage, 0);
    // The grain gives some sharpness, but texture alone must not be taken for a card.
    EXPECT_GT(table.sharpness, 0);
}

TEST(CardFrameAnalysisTest, TinyOrMismatchedFramesGiveNeutralMetrics)
{
    FrameAnalysisPixels tiny{cv::Mat(2, 400, CV_8UC3, cv::Scalar::all(10))};
    const auto small = CardFrameAnalyzer::analyze(tiny.frame());
    EXPECT_EQ(small.sharpness, 0);
    // 0.5 is the neutral value; measuring these pixels would give 10 / 255, about 0.04.
    EXPECT_EQ(small.meanLuminance, 0.5);

    FrameAnalysisPixels short_{cv::Mat(100, 100, CV_8UC3, cv::Scalar::all(10))};
    auto frame = short_.frame(ImageOrientation::left);
    // A 100 × 100 frame needs 30,000 bytes and gets 100. The declared size is still reported, but
    // the pixels are not measured.
    frame.rgb = frame.rgb.first(100);
    const auto mismatched = CardFrameAnalyzer::analyze(frame);
    EXPECT_EQ(mismatched.sourceSize, (FrameSize{100, 100}));
    EXPECT_EQ(mismatched.meanLuminance, 0.5);
    EXPECT_EQ(mismatched.coverage, 0);
}

} // namespace
} // namespace tessavane
