/*
 * Checks the geometry of the card frame used in scanning against numbers worked out by hand: first
 * placing and mapping the frame, then dragging it. Most rectangles are fractions of the image from
 * 0 to 1, while displayed and mapped results are in the units of the sizes passed in. Moving
 * returns a new rectangle, but resizing changes the state in place, so cases that resize start
 * from a fresh state. Tables of cases pass a context text to the helper so that a failure names
 * its row.
 */
#include "models/scanning/card_scan_frame_geometry.h"
#include "models/scanning/scan_marquee.h"

#include <gtest/gtest.h>
#include <string>

namespace tessavane {
namespace {

// The expected values below are rounded to about six decimals, so an exact comparison would fail
// on the rounding alone.
constexpr double tolerance = 1e-5;
const FrameRect unit{0, 0, 1, 1};

// The four checks are non-fatal, so one failure shows each side that is off. The reported line
// lies in this helper, so the context has to tell which case failed.
void expectNear(const FrameRect& actual, const FrameRect& expected, const std::string& context)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << context;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << context;
    EXPECT_NEAR(actual.width, expected.width, tolerance) << context;
    EXPECT_NEAR(actual.height, expected.height, tolerance) << context;
}

TEST(CardScanFrameGeometryTest, StandardFrameIsLimitedByTheNarrowerSide)
{
    // The height decides here: 0.78 x 1080 = 842.4, times 63/88 gives a width of 603.1, which is
    // 0.314113 of 1920. The frame is centred, so x is (1 - 0.314113) / 2.
    expectNear(CardScanFrameGeometry::standard({1920, 1080}), {0.342948, 0.11, 0.314113, 0.78}, "landscape");
    // In portrait the width decides: 0.62 x 1080 = 669.6, divided by 63/88 gives 935.3, which is
    // 0.487143 of 1920.
    expectNear(CardScanFrameGeometry::standard({1080, 1920}), {0.19, 0.256429, 0.62, 0.487143}, "portrait");
    // A size with a zero side has no usable proportions and has to give the empty rectangle.
    EXPECT_EQ(CardScanFrameGeometry::standard({0, 100}), FrameRect{});
    // An image 1 wide gets the same frame as one of 63 x 88. On that shape both fractions are
    // equal, because the image already has the proportions of the card.
    expectNear(ScanMarqueeState::standard({1, 500}, true).normalizedRect, {0.19, 0.19, 0.62, 0.62}, "card size");
    expectNear(ScanMarqueeState::standard({63, 88}, false).normalizedRect, {0.19, 0.19, 0.62, 0.62}, "63 x 88");
}

TEST(CardScanFrameGeometryTest, ClampsToTheUnitSquare)
{
    // The overhang is cut off and not shifted: the right side stays at -0.1 + 0.3 = 0.2, and the
    // bottom at 1.2 is cut to 1.
    expectNear(CardScanFrameGeometry::clampedUnit({-0.1, 0.5, 0.3, 0.7}), {0, 0.5, 0.2, 0.5}, "overhang");
    // Rectangles wholly outside, one past the right side and one above the top, become empty
    // instead of a sliver on the border.
    EXPECT_EQ(CardScanFrameGeometry::clampedUnit({1.2, 0, 0.3, 0.3}), FrameRect{});
    EXPECT_EQ(CardScanFrameGeometry::clampedUnit({0.2, -0.5, 0.3, 0.4}), FrameRect{});
}

TEST(CardScanFrameGeometryTest, DisplayedImageFitsOrFills)
{
    using Mode = PreviewContentMode;
    // Fit takes the smaller scale, 800 / 1920, so the height is 450 and the spare 350 is split
    // into 175 above and below.
    expectNear(CardScanFrameGeometry::displayedImageRect({1920, 1080}, {800, 800}, Mode::fit), {0, 175, 800, 450},
               "fit");
    // Fill takes the larger scale, 800 / 1080. The width becomes 1422.2, and half of the 622.2
    // that hangs over gives the negative x.
    expectNear(CardScanFrameGeometry::displayedImageRect({1920, 1080}, {800, 800}, Mode::fill),
               {-311.111111, 0, 1422.222222, 800}, "fill");
    EXPECT_EQ(CardScanFrameGeometry::displayedImageRect({1920, 0}, {800, 800}, Mode::fit), FrameRect{});

    // The hidden strip on the left is 311.1 / 1422.2 = 0.21875 of the image, and the visible width
    // is 800 / 1422.2 = 0.5625.
    expectNear(CardScanFrameGeometry::normalizedSourceRect({0, 0, 800, 800}, {1920, 1080}, {800, 800}, Mode::fill),
               {0.21875, 0, 0.5625, 1}, "visible part of a filled preview");
    // The result is a fraction of the whole image: 0.86 x 1080 x 63/88 = 664.9, which is 0.34632
    // of 1920.
    expectNear(CardScanFrameGeometry::previewMarqueeNormalizedRect({1920, 1080}, {800, 800}, Mode::fill),
               {0.326840, 0.07, 0.346320, 0.86}, "default preview marquee");
}

TEST(CardScanFrameGeometryTest, MapsTheMarqueeOntoAStill)
{
    EXPECT_EQ(CardScanFrameGeometry::mappedMarquee({800, 600}, {0, 0}, std::nullopt), FrameRect{});
    // Without a usable preview size the standard frame is laid on the still, in the still's own
    // units: 780 high and 780 x 63/88 = 558.4 wide.
    const FrameRect defaultFrame = CardScanFrameGeometry::mappedMarquee({0, 0}, {1000, 1000}, std::nullopt);
    expectNear(defaultFrame, {220.795455, 110, 558.409091, 780}, "invalid preview");
    // A 4:3 still filling a square preview shows its middle 3:3 part.
    expectNear(CardScanFrameGeometry::mappedMarquee({600, 600}, {400, 300}, FrameRect{0, 0, 1, 1}), {50, 0, 300, 300},
               "whole visible part");
}

TEST(CardScanFrameGeometryTest, TurnsRectanglesUpright)
{
    const FrameRect rect{0.1, 0.2, 0.3, 0.4};
    // A flip in x gives 1 - 0.1 - 0.3 = 0.6 and a flip in y gives 1 - 0.2 - 0.4 = 0.4. The last
    // four rows also swap x with y and width with height.
    const struct {
        ImageOrientation orientation;
        FrameRect expected;
    } cases[] = {
        {ImageOrientation::up, {0.1, 0.2, 0.3, 0.4}},
        {ImageOrientation::upMirrored, {0.6, 0.2, 0.3, 0.4}},
        {ImageOrientation::down, {0.6, 0.4, 0.3, 0.4}},
        {ImageOrientation::downMirrored, {0.1, 0.4, 0.3, 0.4}},
        {ImageOrientation::leftMirrored, {0.2, 0.1, 0.4, 0.3}},
        {ImageOrientation::right, {0.2, 0.6, 0.4, 0.3}},
        {ImageOrientation::rightMirrored, {0.4, 0.6, 0.4, 0.3}},
        {ImageOrientation::left, {0.4, 0.1, 0.4, 0.3}},
    };
    for (const auto& testCase : cases) {
        expectNear(CardScanFrameGeometry::transformed(rect, testCase.orientation), testCase.expected,
                   std::to_string(static_cast<int>(testCase.orientation)));
    }
}

TEST(ScanMarqueeTest, MoveKeepsSizeAndStaysInBounds)
{
    const FrameRect rect{0.2, 0.2, 0.4, 0.4};
    // A move past the bounds stops at the side: 0.2 + 0.5 = 0.7 is held at 1 - 0.4 = 0.6. In the
    // last row the bounds are smaller than the rectangle, which then starts at their corner and
    // hangs over with its size unchanged.
    const struct {
        FramePoint delta;
        FrameRect bounds;
        FrameRect expected;
    } cases[] = {
        {{0.1, 0}, unit, {0.3, 0.2, 0.4, 0.4}},
        {{0.5, 0.7}, unit, {0.6, 0.6, 0.4, 0.4}},
        {{-0.5, -0.5}, {0.1, 0.1, 0.8, 0.8}, {0.1, 0.1, 0.4, 0.4}},
        {{0.3, 0.3}, {0.25, 0.25, 0.3, 0.3}, {0.25, 0.25, 0.4, 0.4}},
    };
    for (const auto& testCase : cases) {
        expectNear(ScanMarqueeInteraction::move(rect, testCase.delta, testCase.bounds), testCase.expected,
                   std::to_string(testCase.delta.x));
    }
}

TEST(ScanMarqueeTest, UnlockedResizeTurnsOverAndKeepsTheMinimum)
{
    // The start spans 0.25 to 0.75. East by -1 puts the right side at -0.25, so the rectangle
    // turns over to -0.25..0.25 and is pushed inside as 0..0.5, keeping its width. East by -0.45
    // leaves 0.05, which is raised to the minimum of 0.16. North ends 0.2 high with the bottom
    // held at 0.75, and west ignores the y part of the drag.
    const struct {
        ScanMarqueeHandle handle;
        FramePoint delta;
        FrameRect expected;
    } cases[] = {
        {ScanMarqueeHandle::east, {-1, 0}, {0, 0.25, 0.5, 0.5}},
        {ScanMarqueeHandle::east, {-0.45, 0}, {0.25, 0.25, 0.16, 0.5}},
        {ScanMarqueeHandle::north, {0, 0.45}, {0.25, 0.55, 0.5, 0.2}},
        {ScanMarqueeHandle::southEast, {0.1, 0.1}, {0.25, 0.25, 0.6, 0.6}},
        {ScanMarqueeHandle::west, {-0.5, 0.3}, {0, 0.25, 1, 0.5}},
    };
    for (const auto& testCase : cases) {
        ScanMarqueeState state{{0.25, 0.25, 0.5, 0.5}, false};
        state.resize(testCase.handle, testCase.delta, unit);
        expectNear(state.normalizedRect, testCase.expected, std::string(scanMarqueeHandleName(testCase.handle)));
        EXPECT_FALSE(state.lockAspect);
    }
}

TEST(ScanMarqueeTest, LockedResizeKeepsTheCardAspectAndTheMinimum)
{
    const FrameRect bounds[] = {unit, {0.1, 0.05, 0.6, 0.9}};
    // The drags cover no movement, a crushing pull, a tiny nudge, growth past the bounds and a
    // pull far beyond the opposite side.
    const FramePoint deltas[] = {{0, 0}, {-0.9, -0.9}, {0.02, -0.01}, {0.4, 0.3}, {-2, 2}};
    for (const auto& within : bounds) {
        for (const auto handle : allScanMarqueeHandles) {
            for (const auto delta : deltas) {
                // The start is square, so even the zero drag has to bring it to the card aspect.
                ScanMarqueeState state{{0.3, 0.2, 0.2, 0.2}, true};
                state.resize(handle, delta, within);
                const FrameRect& rect = state.normalizedRect;
                const std::string context = std::string(scanMarqueeHandleName(handle)) + " " + std::to_string(delta.x) +
                                            " in " + std::to_string(within.width);
                EXPECT_NEAR(rect.width / rect.height, 0.7159090909090909, 1e-9) << context;
                // At 63/88 a height of 0.2 would be only 0.143 wide, so the width sets the real
                // minimum: 0.16 wide and about 0.223 high. The slack of 1e-12 absorbs rounding.
                EXPECT_GE(rect.width, 0.16 - 1e-12) << context;
                EXPECT_GE(rect.height, 0.2 - 1e-12) << context;
                EXPECT_GE(rect.minX(), within.minX() - 1e-12) << context;
                EXPECT_GE(rect.minY(), within.minY() - 1e-12) << context;
                EXPECT_LE(rect.maxX(), within.maxX() + 1e-12) << context;
                EXPECT_LE(rect.maxY(), within.maxY() + 1e-12) << context;
            }
        }
    }
}

TEST(ScanMarqueeTest, LockedResizeKeepsTheOppositeSide)
{
    // 0.5 x 63/88 = 0.35795, so the start already has the card aspect to three decimals and the
    // lock itself hardly changes it.
    const FrameRect start{0.3, 0.3, 0.358, 0.5};
    ScanMarqueeState north{start, true};
    // The top rises from 0.3 to 0.2 while the bottom stays at 0.8. The extra width is spread
    // evenly, which keeps the middle in place.
    north.resize(ScanMarqueeHandle::north, {0, -0.1}, unit);
    EXPECT_NEAR(north.normalizedRect.maxY(), start.maxY(), tolerance);
    EXPECT_NEAR(north.normalizedRect.midX(), start.midX(), tolerance);
    EXPECT_NEAR(north.normalizedRect.height, 0.6, tolerance);

    ScanMarqueeState southWest{start, true};
    // The drag asks for a width of 0.458 and a height of 0.55. The width needs the larger
    // rectangle and decides, so the height follows as about 0.64.
    southWest.resize(ScanMarqueeHandle::southWest, {-0.1, 0.05}, unit);
    EXPECT_NEAR(southWest.normalizedRect.maxX(), start.maxX(), tolerance);
    EXPECT_NEAR(southWest.normalizedRect.minY(), start.minY(), tolerance);
    EXPECT_NEAR(southWest.normalizedRect.width, 0.458, tolerance);
}

TEST(ScanMarqueeTest, LockingToAnAspectKeepsTheCentre)
{
    // The centre (0.5, 0.4) stays, and the longer side shrinks from 0.6 to 0.4.
    expectNear(ScanMarqueeInteraction::lockedToAspect({0.2, 0.2, 0.6, 0.4}, 1, unit, {0.1, 0.1}), {0.3, 0.2, 0.4, 0.4},
               "square");
    // Growing to 0.2 around 0.925 would reach 1.025, so the square is moved back to start at 0.8.
    expectNear(ScanMarqueeInteraction::lockedToAspect({0.9, 0.9, 0.05, 0.05}, 1, unit, {0.2, 0.2}),
               {0.8, 0.8, 0.2, 0.2}, "grown and pushed inside");
    // With an aspect of 0 the sides are only raised to the minimum, and x stays at 0.1 instead of
    // being centred again.
    expectNear(ScanMarqueeInteraction::lockedToAspect({0.1, 0.1, 0.05, 0.5}, 0, unit, {0.2, 0.2}), {0.1, 0.1, 0.2, 0.5},
               "no aspect");
}

} // namespace
} // namespace tessavane
