#pragma once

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

    friend bool operator==(const NormalizedRect&, const NormalizedRect&) = default;
};

} // namespace tessavane
