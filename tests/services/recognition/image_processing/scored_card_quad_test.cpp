/*
 * Checks the measures ScoredCardQuad takes of a detected outline and the decisions that rest on
 * them. Coverage, aspect and score decide whether an outline is usable and which of several wins.
 * The turn and the skew decide between straightening by the corners and cutting a plain padded
 * box. The expected numbers are worked out by hand from simple boxes, so a changed weight or limit
 * shows up here.
 */
#include "services/recognition/image_processing/scored_card_quad.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <tuple>

namespace tessavane {
namespace {

std::array<FramePoint, 4> scoredQuadTestBox(double x, double y, double width, double height)
{
    return {FramePoint{x, y}, FramePoint{x + width, y}, FramePoint{x + width, y + height}, FramePoint{x, y + height}};
}

TEST(ScoredCardQuadTest, MeasuresCoverageAspectAndScore)
{
    const FrameSize image{1000, 1000};
    // Centred on (500, 500) with a card's 63 : 88 shape; its coverage is 0.1386, which brings the
    // score to about 0.6485.
    const auto centred = ScoredCardQuad::make(scoredQuadTestBox(342.5, 280, 315, 440), image, 0.5);
    EXPECT_NEAR(centred.coverage, 315 * 440 / 1e6, 1e-12);
    EXPECT_NEAR(centred.aspectRatio, 315.0 / 440.0, 1e-12);
    EXPECT_NEAR(centred.score, 0.4 + 0.35 * centred.coverage + 0.15 + 0.05, 1e-12);
    // Landscape measures like portrait.
    const auto lying = ScoredCardQuad::make(scoredQuadTestBox(280, 342.5, 440, 315), image, 0.5);
    // The aspect is the short side over the long one, whichever way the card lies.
    EXPECT_NEAR(lying.aspectRatio, centred.aspectRatio, 1e-12);

    // Equal scores: the detector's earlier outline wins.
    const std::vector<DetectedCardQuad> twins = {{scoredQuadTestBox(100, 280, 315, 440), 0.5},
                                                 {scoredQuadTestBox(585, 280, 315, 440), 0.5}};
    // The two boxes mirror each other, their centres 242.5 px either side of the middle, so
    // nothing but their order can tell them apart.
    const auto best = bestCardQuad(twins, image);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->points[0].x, 100);
    EXPECT_FALSE(bestCardQuad({}, image));
}

TEST(ScoredCardQuadTest, NearlyRectangularOutlinesAreCutAsTheirPaddedCardShapedBox)
{
    const FrameSize image{2000, 2000};
    auto almost = scoredQuadTestBox(500, 400, 630, 880);
    // Only the top right corner moves, so the top side is 640 long against 630 at the bottom,
    // still close enough to a rectangle.
    almost[1].x += 10;
    const auto quad = ScoredCardQuad::make(almost, image, 0.7);
    EXPECT_FALSE(quad.needsPerspective());

    // The padding adds 4 % to each dimension, half on either side: 880 grows by 35.2, which moves
    // the top from 400 to 382.4. The middle stays at 500 + 640 / 2 = 820, not at the middle of the
    // unmoved box.
    const auto crop = quad.axisAlignedCrop(image);
    // Bounds 640 × 880 padded to 665.6 × 915.2, then trimmed in width to 915.2 × 63/88 about its centre.
    const auto box = crop.bounds();
    EXPECT_NEAR(box.height, 915.2, 1e-9);
    EXPECT_NEAR(box.width, 915.2 * 63 / 88, 1e-9);
    EXPECT_NEAR(box.midX(), 820, 1e-9);
    EXPECT_NEAR(box.minY(), 382.4, 1e-9);
    EXPECT_EQ(crop.confidence, 0.7);

    auto tilted = almost;
    // Comes on top of the earlier 10, so the top side is now 680 against 630.
    tilted[1].x += 40;
    EXPECT_TRUE(ScoredCardQuad::make(tilted, image, 0.7).needsPerspective());
}

TEST(ScoredCardQuadTest, TurnedRectanglesAreStraightenedWithTheirOwnCorners)
{
    // A 630 × 880 rectangle turned about its top-left corner: equal opposite sides, so only the turn counts.
    const auto turned = [](double degrees) {
        const double turn = degrees * std::numbers::pi / 180;
        const auto at = [&](double x, double y) {
            return FramePoint{700 + x * std::cos(turn) - y * std::sin(turn),
                              400 + x * std::sin(turn) + y * std::cos(turn)};
        };
        return ScoredCardQuad::make({at(0, 0), at(630, 0), at(630, 880), at(0, 880)}, {2000, 2000}, 0.9);
    };
    // The limit lies between 0.9 and 1.2 degrees and holds for both directions, as turnDegrees
    // gives the turn without its sign.
    for (const auto& [degrees, straightened] : {std::pair{0.0, false}, std::pair{0.9, false}, std::pair{-0.9, false},
                                                std::pair{1.2, true}, std::pair{-1.2, true}, std::pair{15.0, true}}) {
        EXPECT_NEAR(turned(degrees).turnDegrees(), std::abs(degrees), 1e-9) << degrees;
        EXPECT_EQ(turned(degrees).needsPerspective(), straightened) << degrees;
    }
}

TEST(ScoredCardQuadTest, OnlyLargeEnoughCardShapedOutlinesAreUsable)
{
    const FrameSize image{1000, 1000};
    // Width × height over the photo's million pixels is the coverage; width ÷ height the aspect.
    for (const auto& [width, height, usable] :
         {std::tuple{300.0, 500.0, true}, std::tuple{460.0, 500.0, true}, std::tuple{299.0, 500.0, false},
          std::tuple{200.0, 400.0, false}, std::tuple{480.0, 500.0, false}, std::tuple{250.0, 600.0, false}}) {
        // 300 × 500 covers 0.15 and passes, while 299 × 500 covers 0.1495 and fails. Aspects of
        // 0.6 and 0.92 pass; 480 × 500 at 0.96 is too square and 250 × 600 at 0.42 too narrow,
        // though both cover enough.
        EXPECT_EQ(ScoredCardQuad::make(scoredQuadTestBox(100, 100, width, height), image, 0.9).isUsableCardOutline(),
                  usable)
            << width << "x" << height;
    }
}

TEST(ScoredCardQuadTest, FallbackAndWholeImageBoxes)
{
    // On a wide photo the height sets the size: 0.92 × 1080 = 993.6, and the width follows from
    // the card's shape.
    const auto wide = ScoredCardQuad::portraitFallback({1920, 1080});
    EXPECT_NEAR(wide.bounds().height, 993.6, 1e-9);
    EXPECT_NEAR(wide.bounds().width, 993.6 * 63 / 88, 1e-9);
    EXPECT_NEAR(wide.bounds().midX(), 960, 1e-9);
    // Zero marks a box that no detection backs, whereas the whole image counts as certain with 1.
    EXPECT_EQ(wide.confidence, 0);
    const auto whole = ScoredCardQuad::wholeImage({744, 1039});
    EXPECT_EQ(whole.bounds(), (FrameRect{0, 0, 744, 1039}));
    EXPECT_EQ(whole.confidence, 1);
    EXPECT_DOUBLE_EQ(whole.coverage, 1.0);
}

} // namespace
} // namespace tessavane
