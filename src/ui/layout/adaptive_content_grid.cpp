/*
 * Works out column templates for grids from the usable width.
 */
#include "ui/layout/adaptive_content_grid.h"

#include <cmath>
#include <cstddef>

namespace tessavane::AdaptiveContentGrid {
namespace {

std::vector<GridColumn> flexibleColumns(std::size_t count, double minimum, double maximum, double spacing)
{
    return std::vector<GridColumn>(count, GridColumn{GridColumn::Kind::flexible, minimum, maximum, spacing});
}

} // namespace

std::vector<GridColumn> fillingColumns(double usableWidth, double minimum, double spacing)
{
    const double width = std::max(usableWidth, 0.0);
    const double step = minimum + spacing;
    // n columns need only n - 1 gaps, so one spacing is added to the width first: 640 with minimum
    // 200 and spacing 12 gives 652 / 212, so 3 columns.
    const double fitting = step > 0 ? std::trunc((width + spacing) / step) : 1;
    // Compared before the cast, so a width too small for one column still gives one.
    const std::size_t count = fitting < 2 ? 1 : static_cast<std::size_t>(fitting);
    return flexibleColumns(count, minimum, std::numeric_limits<double>::infinity(), spacing);
}

double minimumWidth(const std::vector<GridColumn>& columns)
{
    return columns.empty() ? defaultMinimumWidth : columns.front().minimum;
}

std::vector<GridColumn> storageLocationColumns(double usableWidth, double spacing)
{
    std::size_t count = 4;
    // Each breakpoint belongs to the wider layout: 559 gives one column, 560 two.
    if (usableWidth < 560) {
        count = 1;
    } else if (usableWidth < 900) {
        count = 2;
    } else if (usableWidth < 1220) {
        count = 3;
    }
    return flexibleColumns(count, 240, 400, spacing);
}

} // namespace tessavane::AdaptiveContentGrid
