/*
 * Gives the tile widths for each grid size and estimates how many columns a given area width
 * holds.
 */
#include "features/collection/desktop_collection_grid_metrics.h"

#include <algorithm>
#include <cmath>

namespace tessavane {

DesktopCollectionGridMetrics DesktopCollectionGridMetrics::of(DesktopGridSize size)
{
    switch (size) {
    case DesktopGridSize::small:
        return {.minimumTileWidth = 120, .maximumTileWidth = 148, .columnStep = 134};
    case DesktopGridSize::medium:
        return {.minimumTileWidth = 148, .maximumTileWidth = 176, .columnStep = 162};
    case DesktopGridSize::large:
        return {.minimumTileWidth = 176, .maximumTileWidth = 210, .columnStep = 190};
    }
    // Reached only by a value outside the three sizes; the member defaults equal the medium
    // widths.
    return {};
}

// At medium size a width of 720 leaves 672 after padding, and 672 / 162 truncates to 4. A width of
// 0 is raised to 1 and still gives 1 column.
int desktopCollectionGridColumnCount(double width, DesktopGridSize size)
{
    const double usable = std::max(width - 2 * DesktopCollectionGridMetrics::padding, 1.0);
    const auto columns = static_cast<int>(std::trunc(usable / DesktopCollectionGridMetrics::of(size).columnStep));
    return columns >= 2 ? columns : 1;
}

} // namespace tessavane
