/*
 * Checks how CardFrameAnalyzer judges an observed card outline: how far it fills the marquee,
 * whether it is complete enough, and whether it held still between two boxes. The observations are
 * built over top-left-origin rectangles and flipped to a bottom-left origin first, while the
 * marquee itself is passed unflipped. Rejected inputs are variations of one that passes, which
 * shows the limit at work.
 */
#include "models/scanning/card_scan_frame_geometry.h"
#include "services/recognition/image_processing/card_frame_analyzer.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

constexpr FrameSize frameAnalyzerTestPortrait{1080, 1920};

// A box in the observation's bottom-left-origin coordinates over a top-left-origin rectangle.
FrameRect bottomLeftBox(const FrameRect& topLeft)
{
    // The flipped y is the distance from the picture's bottom to the box's lower edge, so the
    // height comes off too: top 0.1 and height 0.5 give 1 - 0.1 - 0.5 = 0.4.
    return {topLeft.x, 1 - topLeft.y - topLeft.height, topLeft.width, topLeft.height};
}

CardFrameObservation observationOver(const FrameRect& topLeft, FrameSize source = frameAnalyzerTestPortrait,
                                     double confidence = 0.9)
{
    CardFrameObservation observation;
    observation.boundingBox = bottomLeftBox(topLeft);
    observation.coverage = topLeft.width * topLeft.height;
    observation.rectangleConfidence = confidence;
    observation.sourceSize = source;
    return observation;
}

TEST(CardFrameAnalyzerChecksTest, ACardFillingTheMarqueeIsCompleteAndEightyPercentIsNot)
{
    const FrameRect marquee = CardScanFrameGeometry::standard(frameAnalyzerTestPortrait);
    const auto whole = observationOver(marquee);
    // No marquee given means the standard one for the source size, so this box matches it exactly.
    EXPECT_NEAR(CardFrameAnalyzer::marqueeFill(whole, std::nullopt), 1, 1e-9);
    EXPECT_TRUE(CardFrameAnalyzer::isCompleteEnough(whole, std::nullopt));
    EXPECT_TRUE(CardFrameAnalyzer::isCompleteEnough(whole, marquee));

    const auto part = observationOver({marquee.x, marquee.y, marquee.width, marquee.height * 0.8});
    EXPECT_NEAR(CardFrameAnalyzer::marqueeFill(part, std::nullopt), 0.8, 1e-9);
    EXPECT_FALSE(CardFrameAnalyzer::isCompleteEnough(part, std::nullopt));
}

TEST(CardFrameAnalyzerChecksTest, CompletenessNeedsCoverageConfidenceAndACardShape)
{
    const FrameRect marquee = CardScanFrameGeometry::standard(frameAnalyzerTestPortrait);
    auto weak = observationOver(marquee, frameAnalyzerTestPortrait, 0.34);
    EXPECT_FALSE(CardFrameAnalyzer::isCompleteEnough(weak, std::nullopt));
    auto small = observationOver(marquee);
    // The box still fills the marquee; only the stored coverage drops, so the verdict must read
    // that field and not work the area out again from the box.
    small.coverage = 0.17;
    EXPECT_FALSE(CardFrameAnalyzer::isCompleteEnough(small, std::nullopt));
    // Covers the whole marquee but is far wider than a card.
    const auto wide = observationOver({0.05, marquee.y, 0.9, marquee.height});
    // Fill measures how much of the marquee is covered, so a box reaching beyond it still scores 1
    // and only the shape check can reject it.
    EXPECT_NEAR(CardFrameAnalyzer::marqueeFill(wide, std::nullopt), 1, 1e-9);
    EXPECT_FALSE(CardFrameAnalyzer::isCompleteEnough(wide, std::nullopt));

    // Without a source size the shape and fill cannot be judged: coverage and confidence decide.
    const auto unsized = observationOver({0.1, 0.1, 0.5, 0.5}, {0, 0});
    EXPECT_TRUE(CardFrameAnalyzer::isCompleteEnough(unsized, std::nullopt));
    // Fill is 0 here although the observation passed above, so a caller must not read 0 as proof
    // of a bad frame when the size is unknown.
    EXPECT_EQ(CardFrameAnalyzer::marqueeFill(unsized, std::nullopt), 0);
}

TEST(CardFrameAnalyzerChecksTest, StabilityRejectsEachKindOfChangeBetweenBoxes)
{
    const FrameRect box{0.2, 0.1, 0.6, 0.8};
    // Each side grows by the root of 1.2, about 9.5 %, which stays under the 10 % side limit and
    // leaves the area limit to reject the box.
    const double grow = std::sqrt(1.2); // the area grows by 20 % about the same centre
    struct Case {
        const char* name;
        FrameRect to;
        FrameSize source;
        bool stable;
    };
    // The accepted move shifts the centre by 0.02 and 0.01, the rejected one by 0.045 in x alone.
    // The shorter box loses 5 % of its height and stays stable.
    const Case cases[] = {
        {"identical", box, frameAnalyzerTestPortrait, true},
        {"slight move", {0.22, 0.11, 0.6, 0.8}, frameAnalyzerTestPortrait, true},
        {"area grown", {0.5 - 0.3 * grow, 0.5 - 0.4 * grow, 0.6 * grow, 0.8 * grow}, frameAnalyzerTestPortrait, false},
        {"centre moved", {0.245, 0.1, 0.6, 0.8}, frameAnalyzerTestPortrait, false},
        {"empty", {0.2, 0.1, 0, 0.8}, frameAnalyzerTestPortrait, false},
        {"slightly shorter", {0.2, 0.1, 0.6, 0.76}, frameAnalyzerTestPortrait, true},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(CardFrameAnalyzer::isGeometricallyStable(box, item.to, item.source), item.stable) << item.name;
    }
    // Sides within 10 % and area within 14 %, yet the pixel aspect turns by more than 12 %.
    const FrameRect taller{0.2, 0.05, 0.56, 0.86};
    // In pixels the aspect goes from 648 / 1536 = 0.422 to 604.8 / 1651.2 = 0.366, about 13 %
    // less. With no source size there are no pixels to compare, so the same pair counts as stable.
    EXPECT_TRUE(CardFrameAnalyzer::isGeometricallyStable(box, taller, {0, 0}));
    EXPECT_FALSE(CardFrameAnalyzer::isGeometricallyStable(box, taller, frameAnalyzerTestPortrait));
}

TEST(CardFrameAnalyzerChecksTest, IntersectionOverUnionOfTouchingOverlappingAndEqualRectangles)
{
    const FrameRect a{0, 0, 0.4, 0.4};
    EXPECT_EQ(CardFrameAnalyzer::intersectionOverUnion(a, {0.4, 0, 0.4, 0.4}), 0);
    EXPECT_EQ(CardFrameAnalyzer::intersectionOverUnion(a, {0.5, 0.5, 0.1, 0.1}), 0);
    // The overlap is 0.2 × 0.4 = 0.08 and the union 0.16 + 0.16 - 0.08 = 0.24, hence one third.
    EXPECT_NEAR(CardFrameAnalyzer::intersectionOverUnion(a, {0.2, 0, 0.4, 0.4}), 1.0 / 3, 1e-9);
    EXPECT_NEAR(CardFrameAnalyzer::intersectionOverUnion(a, a), 1, 1e-9);
}

} // namespace
} // namespace tessavane
