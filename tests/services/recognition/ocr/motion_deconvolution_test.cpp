#include "services/recognition/ocr/motion_deconvolution.h"
#include "support/encoded_pictures/encoded_pictures.h"
#include "support/rendered_cards/card_photo_conditions.h"
#include "support/rendered_cards/rendered_card_design.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <opencv2/imgproc.hpp>

namespace tessavane {
namespace {

// A rendered card's grey, as a straightened photo of it is.
cv::Mat motionTestCard(std::uint64_t seed)
{
    const auto picture = testing::decodedBGR(
        renderCardPNG(renderedCardDesign(seed, CardFamily::pokemon, RenderedCardFooterEra::scarletViolet)));
    cv::Mat grey;
    if (!picture.empty()) {
        cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
    }
    return grey;
}

cv::Mat motionTestLevels(const cv::Mat& grey)
{
    cv::Mat levels;
    grey.convertTo(levels, CV_32F, 1.0 / 255);
    return levels;
}

// How far apart two directions of a line are, in degrees: a line at 178 degrees runs 2 from one at 0.
double motionTestDegreesApart(double radians, double degrees)
{
    const double apart = std::fmod(std::abs(radians * 180 / std::numbers::pi - degrees), 180.0);
    return std::min(apart, 180 - apart);
}

// The streak's direction and length come back from the card it was drawn over, every way it may run; a sharp card, a
// Gaussian blur and a lens's defocus, which soften every direction alike, show none.
TEST(MotionDeconvolutionTest, AStreaksDirectionAndLengthAreFoundAndNoneWhereEveryDirectionIsAlike)
{
    const struct {
        double length;
        double degrees;
    } streaks[] = {{10, 0}, {18, 35}, {24, 90}, {30, 150}, {14, 118}};
    for (const std::uint64_t seed : {1, 5}) {
        const auto card = motionTestCard(seed);
        ASSERT_FALSE(card.empty());
        const double shortest = 0.004 * card.rows;
        const double longest = 0.05 * card.rows;
        for (const auto& drawn : streaks) {
            cv::Mat streaked = card.clone();
            CardPhotoConditions::streak(streaked, drawn.length, drawn.degrees);
            const auto found = MotionDeconvolution::streak(motionTestLevels(streaked), shortest, longest);
            ASSERT_TRUE(found) << "seed " << seed << ", " << drawn.length << " at " << drawn.degrees;
            EXPECT_NEAR(found->length, drawn.length, 0.15 * drawn.length) << "seed " << seed << " at " << drawn.degrees;
            EXPECT_LT(motionTestDegreesApart(found->angle, drawn.degrees), 5) << "seed " << seed;
        }
        EXPECT_FALSE(MotionDeconvolution::streak(motionTestLevels(card), shortest, longest)) << "seed " << seed;
        cv::Mat gaussian;
        cv::GaussianBlur(card, gaussian, cv::Size(), 5);
        EXPECT_FALSE(MotionDeconvolution::streak(motionTestLevels(gaussian), shortest, longest)) << "seed " << seed;
        cv::Mat defocused = card.clone();
        CardPhotoConditions::defocus(defocused, 10);
        EXPECT_FALSE(MotionDeconvolution::streak(motionTestLevels(defocused), shortest, longest)) << "seed " << seed;
    }
}

// Undoing the streak draws the card's edges along it steep again; a card with no streak is handed back as none, so the
// reading goes on over the photo itself.
TEST(MotionDeconvolutionTest, SteadyingDrawsAStreakedCardsEdgesSteepAgainAndLeavesASteadyOneAlone)
{
    const auto card = motionTestCard(3);
    ASSERT_FALSE(card.empty());
    cv::Mat streaked = card.clone();
    CardPhotoConditions::streak(streaked, 20, 0);
    const auto bitmapOf = [](const cv::Mat& grey) {
        cv::Mat rgba;
        cv::cvtColor(grey, rgba, cv::COLOR_GRAY2RGBA);
        return ImageBitmap(rgba.cols, rgba.rows, BitmapAlpha::opaque,
                           std::vector<std::uint8_t>(rgba.datastart, rgba.dataend));
    };
    const double shortest = 0.004 * card.rows;
    const double longest = 0.05 * card.rows;
    const auto steady = MotionDeconvolution::steadied(bitmapOf(streaked), shortest, longest);
    ASSERT_TRUE(steady);
    ASSERT_EQ(steady->width(), card.cols);
    ASSERT_EQ(steady->height(), card.rows);
    cv::Mat restored;
    cv::cvtColor(cv::Mat(steady->height(), steady->width(), CV_8UC4, const_cast<std::uint8_t*>(steady->pixels().data()),
                         steady->bytesPerRow()),
                 restored, cv::COLOR_RGBA2GRAY);
    // Across the streak (along the rows) the slopes come back.
    const auto rowSlope = [](const cv::Mat& grey) {
        cv::Mat slope;
        cv::Sobel(grey, slope, CV_32F, 1, 0);
        return cv::norm(slope, cv::NORM_L1);
    };
    EXPECT_GT(rowSlope(restored), 1.5 * rowSlope(streaked));
    EXPECT_FALSE(MotionDeconvolution::steadied(bitmapOf(card), shortest, longest));
}

} // namespace
} // namespace tessavane
