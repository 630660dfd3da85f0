#pragma once

#include <algorithm>
#include <optional>

namespace tessavane {

// A rectangle in fractions of an image, origin at the top-left corner. Contains its minimum edges, not its maximum
// ones, so neighbouring rectangles never both claim a point on their shared edge.
struct NormalizedRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    bool contains(double pointX, double pointY) const
    {
        return pointX >= x && pointX < maxX() && pointY >= y && pointY < maxY();
    }
    // The part both rectangles cover; none when they share no area.
    std::optional<NormalizedRect> intersection(const NormalizedRect& other) const
    {
        const double left = std::max(x, other.x);
        const double top = std::max(y, other.y);
        const double right = std::min(maxX(), other.maxX());
        const double bottom = std::min(maxY(), other.maxY());
        if (!(right > left && bottom > top)) {
            return std::nullopt;
        }
        return NormalizedRect{left, top, right - left, bottom - top};
    }
    // The part inside the unit square; no wider or higher than zero when none is.
    NormalizedRect clampedToUnit() const
    {
        const double left = std::max(x, 0.0);
        const double top = std::max(y, 0.0);
        return {left, top, std::max(std::min(maxX(), 1.0) - left, 0.0), std::max(std::min(maxY(), 1.0) - top, 0.0)};
    }

    friend bool operator==(const NormalizedRect&, const NormalizedRect&) = default;
};

} // namespace tessavane
