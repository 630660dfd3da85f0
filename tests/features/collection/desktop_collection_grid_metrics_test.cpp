/*
 * Checks how many columns a grid has for a given width and tile size, the count that arrow keys
 * move by, and the tile widths and step behind it.
 */
#include "features/collection/desktop_collection_grid_metrics.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(DesktopCollectionGridMetricsTest, ArrowKeysCountWholeColumnSteps)
{
    struct Case {
        double width;
        DesktopGridSize size;
        int columns;
    };
    // The count rounds down to whole steps and never drops below one. At width 400 with small
    // tiles the step is 134, and even before padding 400 / 134 is 2.98, which gives 2 columns.
    const std::vector<Case> cases{
        {720, DesktopGridSize::medium, 4},
        {200, DesktopGridSize::medium, 1},
        {400, DesktopGridSize::small, 2},
        {1000, DesktopGridSize::large, 5},
        {534, DesktopGridSize::medium, 3},
        {695, DesktopGridSize::medium, 3},
        // One whole step is still counted as one; nothing left after the padding counts as one.
        {210, DesktopGridSize::medium, 1},
        {0, DesktopGridSize::small, 1},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(desktopCollectionGridColumnCount(each.width, each.size), each.columns)
            << each.width << " " << toString(each.size);
    }
}

TEST(DesktopCollectionGridMetricsTest, EachSizeHasItsTileWidthsAndStep)
{
    // Tuples compare the three numbers of a size at once, so a failure covers the whole set.
    const auto small = DesktopCollectionGridMetrics::of(DesktopGridSize::small);
    const auto large = DesktopCollectionGridMetrics::of(DesktopGridSize::large);
    EXPECT_EQ(std::tuple(small.minimumTileWidth, small.maximumTileWidth, small.columnStep), std::tuple(120, 148, 134));
    EXPECT_EQ(std::tuple(large.minimumTileWidth, large.maximumTileWidth, large.columnStep), std::tuple(176, 210, 190));
}

} // namespace
} // namespace tessavane
