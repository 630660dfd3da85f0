#include "models/scanning/frame_geometry.h"

#include <algorithm>

namespace tessavane {

FrameRect FrameRect::intersected(const FrameRect& other) const
{
    const double left = std::max(minX(), other.minX());
    const double top = std::max(minY(), other.minY());
    const double right = std::min(maxX(), other.maxX());
    const double bottom = std::min(maxY(), other.maxY());
    if (right < left || bottom < top) {
        return {};
    }
    return {left, top, right - left, bottom - top};
}

} // namespace tessavane
