/*
 * Drives CardImageCropSession through its life: reset to a card frame, drag by a handle, scale
 * about the centre, and export as JPEG. The crop rectangle is in pixels of the upright photo, and
 * each resize or scale works on the rectangle the previous call left behind. A locked session
 * keeps the card's aspect through such changes, an unlocked one lets width and height go their own
 * way.
 */
#include "models/scanning/card_scan_frame_geometry.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/images/test_pictures.h"
#include "services/recognition/image_processing/card_image_crop_session.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

constexpr double cropSessionTestAspect = CardScanFrameGeometry::cardAspectRatio;

// The default tolerance absorbs expected values rounded by hand, such as 2598.1 for 1860 × 88 / 63
// = 2598.095. Tests with exact numbers pass 1e-9 instead.
void expectRectNear(const FrameRect& actual, const FrameRect& expected, double tolerance = 0.05)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

CardImageCropSession cardFramedSession(FrameSize size, bool locked)
{
    // The session starts with an empty crop, so the reset must come before any drag or scale.
    CardImageCropSession session{size, {}, locked};
    session.resetToCardFrame();
    return session;
}

TEST(CardImageCropSessionTest, ResetsToTheLargestCenteredCardFrameWithinBothLimits)
{
    struct Case {
        FrameSize size;
        FrameRect expected;
    };
    // For 3000 × 4000, 62 % of the width is 1860 and needs a height of 2598.1, below 78 % of 4000
    // = 3120. For 4000 × 3000, 78 % of the height is 2340 and needs a width of 1675.2, below 62 %
    // of 4000 = 2480.
    const Case cases[] = {
        {{3000, 4000}, {570, 700.95, 1860, 2598.1}}, // 62 % of the width binds
        {{4000, 3000}, {1162.4, 330, 1675.2, 2340}}, // 78 % of the height binds
    };
    for (const auto& item : cases) {
        for (const bool locked : {false, true}) {
            SCOPED_TRACE(item.size.width);
            expectRectNear(cardFramedSession(item.size, locked).cropRect, item.expected);
        }
    }
}

TEST(CardImageCropSessionTest, ATinyPhotoFallsBackToTheInsetWholeImage)
{
    // Unlocked, the fallback leaves 4 % free on each side: 0.4 px of 10, so 9.2 px remain.
    expectRectNear(cardFramedSession({10, 10}, false).cropRect, {0.4, 0.4, 9.2, 9.2}, 1e-9);
    // Locked, the 48 px minimum cannot be met, so the crop takes the whole photo.
    expectRectNear(cardFramedSession({10, 10}, true).cropRect, {0, 0, 10, 10}, 1e-9);
}

TEST(CardImageCropSessionTest, LockedCornerAndEdgeDragsKeepTheOppositeSideInPlace)
{
    auto corner = cardFramedSession({3000, 4000}, true);
    const FrameRect before = corner.cropRect;
    // The sideways pull decides the size. The width grows to 1980, so the height must become
    // 2765.7 and the top edge rises by about 168 px, not by the 60 px dragged.
    corner.resize(ScanMarqueeHandle::northWest, {-120, -60});
    EXPECT_NEAR(corner.cropRect.maxX(), before.maxX(), 1e-9);
    EXPECT_NEAR(corner.cropRect.maxY(), before.maxY(), 1e-9);
    EXPECT_NEAR(corner.cropRect.width, before.width + 120, 1e-9);
    EXPECT_NEAR(corner.cropRect.width / corner.cropRect.height, cropSessionTestAspect, 1e-9);

    auto edge = cardFramedSession({3000, 4000}, true);
    // An edge handle has no opposite corner to hold, so the height shrinks evenly about the
    // vertical middle: 1660 px of width needs 2318.7 px, about 140 px less at top and bottom.
    edge.resize(ScanMarqueeHandle::east, {-200, 0});
    EXPECT_NEAR(edge.cropRect.minX(), before.minX(), 1e-9);
    EXPECT_NEAR(edge.cropRect.midY(), before.midY(), 1e-9);
    EXPECT_NEAR(edge.cropRect.width, before.width - 200, 1e-9);
    EXPECT_NEAR(edge.cropRect.width / edge.cropRect.height, cropSessionTestAspect, 1e-9);
}

TEST(CardImageCropSessionTest, UnlockedDragsPastTheOppositeEdgeTurnOverAndStayInside)
{
    CardImageCropSession session{{1000, 1000}, {100, 100, 200, 300}, false};
    // The left edge goes from 100 to 400, past the right edge at 300. The edges swap roles and the
    // crop spans 300 to 400 instead of getting a negative width.
    session.resize(ScanMarqueeHandle::west, {300, 0});
    expectRectNear(session.cropRect, {300, 100, 100, 300}, 1e-9);
    session.resize(ScanMarqueeHandle::southEast, {500, 500});
    expectRectNear(session.cropRect, {300, 100, 600, 800}, 1e-9);
    // The top would land at -400, which asks for 1300 px of height down to 900. The photo has
    // 1000, so the crop takes its full height and the lower edge does not stay at 900.
    session.resize(ScanMarqueeHandle::north, {0, -500});
    expectRectNear(session.cropRect, {300, 0, 600, 1000}, 1e-9);
}

TEST(CardImageCropSessionTest, ScalingAboutTheCentreIsBoundedAndKeepsTheMinimumSide)
{
    struct Case {
        double factor;
        double equivalent;
    };
    // One call scales by 0.4 at least and 3 at most, so 10 acts as 3 and 0.1 as 0.4. The 300 px
    // crop becomes 900 or 120 px wide, clear of the photo's edges and the minimum side, so no
    // other limit interferes.
    for (const Case item : {Case{10, 3}, Case{0.1, 0.4}}) {
        auto scaled = cardFramedSession({3000, 4000}, true);
        scaled.cropRect = {1000, 1500, 300, 300 / cropSessionTestAspect};
        auto reference = scaled;
        scaled.scaleAboutCenter(item.factor);
        reference.scaleAboutCenter(item.equivalent);
        EXPECT_EQ(scaled.cropRect, reference.cropRect) << item.factor;
        EXPECT_NEAR(scaled.cropRect.midX(), 1150, 1e-9);
    }

    auto small = cardFramedSession({3000, 4000}, true);
    small.cropRect = {0, 0, 60, 60 / cropSessionTestAspect};
    // 60 × 0.4 would be 24 px; the 48 px minimum holds the width and the height follows from the
    // aspect.
    small.scaleAboutCenter(0.4);
    EXPECT_NEAR(small.cropRect.width, 48, 1e-9);
    EXPECT_NEAR(small.cropRect.height, 48 / cropSessionTestAspect, 1e-9);

    auto wide = cardFramedSession({3000, 4000}, true);
    // 1860 × 3 = 5580 px is wider than the photo, and the full 3000 px would need a height of
    // 4190.5.
    wide.scaleAboutCenter(3);
    // The photo's height binds; the card aspect holds and the crop stays inside.
    expectRectNear(wide.cropRect, {(3000 - 4000 * cropSessionTestAspect) / 2, 0, 4000 * cropSessionTestAspect, 4000},
                   1e-9);
}

TEST(CardImageCropSessionTest, ExportsTheCropUprightAndRefusesWhatCannotBeCut)
{
    // 400 × 300 stored, shown turned a quarter clockwise: upright it is 300 × 400 with its red quarter top right.
    const auto photo = testing::jpegPicture(400, 300, 6);
    // The red quarter covers x 150 to 300 and y 0 to 200 once upright, so this crop lies wholly
    // within it. Cutting before the turn would take other pixels.
    const CardImageCropSession redQuarter{{300, 400}, {160.4, 10, 120, 150}, false};
    const auto exported = redQuarter.exportedJPEG(photo);
    ASSERT_TRUE(exported.has_value());
    const auto image = PlatformImageCodec::orientedImage(*exported);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 121); // 160.4 rounds outward to 160
    EXPECT_EQ(image->height(), 150);
    // Four bytes a pixel: row 75, column 60 is the middle of the 121 × 150 crop, and the three
    // bytes read are its colour without alpha. The wide limits below allow for JPEG loss.
    const auto centre = image->pixels().subspan((75 * static_cast<std::size_t>(image->width()) + 60) * 4, 3);
    EXPECT_GT(centre[0], 200);
    EXPECT_LT(centre[2], 60);

    // The crop runs from 295 to 315 in a photo 300 px wide, so only 5 px of it hold any picture.
    const CardImageCropSession sliver{{300, 400}, {295, 10, 20, 150}, false};
    EXPECT_FALSE(sliver.exportedJPEG(photo).has_value());
    EXPECT_FALSE(redQuarter.exportedJPEG(std::vector<std::uint8_t>{1, 2, 3}).has_value());
}

TEST(CardImageCropSessionTest, ExportedCropsAreLimitedTo1575PixelsForStorage)
{
    const auto photo = testing::jpegPicture(1400, 2000);
    const CardImageCropSession whole{{1400, 2000}, {0, 0, 1400, 2000}, false};
    const auto exported = whole.exportedJPEG(photo);
    ASSERT_TRUE(exported.has_value());
    // The longer side is scaled by 1575 / 2000 = 0.7875, and 1400 × 0.7875 = 1102.5 rounds up to
    // 1103.
    EXPECT_EQ(PlatformImageCodec::pixelSize(*exported), (PlatformImageCodec::PixelSize{1103, 1575}));
}

} // namespace
} // namespace tessavane
