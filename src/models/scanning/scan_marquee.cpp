/*
 * Computes the card frame a user drags over a picture, as plain arithmetic on rectangles. The
 * state's resize hands its rectangle, minimum size and optional card aspect to resized, which
 * moves the dragged edges, restores the aspect, limits the size and lastly places the result
 * inside the bounds. The move and lockedToAspect functions return a new rectangle in the same way
 * and keep no state. Where the limits conflict, the bounds win over the minimum size and the
 * aspect.
 */
#include "models/scanning/scan_marquee.h"

#include "models/scanning/card_scan_frame_geometry.h"

#include <algorithm>
#include <cmath>

namespace tessavane {
namespace {

using Handle = ScanMarqueeHandle;
constexpr double aspect = CardScanFrameGeometry::cardAspectRatio;

// A corner handle answers true to one horizontal and one vertical test, an edge handle to a single
// one of the four. The resize code relies on this to tell which edges are dragged.
bool movesLeft(Handle handle)
{
    return handle == Handle::west || handle == Handle::northWest || handle == Handle::southWest;
}

bool movesRight(Handle handle)
{
    return handle == Handle::east || handle == Handle::northEast || handle == Handle::southEast;
}

bool movesTop(Handle handle)
{
    return handle == Handle::north || handle == Handle::northEast || handle == Handle::northWest;
}

bool movesBottom(Handle handle)
{
    return handle == Handle::south || handle == Handle::southEast || handle == Handle::southWest;
}

} // namespace

std::string_view scanMarqueeHandleName(ScanMarqueeHandle handle)
{
    switch (handle) {
    case Handle::north:
        return "north";
    case Handle::south:
        return "south";
    case Handle::east:
        return "east";
    case Handle::west:
        return "west";
    case Handle::northEast:
        return "northEast";
    case Handle::northWest:
        return "northWest";
    case Handle::southEast:
        return "southEast";
    // Leaves the switch for the final return, so a value outside the enum also gets a result.
    case Handle::southWest:
        break;
    }
    return "southWest";
}

ScanMarqueeState ScanMarqueeState::standard(FrameSize size, bool lockAspect)
{
    const FrameSize source = size.width > 1 && size.height > 1 ? size : FrameSize{63, 88};
    return {CardScanFrameGeometry::standard(source), lockAspect};
}

void ScanMarqueeState::resize(ScanMarqueeHandle handle, FramePoint normalizedDelta, const FrameRect& bounds)
{
    // Without the lock no aspect is passed, and width and height are then limited independently.
    normalizedRect =
        ScanMarqueeInteraction::resized(normalizedRect, handle, normalizedDelta, bounds, {minimumWidth, minimumHeight},
                                        lockAspect ? std::optional<double>(aspect) : std::nullopt);
}

namespace ScanMarqueeInteraction {

FrameRect move(const FrameRect& rect, FramePoint delta, const FrameRect& bounds)
{
    const double x = rect.x + delta.x;
    const double y = rect.y + delta.y;
    // The inner maximum keeps the upper limit from falling below the near edge, which is what pins
    // an oversized rectangle. In bounds from 0 to 1, a width of 0.4 moved to x 0.8 stops at 0.6.
    return {std::min(std::max(bounds.minX(), bounds.maxX() - rect.width), std::max(x, bounds.minX())),
            std::min(std::max(bounds.minY(), bounds.maxY() - rect.height), std::max(y, bounds.minY())), rect.width,
            rect.height};
}

FrameRect lockedToAspect(const FrameRect& rect, double aspectRatio, const FrameRect& bounds, FrameSize minSize)
{
    double x = rect.x;
    double y = rect.y;
    double width = 0;
    double height = 0;
    if (aspectRatio > 0) {
        width = rect.width;
        height = width / aspectRatio;
        // Takes the largest rectangle of the aspect that fits inside the given one. At aspect 0.5,
        // 0.6 × 0.8 would need a height of 1.2, so the height stays 0.8 and the width becomes 0.4.
        if (rect.height < height) {
            height = rect.height;
            width = aspectRatio * height;
        }
        // The origin is fixed from the centre before the size limits below, so a side enlarged to
        // its minimum grows to the right or downwards.
        x = rect.midX() - width / 2;
        y = rect.midY() - height / 2;
        width = std::min(bounds.width, std::max(width, minSize.width));
        height = std::min(bounds.height, std::max(height, minSize.height));
        // Limiting the sides separately can break the aspect; the side that is too long is
        // shortened to restore it.
        if (aspectRatio < width / height) {
            width = aspectRatio * height;
        } else {
            height = width / aspectRatio;
        }
        if (width > bounds.width) {
            width = bounds.width;
            height = width / aspectRatio;
        }
        if (height > bounds.height) {
            height = bounds.height;
            width = aspectRatio * height;
        }
        // Shortening may have gone below the minimum. The sides are raised again, and this time
        // the aspect is restored by lengthening the other side, so that the minimum holds unless
        // the bounds are too small.
        width = std::max(width, std::min(bounds.width, minSize.width));
        height = std::max(height, std::min(bounds.height, minSize.height));
        if (aspectRatio < width / height) {
            height = width / aspectRatio;
        } else {
            width = aspectRatio * height;
        }
        width = std::min(bounds.width, width);
    } else {
        // Without a positive aspect the origin is kept and each side is limited by itself.
        width = std::min(bounds.width, std::max(minSize.width, rect.width));
        height = std::max(minSize.height, rect.height);
    }
    height = std::min(bounds.height, height);
    // Both sides are at most the bounds by now, so the far limit cannot lie before the near edge.
    return {std::min(bounds.maxX() - width, std::max(x, bounds.minX())),
            std::min(bounds.maxY() - height, std::max(y, bounds.minY())), width, height};
}

// Here y grows downwards: the top edge is minY, so the northern handles are anchored at maxY.
FramePoint oppositeAnchor(ScanMarqueeHandle handle, const FrameRect& rect)
{
    switch (handle) {
    case Handle::north:
        return {rect.midX(), rect.maxY()};
    case Handle::south:
        return {rect.midX(), rect.minY()};
    case Handle::east:
        return {rect.minX(), rect.midY()};
    case Handle::west:
        return {rect.maxX(), rect.midY()};
    case Handle::northEast:
        return {rect.minX(), rect.maxY()};
    case Handle::northWest:
        return {rect.maxX(), rect.maxY()};
    case Handle::southEast:
        return {rect.minX(), rect.minY()};
    case Handle::southWest:
        break;
    }
    return {rect.maxX(), rect.minY()};
}

FrameRect resized(const FrameRect& rect, ScanMarqueeHandle handle, FramePoint delta, const FrameRect& bounds,
                  FrameSize minSize, std::optional<double> lockedAspect)
{
    const FrameRect old = rect;
    const double left = movesLeft(handle) ? old.minX() + delta.x : old.minX();
    const double right = movesRight(handle) ? old.maxX() + delta.x : old.maxX();
    const double top = movesTop(handle) ? old.minY() + delta.y : old.minY();
    const double bottom = movesBottom(handle) ? old.maxY() + delta.y : old.maxY();
    // Ordering the edges keeps the size from going negative. With edges at 0.2 and 0.5, dragging
    // east by -0.4 puts the right edge at 0.1 and gives x 0.1, width 0.1.
    FrameRect candidate{std::min(left, right), std::min(top, bottom), std::abs(right - left), std::abs(bottom - top)};

    if (lockedAspect) {
        const double ratio = *lockedAspect;
        // East and west always lead with the width. For the other handles the side that changed
        // more leads, and a tie goes to the width; north and south leave the width alone, so any
        // change in height leads.
        const bool widthLeads = (!movesTop(handle) && !movesBottom(handle)) ||
                                std::abs(candidate.height - old.height) <= std::abs(candidate.width - old.width);
        const double width = widthLeads ? candidate.width : candidate.height * ratio;
        const double height = widthLeads ? candidate.width / ratio : candidate.height;
        const FramePoint anchor = oppositeAnchor(handle, old);
        // Centring on the anchor serves the axis an edge handle does not drag: pulling east grows
        // the height evenly above and below the middle. On a dragged axis the old opposite edge is
        // used instead.
        double x = anchor.x - width / 2;
        if (movesRight(handle)) {
            x = old.minX();
        } else if (movesLeft(handle)) {
            x = old.maxX() - width;
        }
        double y = anchor.y - height / 2;
        if (movesBottom(handle)) {
            y = old.minY();
        } else if (movesTop(handle)) {
            y = old.maxY() - height;
        }
        candidate = {x, y, width, height};
    }

    double width = std::min(bounds.width, std::max(candidate.width, minSize.width));
    double height = std::min(bounds.height, std::max(candidate.height, minSize.height));
    // Restores the aspect by shortening, then raises to the minimum and lengthens the other side.
    // At aspect 0.7 with a minimum of 0.16 × 0.2, a candidate of 0.07 × 0.1 becomes 0.16 × 0.2,
    // then 0.14 × 0.2, and ends at 0.16 × about 0.229.
    if (lockedAspect) {
        const double ratio = *lockedAspect;
        if (width / height > ratio) {
            width = height * ratio;
        } else {
            height = width / ratio;
        }
        if (width > bounds.width) {
            width = bounds.width;
            height = width / ratio;
        }
        if (height > bounds.height) {
            height = bounds.height;
            width = height * ratio;
        }
        width = std::max(width, std::min(minSize.width, bounds.width));
        height = std::max(height, std::min(minSize.height, bounds.height));
        if (width / height > ratio) {
            height = width / ratio;
        } else {
            width = height * ratio;
        }
        height = std::min(height, bounds.height);
        width = std::min(width, bounds.width);
    }

    // The size may differ from the candidate's, so a left or top drag measures back from the far
    // edge. A west candidate from 0.45 to 0.5 widened to 0.16 starts at 0.34 and still ends at
    // 0.5.
    double x = movesLeft(handle) ? candidate.maxX() - width : candidate.minX();
    double y = movesTop(handle) ? candidate.maxY() - height : candidate.minY();
    // Slides the rectangle inside rather than cutting it: in bounds from 0 to 1, one from 0.7 to
    // 1.2 keeps its width of 0.5 and starts at 0.5.
    x = std::min(std::max(x, bounds.minX()), bounds.maxX() - width);
    y = std::min(std::max(y, bounds.minY()), bounds.maxY() - height);
    return {x, y, width, height};
}

} // namespace ScanMarqueeInteraction

} // namespace tessavane
