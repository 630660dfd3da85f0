#pragma once

#include <limits>
#include <optional>
#include <vector>

namespace tessavane {

// One column of a grid template: fixed, flexible between a minimum and a maximum, or adaptive (as many as fit
// between a minimum and a maximum), with an optional spacing to the next column.
struct GridColumn {
    enum class Kind { fixed, flexible, adaptive };

    Kind kind = Kind::flexible;
    double minimum = 0;
    double maximum = std::numeric_limits<double>::infinity();
    std::optional<double> spacing;

    static GridColumn fixedWidth(double width, std::optional<double> spacing = std::nullopt)
    {
        return {Kind::fixed, width, width, spacing};
    }

    friend bool operator==(const GridColumn&, const GridColumn&) = default;
};

// Column arithmetic of the width-filling grids.
namespace AdaptiveContentGrid {

inline constexpr double defaultMinimumWidth = 200;
inline constexpr double defaultSpacing = 12;

// As many equal flexible columns of at least `minimum` as fit in the width with `spacing` between them, at
// least one. A `minimum` + `spacing` of 0 or less gives one column.
std::vector<GridColumn> fillingColumns(double usableWidth, double minimum, double spacing);
// The width of the template's first column (its minimum unless fixed); 200 for an empty template.
double minimumWidth(const std::vector<GridColumn>& columns);
// 1 to 4 columns of 240 to 400 points at the fixed breakpoints 560, 900 and 1220.
std::vector<GridColumn> storageLocationColumns(double usableWidth, double spacing);

} // namespace AdaptiveContentGrid

} // namespace tessavane
