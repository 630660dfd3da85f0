/*
 * Checks pure layout and text helpers behind the analytics dashboard by comparing returned rows,
 * widths, frames and strings with hand-computed figures. No widget is shown and the tests share no
 * state, so each can run alone; the chart folding tests build their input from two small row
 * builders below. Widths and heights are plain doubles in points. Many expectations sit exactly on
 * a threshold and just below it, so a change to a spacing, minimum or breakpoint constant shows up
 * here as a shifted number.
 */
#include "features/analytics/analytics_calendar_heatmap.h"
#include "features/analytics/analytics_chart_collapsing.h"
#include "features/analytics/analytics_dashboard_pair.h"
#include "features/analytics/analytics_distribution_layout.h"
#include "features/analytics/analytics_kpi_grid.h"
#include "features/analytics/analytics_progress_ring.h"
#include "features/analytics/analytics_treemap_layout.h"
#include "foundation/money/money_formatter.h"

#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace tessavane {
namespace {

// Count, unique count, value and share all differ for a given row, so a test notices when one
// field is read in place of another. The share is just the index, not a real fraction; tests that
// check a share expect it to be computed afresh.
AnalyticsNamedMetric layoutMetric(int index, std::int64_t count, std::optional<Decimal> value = std::nullopt)
{
    return {.id = "m" + std::to_string(index),
            .name = "Metric " + std::to_string(index),
            .count = count,
            .uniqueCount = count - 1,
            .value = value,
            .share = Decimal(index)};
}

// Row i has count 10·i and value i. Seven rows therefore total 280 copies and a value of 28, the
// denominators used in the folding test.
std::vector<AnalyticsNamedMetric> layoutMetrics(int count)
{
    std::vector<AnalyticsNamedMetric> rows;
    for (int index = 1; index <= count; ++index) {
        rows.push_back(layoutMetric(index, index * 10, Decimal(index)));
    }
    return rows;
}

TEST(AnalyticsChartCollapsingTest, FoldsTheTailIntoOneOtherRow)
{
    // Six rows fit a limit of six, so they come back untouched and no extra row appears.
    EXPECT_EQ(AnalyticsChartCollapsing::displayRows(layoutMetrics(6), 6, false), layoutMetrics(6));
    // A limit below two leaves no space for a real row beside the combined one, so the input is
    // returned whole, not cut.
    for (const int limit : {0, 1}) {
        EXPECT_EQ(AnalyticsChartCollapsing::displayRows(layoutMetrics(9), limit, false), layoutMetrics(9));
    }

    // The limit counts the combined row too: seven rows at limit 6 keep the first five, and rows 6
    // and 7 are merged.
    const auto folded = AnalyticsChartCollapsing::displayRows(layoutMetrics(7), 6, false);
    ASSERT_EQ(folded.size(), 6U);
    EXPECT_EQ(std::vector(folded.begin(), folded.begin() + 5), std::vector(layoutMetrics(5)));
    const auto& other = folded.back();
    EXPECT_EQ(other.id, "other");
    EXPECT_EQ(other.name, "Other");
    EXPECT_EQ(other.count, 60 + 70);
    EXPECT_EQ(other.uniqueCount, 59 + 69);
    // Values are summed over the merged rows as well: 6 + 7.
    EXPECT_EQ(other.value, Decimal(13));
    // 130 of the 280 copies.
    EXPECT_EQ(other.share, Decimal(130).divided(Decimal(280), Decimal::maxScale));
    // By value: 13 of 28.
    EXPECT_EQ(AnalyticsChartCollapsing::displayRows(layoutMetrics(7), 6, true).back().share,
              Decimal(13).divided(Decimal(28), Decimal::maxScale));
}

// Covers the order in which a denominator is chosen for the combined row when a share by value is
// asked for but cannot be formed.
TEST(AnalyticsChartCollapsingTest, TheOtherShareFallsBackToCountsAndThenToNone)
{
    // At limit 2 the first row stays and the other two merge. Neither of them has a value, so the
    // merged value is empty rather than zero, and the share uses counts: 1 + 0 of 3 + 1 + 0, or
    // 1/4.
    std::vector<AnalyticsNamedMetric> unvalued{layoutMetric(1, 3, Decimal(5)), layoutMetric(2, 1), layoutMetric(3, 0)};
    const auto byCount = AnalyticsChartCollapsing::displayRows(unvalued, 2, true).back();
    EXPECT_EQ(byCount.value, std::nullopt);
    EXPECT_EQ(byCount.share, Decimal(1).divided(Decimal(4), Decimal::maxScale));

    // Here both the value total and the count total are zero. There is nothing to divide by, so
    // the share is absent instead of 0.
    std::vector<AnalyticsNamedMetric> empty{layoutMetric(1, 0, Decimal(0)), layoutMetric(2, 0, Decimal(0)),
                                            layoutMetric(3, 0)};
    EXPECT_EQ(AnalyticsChartCollapsing::displayRows(empty, 2, true).back().share, std::nullopt);
}

TEST(AnalyticsDistributionLayoutTest, SegmentsAddUpAndKeepTwoPointsWhereTheyCan)
{
    EXPECT_EQ(AnalyticsDistributionLayout::gap(3, 300), 2);
    // One segment has no neighbour to be separated from, and a bar without width has nothing to
    // divide, so both report no gap.
    EXPECT_EQ(AnalyticsDistributionLayout::gap(1, 300), 0);
    EXPECT_EQ(AnalyticsDistributionLayout::gap(3, 0), 0);
    // 2·(5−1)+1 = 9 points are needed for 2-point gaps; below that the gaps share a quarter.
    EXPECT_EQ(AnalyticsDistributionLayout::gap(5, 9), 2);
    // A quarter of 8 is 2 points, spread over the four gaps between five segments: 0.5 each.
    EXPECT_DOUBLE_EQ(AnalyticsDistributionLayout::gap(5, 8), 0.5);

    // Two gaps of 2 leave 296 points. By proportion the two small segments would get about 0.3
    // points each, so they are raised to 2, and the large one gives up the difference: 296 − 4 =
    // 292.
    const auto wide = AnalyticsDistributionLayout::segmentWidths({1000, 1, 1}, 300, 2);
    ASSERT_EQ(wide.size(), 3U);
    EXPECT_NEAR(wide[0], 292, 1e-9);
    EXPECT_NEAR(wide[1], 2, 1e-9);
    EXPECT_NEAR(wide[2], 2, 1e-9);

    const auto narrow = AnalyticsDistributionLayout::segmentWidths({3, 1}, 8, 2);
    EXPECT_NEAR(narrow[0], 4.154, 1e-3);
    EXPECT_NEAR(narrow[1], 1.846, 1e-3);

    // With no positive count there are no proportions to follow, so the 96 points left after two
    // gaps are split evenly. The negative count does not produce a negative width.
    const auto equal = AnalyticsDistributionLayout::segmentWidths({0, -4, 0}, 100, 2);
    EXPECT_EQ(equal, (std::vector<double>{32, 32, 32}));
    // A bar that has not been given a width yet still returns one entry per count, so callers can
    // index the result by segment.
    EXPECT_EQ(AnalyticsDistributionLayout::segmentWidths({5, 6}, 0, 0), (std::vector<double>{0, 0}));
    EXPECT_EQ(AnalyticsDistributionLayout::segmentWidths({7}, 120, 0), (std::vector<double>{120}));
    EXPECT_TRUE(AnalyticsDistributionLayout::segmentWidths({}, 120, 2).empty());

    // A narrow bar with no room for the minimum keeps the proportions.
    const auto cramped = AnalyticsDistributionLayout::segmentWidths({9, 1, 1, 1}, 9, 0.75);
    EXPECT_NEAR(std::accumulate(cramped.begin(), cramped.end(), 0.0), 6.75, 1e-9);
    EXPECT_NEAR(cramped[1], 6.75 / 12, 1e-9);
}

TEST(AnalyticsKPIGridTest, ColumnsFollowTheMeasuredWidth)
{
    struct Case {
        double width;
        int columns;
    };
    // From three columns up, n columns need 164·n − 8 points: 484, 648, 812 and 976. The count is
    // held between 2 and 6, so zero or negative widths still give two columns and 3000 points
    // gives no more than six.
    const Case cases[] = {{0, 2},   {-50, 2}, {483, 2}, {484, 3}, {647, 3}, {648, 4},
                          {800, 4}, {812, 5}, {975, 5}, {976, 6}, {3000, 6}};
    for (const auto& entry : cases) {
        EXPECT_EQ(AnalyticsKPIGrid::columnCount(entry.width), entry.columns) << entry.width;
    }
}

TEST(AnalyticsKPIGridTest, CardsShowPlainCountsMoneyOrADash)
{
    // The first pass leaves the collection value and the most valuable card unset, to see the
    // placeholders; the second pass fills them in on the same snapshot. The cards are addressed by
    // position, so reordering them means updating the indices here.
    AnalyticsDashboardSnapshot snapshot;
    snapshot.kpis.totalPhysical = 12345;
    snapshot.kpis.pokemonRepresented = 0;
    snapshot.kpis.pokemonKnown = 0;
    snapshot.currency = "USD";
    auto cards = AnalyticsKPIGrid::cards(snapshot);
    ASSERT_EQ(cards.size(), 12U);
    EXPECT_EQ(cards[0].value, "12345");
    EXPECT_EQ(cards[0].identifier, "analytics.kpi.totalPhysical");
    EXPECT_EQ(cards[1].identifier, "analytics.kpi.unique");
    EXPECT_EQ(cards[2].identifier, "analytics.kpi.duplicates");
    // Just the first three cards carry an identifier; the rest must leave it unset.
    for (std::size_t index = 3; index < cards.size(); ++index) {
        EXPECT_FALSE(cards[index].identifier) << index;
    }
    EXPECT_EQ(cards[3].value, QString::fromUtf8("\u2014"));
    EXPECT_TRUE(cards[3].highlight);
    EXPECT_EQ(cards[4].value, QString::fromUtf8("\u2014"));
    EXPECT_EQ(cards[5].value, QString::fromUtf8("\u2014"));
    // The placeholder dash gets no tooltip; further down, a real card name is repeated in one.
    EXPECT_TRUE(cards[5].toolTip.isEmpty());
    EXPECT_EQ(cards[11].value, "0 / 0");

    snapshot.collectionValue = Decimal::fromString("1234.5");
    snapshot.mostValuableCard = AnalyticsValuableCard{.name = "Charizard"};
    cards = AnalyticsKPIGrid::cards(snapshot);
    // The expectation goes through the same formatter instead of a literal, so it follows the
    // formatter's own rules for symbols and digits.
    EXPECT_EQ(cards[3].value, QString::fromStdString(*MoneyFormatter::display(Decimal::fromString("1234.5"), "USD")));
    EXPECT_EQ(cards[5].value, "Charizard");
    EXPECT_EQ(cards[5].toolTip, "Charizard");
}

TEST(AnalyticsTreemapLayoutTest, BandsShareTheNominalHeightWithAMinimum)
{
    const AnalyticsTreemapSeries heavy{"s1", "Heavy", {{"a", "A", 600, 1}, {"b", "B", 300, 0.5}, {"z", "Z", 0, 0}}};
    const AnalyticsTreemapSeries light{"s2", "Light", {{"c", "C", 100, 0.2}}};
    const double total = AnalyticsTreemapLayout::totalWeight({heavy, light});
    EXPECT_EQ(total, 1000);
    // The nominal height is 260. The heavy series has 900 of 1000, so 0.9 · 260 = 234. The light
    // one would get 26 and is raised to the minimum of 76, which means the bands together can be
    // taller than 260.
    EXPECT_DOUBLE_EQ(AnalyticsTreemapLayout::bandHeight(heavy, total), 234);
    EXPECT_DOUBLE_EQ(AnalyticsTreemapLayout::bandHeight(light, total), 76);
    EXPECT_DOUBLE_EQ(AnalyticsTreemapLayout::bandHeight(light, AnalyticsTreemapLayout::totalWeight({light})), 260);
    // A total of zero cannot be divided by, so the band falls back to the minimum height.
    EXPECT_DOUBLE_EQ(AnalyticsTreemapLayout::bandHeight(light, 0), 76);

    // A series weighs at least 1, even when its sets add up to 0.4.
    const AnalyticsTreemapSeries tiny{"s3", "Tiny", {{"d", "D", 0.4, 0}}};
    EXPECT_EQ(AnalyticsTreemapLayout::seriesWeight(tiny), 1);

    const auto bands = AnalyticsTreemapLayout::bands({heavy, light}, 300, 12);
    ASSERT_EQ(bands.size(), 2U);
    // The first band is 234 high and the next one starts at 240, so 6 points separate them.
    EXPECT_DOUBLE_EQ(bands[1].frame.top(), 240);
    // The set of weight 0 gets no tile; the others share 300 less one 2-point gap.
    ASSERT_EQ(bands[0].tiles.size(), 2U);
    EXPECT_DOUBLE_EQ(bands[0].tiles[0].frame.width(), 298 * 600.0 / 900);
    EXPECT_DOUBLE_EQ(bands[0].tiles[1].frame.left(), 298 * 600.0 / 900 + 2);
    // The label height of 12 passed to the call has 4 points above and below it, which puts the
    // tiles at 20. They end 4 points short of the band's 234.
    EXPECT_DOUBLE_EQ(bands[0].tiles[0].frame.top(), 4 + 12 + 4);
    EXPECT_DOUBLE_EQ(bands[0].tiles[0].frame.bottom(), 230);
}

TEST(AnalyticsTreemapLayoutTest, TilesAreAtLeastOnePointWide)
{
    // One gap of 2 leaves 98 points. The first tile would be about 0.1 wide and is raised to 1,
    // while the second keeps its plain proportion and is not shrunk to pay for it.
    EXPECT_EQ(AnalyticsTreemapLayout::tileWidths({1, 1000}, 100), (std::vector<double>{1, 98 * 1000.0 / 1001}));
    EXPECT_EQ(AnalyticsTreemapLayout::tileWidths({0, 0}, 100), (std::vector<double>{1, 1}));
    EXPECT_TRUE(AnalyticsTreemapLayout::tileWidths({}, 100).empty());
}

TEST(AnalyticsCalendarHeatmapTest, TheLast120DaysFormSixRowsOfTwenty)
{
    const CalendarSettings utc{"UTC", "en_US"};
    const Timestamp now = *ISO8601::date("2024-05-31T15:00:00.000Z");
    // The first two entries fall on the same UTC day and are added together, 3 + 4 = 7, although
    // the second is later than now. The other three test the edges: the day before the window, its
    // first day, and the day after now.
    const std::vector<AnalyticsTimePoint> days{
        {*ISO8601::date("2024-05-31T01:00:00.000Z"), 3, std::nullopt},
        {*ISO8601::date("2024-05-31T20:00:00.000Z"), 4, std::nullopt},
        {*ISO8601::date("2024-02-01T12:00:00.000Z"), 9, std::nullopt},
        {*ISO8601::date("2024-02-02T12:00:00.000Z"), 1, std::nullopt},
        {*ISO8601::date("2024-06-01T12:00:00.000Z"), 5, std::nullopt},
    };
    const auto cells = AnalyticsCalendarHeatmap::cells(days, now, utc);
    ASSERT_EQ(cells.size(), 120U);
    // Counting back 120 days with 31 May included gives 28 days of February, 31 of March, 30 of
    // April and 31 of May, hence 2 February. Cells are dated at the start of their day.
    EXPECT_EQ(cells.front().date, *ISO8601::date("2024-02-02T00:00:00.000Z"));
    EXPECT_EQ(cells.front().added, 1);
    EXPECT_EQ(cells.back().date, *ISO8601::date("2024-05-31T00:00:00.000Z"));
    EXPECT_EQ(cells.back().added, 7);
    EXPECT_EQ(AnalyticsCalendarHeatmap::peak(cells), 7);
    // Without any additions the peak is 1 rather than 0, which keeps it usable as a divisor.
    EXPECT_EQ(AnalyticsCalendarHeatmap::peak(AnalyticsCalendarHeatmap::cells({}, now, utc)), 1);

    // Cells run left to right in rows of twenty, 13 points apart, whatever the width: index 119 is
    // row 5, column 19. At 100 points an even split would leave 5 points per column, yet a tile
    // stays at least 10 wide.
    for (const double width : {100.0, 400.0, 1200.0}) {
        const QRectF first = AnalyticsCalendarHeatmap::tileFrame(0, width);
        const QRectF lastOfRow = AnalyticsCalendarHeatmap::tileFrame(19, width);
        const QRectF last = AnalyticsCalendarHeatmap::tileFrame(119, width);
        EXPECT_DOUBLE_EQ(first.top(), 0);
        EXPECT_DOUBLE_EQ(lastOfRow.top(), 0);
        EXPECT_DOUBLE_EQ(AnalyticsCalendarHeatmap::tileFrame(20, width).top(), 13);
        EXPECT_DOUBLE_EQ(last.top(), 5 * 13);
        EXPECT_DOUBLE_EQ(last.left(), lastOfRow.left());
        EXPECT_GE(first.width(), 10);
    }
}

TEST(AnalyticsProgressRingTest, ThePercentRoundsHalvesAwayAndClamps)
{
    struct Case {
        double progress;
        const char* text;
        double arc;
    };
    // The text rounds and the arc does not: 0.005 reads 1% but draws 0.005 of the circle. Both are
    // limited to the range 0 to 1, and a value that is not a number counts as zero.
    const Case cases[] = {{0, "0%", 0},          {0.004, "0%", 0.004},   {0.005, "1%", 0.005},
                          {0.456, "46%", 0.456}, {0.995, "100%", 0.995}, {1, "100%", 1},
                          {1.7, "100%", 1},      {-0.2, "0%", 0},        {std::nan(""), "0%", 0}};
    for (const auto& entry : cases) {
        EXPECT_EQ(AnalyticsProgressRing::percentText(entry.progress), entry.text) << entry.progress;
        EXPECT_DOUBLE_EQ(AnalyticsProgressRing::arcFraction(entry.progress), entry.arc) << entry.progress;
    }
}

TEST(AnalyticsDashboardColumnLayoutTest, APairSitsSideBySideFrom680Points)
{
    const LayoutMeasurements measure{
        [](int position) { return position == 0 ? QSizeF(300, 100) : QSizeF(500, 40); },
        [](int position, double width) { return position == 0 ? 100.0 : 40.0 + (width < 400 ? 20 : 0); }};
    const auto wide = AnalyticsDashboardColumnLayout::frames(12, QRectF(0, 0, 680, 500), 2, measure);
    // Each column is (680 − 12) / 2 = 334 wide. The second child would need just 60 points at that
    // width but is stretched to the 100 of its neighbour.
    EXPECT_EQ(wide[0], QRectF(0, 0, 334, 100));
    EXPECT_EQ(wide[1], QRectF(346, 0, 334, 100));

    // Half a point under the breakpoint the pair stacks. The second child starts at 5 + 100 + 12 =
    // 117, and the offset of the bounds is carried into both frames.
    const auto stacked = AnalyticsDashboardColumnLayout::frames(12, QRectF(10, 5, 679.5, 500), 2, measure);
    EXPECT_EQ(stacked[0], QRectF(10, 5, 679.5, 100));
    EXPECT_EQ(stacked[1], QRectF(10, 117, 679.5, 40));
    EXPECT_EQ(AnalyticsDashboardColumnLayout::sizeThatFits(12, 679.5, 2, measure), QSizeF(679.5, 152));
    EXPECT_EQ(AnalyticsDashboardColumnLayout::sizeThatFits(12, 680, 2, measure), QSizeF(680, 100));
    // Without a proposed width the pair is measured as a stack: the wider ideal width, 500, and
    // 100 + 12 + 40 = 152 in height.
    EXPECT_EQ(AnalyticsDashboardColumnLayout::sizeThatFits(12, std::nullopt, 2, measure), QSizeF(500, 152));
    EXPECT_EQ(AnalyticsDashboardColumnLayout::sizeThatFits(12, std::nullopt, 0, measure), QSizeF(0, 0));
    // A lone child fills the whole bounds, even at a width where two would sit side by side.
    EXPECT_EQ(AnalyticsDashboardColumnLayout::frames(12, QRectF(0, 0, 900, 50), 1, measure)[0], QRectF(0, 0, 900, 50));
}

} // namespace
} // namespace tessavane
