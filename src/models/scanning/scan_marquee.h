#pragma once

#include "models/scanning/frame_geometry.h"

#include <array>
#include <optional>
#include <string_view>

namespace tessavane {

// The eight resize handles of the scan marquee, in their listing order.
enum class ScanMarqueeHandle { north, south, east, west, northEast, northWest, southEast, southWest };

inline constexpr std::array<ScanMarqueeHandle, 8> allScanMarqueeHandles{
    ScanMarqueeHandle::north,     ScanMarqueeHandle::south,     ScanMarqueeHandle::east,
    ScanMarqueeHandle::west,      ScanMarqueeHandle::northEast, ScanMarqueeHandle::northWest,
    ScanMarqueeHandle::southEast, ScanMarqueeHandle::southWest,
};

// The case name: "north", "northEast", ...
std::string_view scanMarqueeHandleName(ScanMarqueeHandle handle);

// The card frame the user places over a camera picture, normalized to the picture.
struct ScanMarqueeState {
    static constexpr double minimumWidth = 0.16;
    static constexpr double minimumHeight = 0.2;

    FrameRect normalizedRect;
    bool lockAspect = true;

    // The default frame of a picture of this size; 63 × 88 stands in for a size with a side of 1 or less.
    static ScanMarqueeState standard(FrameSize size, bool lockAspect);

    // Moves the edges the handle owns by the delta, then keeps the minimum size, the card aspect while locked,
    // and the rectangle inside the bounds. Dragging an edge past its opposite edge turns the rectangle over.
    void resize(ScanMarqueeHandle handle, FramePoint normalizedDelta, const FrameRect& bounds);

    friend bool operator==(const ScanMarqueeState&, const ScanMarqueeState&) = default;
};

namespace ScanMarqueeInteraction {

// The rectangle offset by the delta, same size, origin clamped into the bounds; a rectangle larger than the
// bounds is pinned to their top or left edge.
FrameRect move(const FrameRect& rect, FramePoint delta, const FrameRect& bounds);

// The rectangle brought to an aspect (width divided by height) around its centre, within the minimum size and
// the bounds. An aspect of 0 or less keeps the rectangle's own proportions.
FrameRect lockedToAspect(const FrameRect& rect, double aspect, const FrameRect& bounds, FrameSize minSize);

// The point of the rectangle that a handle's drag leaves in place: the middle of the opposite edge or the opposite
// corner.
FramePoint oppositeAnchor(ScanMarqueeHandle handle, const FrameRect& rect);

// The rectangle with the handle's edges moved by the delta (crossed edges swap), then kept at least `minSize` and at
// most the bounds, at `lockedAspect` (width divided by height) when one is given, and inside the bounds. While the
// aspect is locked the dragged edges lead and the opposite edge (or the anchor's centre line) stays.
FrameRect resized(const FrameRect& rect, ScanMarqueeHandle handle, FramePoint delta, const FrameRect& bounds,
                  FrameSize minSize, std::optional<double> lockedAspect);

} // namespace ScanMarqueeInteraction

} // namespace tessavane
