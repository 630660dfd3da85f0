/*
 * Checks the width rules of the card detail and dashboard layouts with exact numbers. Nearly all
 * of it goes through static functions that take options, a width or rectangle and measuring
 * callbacks, so no widget is needed; the last test confirms that a real layout applies the same
 * split to its widgets. Many cases come in pairs just below and exactly on a breakpoint, and show
 * that the breakpoint itself already belongs to the wider arrangement.
 */
#include "ui/layout/adaptive_content_grid.h"
#include "ui/layout/card_detail_adaptive_columns.h"
#include "ui/layout/card_detail_layout.h"
#include "ui/layout/card_detail_paired_columns.h"
#include "ui/layout/card_detail_wrapping_h_stack.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace tessavane {
namespace {

// Children whose height is their width divided by a per-child factor, so every measuring width shows.
LayoutMeasurements proportional(std::vector<double> factors)
{
    // With factor 2 a width of 700 gives a height of 350, so an expected height also tells which
    // width the child was measured at.
    return {[](int) { return QSizeF(50, 20); },
            [factors](int position, double width) { return width / factors[static_cast<std::size_t>(position)]; }};
}

TEST(AdaptiveContentGridTest, FillsTheWidthWithAsManyColumnsAsFit)
{
    // Four columns of 200 with three gaps of 12 need exactly 836, so 835.9 drops to three. Zero
    // and negative widths still give one column, and so does a minimum plus spacing of zero or
    // less, which could not be divided by. The minimum is handed back as it was passed, even -5.
    const struct {
        double width;
        double minimum;
        double spacing;
        std::size_t columns;
    } cases[] = {
        {1000, 200, 12, 4}, {400, 200, 12, 1},   {0, 200, 12, 1}, {-50, 200, 12, 1},
        {836, 200, 12, 4},  {835.9, 200, 12, 3}, {10, 0, 0, 1},   {10, -5, 2, 1},
    };
    for (const auto& testCase : cases) {
        const auto columns = AdaptiveContentGrid::fillingColumns(testCase.width, testCase.minimum, testCase.spacing);
        ASSERT_EQ(columns.size(), testCase.columns) << testCase.width;
        EXPECT_EQ(columns.front().minimum, testCase.minimum);
        EXPECT_EQ(columns.front().spacing, testCase.spacing);
        EXPECT_EQ(columns.front().kind, GridColumn::Kind::flexible);
    }
}

TEST(AdaptiveContentGridTest, ReadsTheMinimumFromTheTemplate)
{
    EXPECT_EQ(AdaptiveContentGrid::minimumWidth({}), 200);
    EXPECT_EQ(AdaptiveContentGrid::minimumWidth({GridColumn::fixedWidth(150)}), 150);
    EXPECT_EQ(AdaptiveContentGrid::minimumWidth({{GridColumn::Kind::adaptive, 180, 240, {}}}), 180);

    // These are set steps and not the number that fits: two columns of 240 with 16 between them
    // would fit in 496, yet the second one starts at 560.
    const struct {
        double width;
        std::size_t columns;
    } breakpoints[] = {{559.9, 1}, {560, 2}, {899.9, 2}, {900, 3}, {1219.9, 3}, {1220, 4}};
    for (const auto& testCase : breakpoints) {
        const auto columns = AdaptiveContentGrid::storageLocationColumns(testCase.width, 16);
        ASSERT_EQ(columns.size(), testCase.columns) << testCase.width;
        EXPECT_EQ(columns.back(), (GridColumn{GridColumn::Kind::flexible, 240, 400, 16}));
    }
}

TEST(CardDetailLayoutTest, ColumnFramesPerMode)
{
    // The gap is 20. Trailing artwork agrees with 34% of the width held between 120 and 168: 600
    // gives 204, lowered to 168, and 300 gives 102, raised to 120. Leading artwork keeps 180 even
    // in a width of 100, and the metadata width then stops at 0 instead of going negative. Stacked
    // frames share one top edge here, since no heights are known yet.
    const struct {
        QRectF rect;
        CardDetailColumnMode mode;
        QRectF artwork;
        QRectF metadata;
    } cases[] = {
        {{0, 0, 1000, 500}, CardDetailColumnMode::artworkLeading, {0, 0, 280, 500}, {300, 0, 700, 500}},
        {{0, 0, 600, 500}, CardDetailColumnMode::artworkTrailing, {432, 0, 168, 500}, {0, 0, 412, 500}},
        {{10, 5, 300, 40}, CardDetailColumnMode::artworkTrailing, {190, 5, 120, 40}, {10, 5, 160, 40}},
        {{0, 0, 100, 40}, CardDetailColumnMode::artworkLeading, {0, 0, 180, 40}, {200, 0, 0, 40}},
        {{5, 0, 400, 40}, CardDetailColumnMode::stacked, {5, 0, 280, 40}, {5, 0, 400, 40}},
    };
    for (const auto& testCase : cases) {
        const auto frames = CardDetailLayout::columnFrames(testCase.rect, testCase.mode);
        EXPECT_EQ(frames.artwork, testCase.artwork) << testCase.rect.width();
        EXPECT_EQ(frames.metadata, testCase.metadata) << testCase.rect.width();
    }
}

TEST(CardDetailLayoutTest, MetricColumnCount)
{
    // Tiles count as 160 wide with 12 between them, so six need 6 × 160 + 5 × 12 = 1020. Not every
    // number that fits is used: at 1000 five would fit, but seven items get three, and at 675.9
    // three would fit, but four items get two. Two items never spread over more than two columns,
    // however wide the page.
    const struct {
        double width;
        int items;
        int columns;
    } cases[] = {
        {700, 4, 4}, {675.9, 4, 2}, {1000, 7, 3}, {1020, 7, 6}, {331, 3, 1},
        {332, 3, 2}, {160, 0, 0},   {159, 0, 1},  {2000, 2, 2},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(HomeDashboardLayout::metricColumnCount(testCase.width, testCase.items), testCase.columns)
            << testCase.items << " at " << testCase.width;
    }
}

TEST(CardDetailLayoutTest, AdaptiveColumnsChooseTheirArrangementByWidth)
{
    using Columns = CardDetailAdaptiveColumns;
    const Columns::Options wide{20, 760, 250, false};
    const auto measure = proportional({1, 2});

    // 700 is below the breakpoint of 760, so the artwork takes its stacked width of 250 and the
    // metadata starts at 250 + 20 = 270. The total height is 270 + 700 / 2 = 620.
    const auto stacked = Columns::frames(wide, {0, 0, 700, 900}, 2, measure);
    EXPECT_EQ(stacked[0], QRectF(0, 0, 250, 250));
    EXPECT_EQ(stacked[1], QRectF(0, 270, 700, 350));
    EXPECT_EQ(Columns::sizeThatFits(wide, 700, 2, measure), QSizeF(700, 620));

    const auto leading = Columns::frames(wide, {0, 0, 1000, 900}, 2, measure);
    EXPECT_EQ(leading[0], QRectF(0, 0, 280, 280));
    EXPECT_EQ(leading[1], QRectF(300, 0, 700, 350));

    const Columns::Options compact{20, 760, 250, true};
    // In compact mode 480 is already enough to split, whatever the 760 says. The second child now
    // takes the artwork column at the right, 163.2 wide, and the first gets 480 - 163.2 - 20 =
    // 296.8.
    const auto trailing = Columns::frames(compact, {0, 0, 480, 900}, 2, measure);
    EXPECT_EQ(trailing[1], QRectF(316.8, 0, 163.2, 81.6));
    EXPECT_EQ(trailing[0], QRectF(0, 0, 296.8, 296.8));
    EXPECT_EQ(Columns::mode(479, true), CardDetailColumnMode::stacked);

    // Without a usable width the split breakpoint is assumed.
    EXPECT_EQ(Columns::sizeThatFits(wide, std::nullopt, 2, measure), QSizeF(760, 280));
    EXPECT_EQ(Columns::sizeThatFits(wide, std::numeric_limits<double>::infinity(), 2, measure).width(), 760);
    EXPECT_EQ(Columns::sizeThatFits(wide, 0, 2, measure).width(), 760);
    // A width above zero is taken as it is, and one this small yields an empty size. The next case
    // gets there through the fallback, with a breakpoint of 1 standing in for the missing width.
    EXPECT_EQ(Columns::sizeThatFits(wide, 0.5, 2, measure), QSizeF(0, 0));
    EXPECT_EQ(Columns::sizeThatFits({20, 1, 250, false}, std::nullopt, 2, measure), QSizeF(0, 0));
}

TEST(CardDetailLayoutTest, PairedColumnsSplitSixtyForty)
{
    using Columns = CardDetailPairedColumns;
    const Columns::Options options{14, 520};
    const auto measure = proportional({1, 2});

    // Of the 700 - 14 = 686 to share, 60% is 411.6, rounded down to 411; the second column takes
    // the remaining 275, so no point is lost. Side by side both frames fill the given height,
    // while sizeThatFits() reports the taller child, 411.
    const auto side = Columns::frames(options, {0, 0, 700, 300}, 2, measure);
    EXPECT_EQ(side[0], QRectF(0, 0, 411, 300));
    EXPECT_EQ(side[1], QRectF(425, 0, 275, 300));
    EXPECT_EQ(Columns::sizeThatFits(options, 700, 2, measure), QSizeF(700, 411));

    const auto stacked = Columns::frames(options, {0, 0, 519, 300}, 2, measure);
    EXPECT_EQ(stacked[0], QRectF(0, 0, 519, 519));
    EXPECT_EQ(stacked[1], QRectF(0, 533, 519, 259.5));
    EXPECT_EQ(Columns::sizeThatFits(options, 519, 2, measure), QSizeF(519, 792.5));
    EXPECT_EQ(Columns::sizeThatFits({14, 600}, std::nullopt, 2, measure), QSizeF(600, 351));

    // Two columns split 60 to 40; three share equally, (320 - 2 × 10) / 3 = 100 each.
    EXPECT_EQ(Columns::splitWidths(14, 700, 2), (std::vector<double>{411, 275}));
    EXPECT_EQ(Columns::splitWidths(10, 320, 3), (std::vector<double>{100, 100, 100}));
    EXPECT_TRUE(Columns::splitWidths(10, 320, 0).empty());
}

TEST(CardDetailLayoutTest, WrappingStackBreaksAndAlignsLines)
{
    using Stack = CardDetailWrappingHStack;
    const std::vector<QSizeF> items{{40, 10}, {40, 20}, {40, 10}};

    const auto single = Stack::arrange({5, 3, HorizontalAlignment::trailing}, std::nullopt, items);
    EXPECT_EQ(single.size, QSizeF(130, 20));
    EXPECT_EQ(single.frames[2], QRectF(90, 0, 40, 10));

    // At 100 the first line holds two items, 40 + 5 + 40 = 85, and leaves 15 to shift by. The
    // second holds one item and leaves 60, four times as much, hence the factor 4 below. It starts
    // at 20 + 3 = 23.
    const struct {
        HorizontalAlignment alignment;
        double shift;
    } alignments[] = {
        {HorizontalAlignment::leading, 0}, {HorizontalAlignment::center, 7.5}, {HorizontalAlignment::trailing, 15}};
    for (const auto& testCase : alignments) {
        const auto wrapped = Stack::arrange({5, 3, testCase.alignment}, 100, items);
        EXPECT_EQ(wrapped.size, QSizeF(100, 33));
        EXPECT_EQ(wrapped.frames[0], QRectF(testCase.shift, 0, 40, 10));
        EXPECT_EQ(wrapped.frames[1], QRectF(45 + testCase.shift, 0, 40, 20));
        EXPECT_EQ(wrapped.frames[2], QRectF(testCase.shift * 4, 23, 40, 10));
    }

    // An item wider than the line keeps its width and gets a line to itself, with no empty line
    // before it.
    const auto oversized = Stack::arrange({5, 3, HorizontalAlignment::leading}, 30, {{50, 10}, {10, 10}});
    EXPECT_EQ(oversized.frames[0], QRectF(0, 0, 50, 10));
    EXPECT_EQ(oversized.frames[1], QRectF(0, 13, 10, 10));
    EXPECT_EQ(Stack::arrange({}, 100, {}).size, QSizeF(0, 0));
}

TEST(CardDetailLayoutTest, LayoutsPlaceWidgets)
{
    QWidget host;
    auto* layout = new CardDetailPairedColumns({14, 520}, &host);
    auto* first = new QLabel(QStringLiteral("Information"));
    auto* second = new QLabel(QStringLiteral("Gameplay"));
    layout->addWidget(first);
    layout->addWidget(second);
    host.resize(700, 200);
    host.show();
    // Applies the layout at once, so the geometry can be read without running the event loop.
    layout->activate();
    EXPECT_EQ(first->geometry(), QRect(0, 0, 411, 200));
    EXPECT_EQ(second->geometry(), QRect(425, 0, 275, 200));
}

} // namespace
} // namespace tessavane
