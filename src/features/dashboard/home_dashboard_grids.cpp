/*
 * Works out column counts and widths for the home page from a width and an item count, without
 * keeping state. A width of 0 or less selects the fixed defaults for grids and tiles.
 */
#include "features/dashboard/home_dashboard_grids.h"

#include "ui/layout/card_detail_layout.h"

#include <algorithm>
#include <cmath>

namespace tessavane::HomeDashboardGrids {
namespace {

constexpr double gap = 12;

// Needed for empty rows too: min(0, 4) would give 0 columns.
int atLeastOne(int columns)
{
    return columns >= 2 ? columns : 1;
}

// How many slots of `tile` points with the gap between fit, clamped to 1...count.
int fittingColumns(double width, int count, double tile)
{
    // std::clamp needs its lower bound not above the upper one, which a count of 0 would break.
    if (count <= 0) {
        return 1;
    }
    // n tiles have only n - 1 gaps, so one gap is added to the width: 600 with 180-point tiles
    // gives 612 / 192, so 3.
    const double fitting = std::floor((width + gap) / (tile + gap));
    return static_cast<int>(std::clamp(fitting, 1.0, static_cast<double>(count)));
}

} // namespace

int metricColumns(double measuredWidth, int cardCount)
{
    const int columns = measuredWidth > 0 ? HomeDashboardLayout::metricColumnCount(measuredWidth, cardCount) : 3;
    return atLeastOne(columns);
}

int trackedGoalColumns(double measuredWidth, int rowCount)
{
    const int columns = measuredWidth > 0 ? fittingColumns(measuredWidth, rowCount, 180) : std::min(rowCount, 4);
    return atLeastOne(columns);
}

int recentCardColumns(double measuredWidth, int recordCount)
{
    const int columns = measuredWidth > 0 ? fittingColumns(measuredWidth, recordCount, 72) : std::min(recordCount, 8);
    return atLeastOne(columns);
}

double carouselTileWidth(double visibleWidth)
{
    // The cap takes over at about 366: 300 gives 246, 400 gives 300.
    return visibleWidth > 0 ? std::min(0.82 * visibleWidth, 300.0) : 300.0;
}

double quickLookRailWidth(double pageWidth)
{
    // The floor of 260 holds up to about 619; a width of 650 gives 273.
    if (pageWidth < 700) {
        return std::max(pageWidth * 0.42, 260.0);
    }
    return pageWidth < 1000 ? 300 : 340;
}

} // namespace tessavane::HomeDashboardGrids
