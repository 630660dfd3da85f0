/*
 * Checks the layout arithmetic of the dashboard on plain numbers, without creating a widget.
 * Column counts are derived from a width and an item count, rail and carousel tile widths from the
 * space around them. MeasuredWidth is the one piece with state: it remembers the last usable width
 * between reports.
 */
#include "features/dashboard/home_dashboard_grids.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(HomeDashboardGridsTest, ColumnCountsFollowTheMeasuredWidth)
{
    // Local to the test; it picks the function that the switch below calls for a row of the table.
    enum class Grid { metric, tracked, recent };
    // With gaps of 12, two tracked tiles need 2 * 180 + 12 = 372, and six recent tiles need 6 * 72
    // + 5 * 12 = 492, so 500 fits six but not seven. The item count caps the columns, and the
    // result stays at least 1 for no items or a width below one tile.
    const struct {
        Grid grid;
        double width;
        int count;
        int columns;
    } cases[] = {
        // Before the first measurement.
        {Grid::metric, 0, 6, 3},
        {Grid::tracked, 0, 7, 4},
        {Grid::tracked, 0, 1, 1},
        {Grid::recent, 0, 12, 8},
        {Grid::recent, 0, 3, 3},
        // Metric thresholds for six cards.
        {Grid::metric, 1020, 6, 6},
        {Grid::metric, 1019, 6, 3},
        {Grid::metric, 800, 6, 3},
        {Grid::metric, 799, 6, 2},
        {Grid::metric, 332, 6, 2},
        {Grid::metric, 331, 6, 1},
        // Tracked tiles of at least 180 points.
        {Grid::tracked, 600, 5, 3},
        {Grid::tracked, 1000, 1, 1},
        {Grid::tracked, 179, 5, 1},
        {Grid::tracked, 372, 5, 2},
        {Grid::tracked, 500, 0, 1},
        // Recent tiles of 72 points.
        {Grid::recent, 500, 12, 6},
        {Grid::recent, 1000, 3, 3},
        {Grid::recent, 71, 12, 1},
        {Grid::recent, 156, 12, 2},
        {Grid::recent, 500, 0, 1},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(::testing::Message()
                     << static_cast<int>(testCase.grid) << " width " << testCase.width << " count " << testCase.count);
        switch (testCase.grid) {
        case Grid::metric:
            EXPECT_EQ(HomeDashboardGrids::metricColumns(testCase.width, testCase.count), testCase.columns);
            break;
        case Grid::tracked:
            EXPECT_EQ(HomeDashboardGrids::trackedGoalColumns(testCase.width, testCase.count), testCase.columns);
            break;
        case Grid::recent:
            EXPECT_EQ(HomeDashboardGrids::recentCardColumns(testCase.width, testCase.count), testCase.columns);
            break;
        }
    }
}

TEST(HomeDashboardGridsTest, MeasuredWidthKeepsItsLastPositiveValue)
{
    // Zero and negative reports are ignored once a width is known. The later 320 replaces 500, so
    // the value is the latest positive report and not the largest one.
    HomeDashboardGrids::MeasuredWidth width;
    width.report(0);
    EXPECT_EQ(width.value(), 0);
    width.report(500);
    width.report(0);
    width.report(-3);
    EXPECT_EQ(width.value(), 500);
    width.report(320);
    EXPECT_EQ(width.value(), 320);
}

TEST(HomeDashboardGridsTest, RailAndCarouselWidths)
{
    // Between the fixed steps the rail takes 42 percent of the page: 680 * 0.42 = 285.6. At 600
    // that would be 252, so the minimum of 260 applies; from 700 the rail is 300 and from 1000 it
    // is 340.
    const struct {
        double page;
        double rail;
    } rails[] = {{600, 260}, {680, 285.6}, {699, 293.58}, {700, 300}, {999, 300}, {1000, 340}, {1600, 340}};
    for (const auto& rail : rails) {
        SCOPED_TRACE(rail.page);
        EXPECT_NEAR(HomeDashboardGrids::quickLookRailWidth(rail.page), rail.rail, 1e-9);
    }
    // A tile takes 82 percent of the strip, 300 * 0.82 = 246, up to a limit of 300, which a strip
    // of 500 reaches. A strip of width 0 also gets 300.
    const struct {
        double strip;
        double tile;
    } tiles[] = {{0, 300}, {300, 246}, {500, 300}};
    for (const auto& tile : tiles) {
        SCOPED_TRACE(tile.strip);
        EXPECT_NEAR(HomeDashboardGrids::carouselTileWidth(tile.strip), tile.tile, 1e-9);
    }
}

} // namespace
} // namespace tessavane
