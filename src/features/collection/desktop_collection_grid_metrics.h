#pragma once

#include "ui/settings/desktop_preferences.h"

namespace tessavane {

// The collection grid's tile widths at one size, and the step the arrow keys count columns by (the minimum width
// plus 14, not the tile width plus the spacing).
struct DesktopCollectionGridMetrics {
    int minimumTileWidth = 148;
    int maximumTileWidth = 176;
    int columnStep = 162;

    static constexpr int columnSpacing = 12;
    static constexpr int rowSpacing = 14;
    // On every edge of the grid.
    static constexpr int padding = 24;
    // The collection area's width before it is first measured.
    static constexpr double initialWidth = 720;

    static DesktopCollectionGridMetrics of(DesktopGridSize size);
};

// The columns the up and down arrows assume at the collection area's width; at least 1. The grid's own layout
// decides the columns drawn.
int desktopCollectionGridColumnCount(double width, DesktopGridSize size);

} // namespace tessavane
