#pragma once

#include <array>

namespace tessavane {

// Plain geometry below the Qt line: y grows downward, so minY is the top edge.
struct FramePoint {
    double x = 0;
    double y = 0;

    friend bool operator==(const FramePoint&, const FramePoint&) = default;
};

struct FrameSize {
    double width = 0;
    double height = 0;

    friend bool operator==(const FrameSize&, const FrameSize&) = default;
};

struct FrameRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return x; }
    double midX() const { return x + width / 2; }
    double maxX() const { return x + width; }
    double minY() const { return y; }
    double midY() const { return y + height / 2; }
    double maxY() const { return y + height; }

    // The overlap of two rectangles, or the zero rectangle when they do not overlap.
    FrameRect intersected(const FrameRect& other) const;

    friend bool operator==(const FrameRect&, const FrameRect&) = default;
};

// The smallest upright rectangle holding the four corners, whatever their order.
FrameRect boundsOf(const std::array<FramePoint, 4>& corners);

} // namespace tessavane
