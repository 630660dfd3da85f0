/*
 * Checks the band's geometry as plain arithmetic, without creating widgets. The static functions
 * sizeThatFits and frames get the children's sizes through callbacks, and each expected rectangle
 * follows from a gap of 12 and the sizes that measure reports.
 */
#include "features/card_details/card_details_identity_band.h"

#include <gtest/gtest.h>
#include <limits>

namespace tessavane {
namespace {

// A leading child 100 wide ideally, 20 high from that width and 40 when narrower; a trailing child of 60 by 30.
LayoutMeasurements measure(double leadingWidth = 100)
{
    // The first callback gives a child's ideal size, the second its height at a given width.
    // Position 0 is the leading child.
    return {[leadingWidth](int position) { return position == 0 ? QSizeF(leadingWidth, 20) : QSizeF(60, 30); },
            [leadingWidth](int position, double width) {
                if (position == 1) {
                    return 30.0;
                }
                return width >= leadingWidth ? 20.0 : 40.0;
            }};
}

TEST(CardDetailsIdentityBandTest, UnusableProposalsAnswerTheOneRowSize)
{
    // One row is 100 + 12 + 60 = 172 wide and as high as the taller child, 30. A proposal of
    // exactly 172 still fits.
    const double rowWidth = 100 + 12 + 60;
    for (const std::optional<double> proposal :
         {std::optional<double>(), std::optional<double>(std::numeric_limits<double>::infinity()),
          std::optional<double>(0), std::optional<double>(1)}) {
        EXPECT_EQ(CardDetailsIdentityBand::sizeThatFits(12, proposal, 2, measure()), QSizeF(rowWidth, 30));
    }
    EXPECT_EQ(CardDetailsIdentityBand::sizeThatFits(12, rowWidth, 2, measure()), QSizeF(rowWidth, 30));
}

TEST(CardDetailsIdentityBandTest, NarrowWidthsStackWithTheTrailingChildFlushRight)
{
    // 90 is less than 172, so the children stack; at 90 the leading child needs 40, giving 40 + 12
    // + 30 = 82.
    EXPECT_EQ(CardDetailsIdentityBand::sizeThatFits(12, 90, 2, measure()), QSizeF(90, 30 + 12 + 40));
    const auto frames = CardDetailsIdentityBand::frames(12, QRectF(0, 0, 90, 82), 2, measure());
    EXPECT_EQ(frames[0], QRectF(0, 0, 90, 40));
    // Flush right means x = 90 - 60 = 30, and y = 40 + 12 = 52.
    EXPECT_EQ(frames[1], QRectF(30, 52, 60, 30));

    // An empty leading child adds no gap and leaves the trailing child at the top.
    EXPECT_EQ(CardDetailsIdentityBand::sizeThatFits(12, 50, 2, measure(1)), QSizeF(50, 30));
    const auto empty = CardDetailsIdentityBand::frames(12, QRectF(0, 0, 50, 30), 2, measure(1));
    EXPECT_FALSE(empty[0]);
    // The trailing child keeps its width of 60 in a band of 50, so it sticks out on the left: 50 -
    // 60 = -10.
    EXPECT_EQ(empty[1], QRectF(-10, 0, 60, 30));
}

TEST(CardDetailsIdentityBandTest, RowCentresTheShorterChildAndSingleChildSitsTopRight)
{
    const auto row = CardDetailsIdentityBand::frames(12, QRectF(0, 0, 300, 50), 2, measure());
    // The leading child takes what is left, 300 - 12 - 60 = 228. It is centred against the row
    // height of 30, not the 50 of the bounds: (30 - 20) / 2 = 5.
    EXPECT_EQ(row[0], QRectF(0, 5, 228, 20));
    EXPECT_EQ(row[1], QRectF(240, 0, 60, 30));

    const auto single = CardDetailsIdentityBand::frames(12, QRectF(0, 0, 300, 50), 1, measure());
    EXPECT_EQ(single[0], QRectF(200, 0, 100, 20));
    const auto thin = CardDetailsIdentityBand::frames(12, QRectF(0, 0, 1, 50), 2, measure());
    // The right edge stays at 1, so x = 1 - 100 = -99, and the second child gets no frame.
    EXPECT_EQ(thin[0], QRectF(-99, 0, 100, 20));
    EXPECT_FALSE(thin[1]);
}

} // namespace
} // namespace tessavane
