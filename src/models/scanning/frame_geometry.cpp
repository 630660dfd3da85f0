/*
 * Overlap and bounding box computed from edge minima and maxima.
 */
#include "models/scanning/frame_geometry.h"

#include <algorithm>

namespace tessavane {

FrameRect FrameRect::intersected(const FrameRect& other) const
{
    const double left = std::max(minX(), other.minX());
    const double top = std::max(minY(), other.minY());
    const double right = std::min(maxX(), other.maxX());
    const double bottom = std::min(maxY(), other.maxY());
    // The comparison is strict, so rectangles that merely touch give a strip of zero width or
    // height at the shared edge, not the zero rectangle.
    if (right < left || bottom < top) {
        return {};
    }
    return {left, top, right - left, bottom - top};
}

FrameRect boundsOf(const std::array<FramePoint, 4>& corners)
{
    // Starting from a corner rather than 0 keeps the box from stretching to the origin.
    double minX = corners[0].x;
    double maxX = corners[0].x;
    double minY = corners[0].y;
    double maxY = corners[0].y;
    for (const auto& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

} // namespace tessavane
