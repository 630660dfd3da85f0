#pragma once

#include <QSizeF>

#include <cmath>
#include <functional>
#include <optional>

namespace tessavane {

// What a layout's arithmetic asks of its children, by position: the ideal size, and the height at a width.
struct LayoutMeasurements {
    std::function<QSizeF(int position)> idealSize;
    std::function<double(int position, double width)> heightForWidth;
};

// A width proposal counts only when present, finite and greater than 0.
inline bool isUsableWidth(std::optional<double> width)
{
    return width && std::isfinite(*width) && *width > 0;
}

} // namespace tessavane
