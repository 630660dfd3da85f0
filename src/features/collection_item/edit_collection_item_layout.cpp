/*
 * Derives the edit sheet's size limits and side inset from the space around it. The frame and the
 * compact test share one width cap, so the inset follows the sheet's ideal width.
 */
#include "features/collection_item/edit_collection_item_layout.h"

#include <algorithm>

namespace tessavane::EditCollectionItemLayout {

namespace {

constexpr double fallbackWidth = 760;
constexpr double fallbackHeight = 640;
constexpr double margin = 48;

// A room that leaves nothing after the margin gets the full cap rather than zero.
double capped(double available, double cap)
{
    // An available width of 760 leaves 712, below the 820 cap, so 712 is used; 1000 leaves 952 and
    // gets 820.
    const double room = available - margin;
    return room > 0 && room < cap ? room : cap;
}

double widthCap(const PresentationSpace& space)
{
    return capped(availablePresentationWidth(space), 820);
}

} // namespace

double availablePresentationWidth(const PresentationSpace& space)
{
    return space.availableWidth(fallbackWidth);
}

double availablePresentationHeight(const PresentationSpace& space)
{
    return space.availableHeight(fallbackHeight);
}

ItemSheetFrame sheetFrame(const PresentationSpace& space)
{
    const double width = widthCap(space);
    const double height = capped(availablePresentationHeight(space), 780);
    ItemSheetFrame frame;
    // Cutting each bound at the cap keeps minimum <= ideal <= maximum in a small space.
    frame.minimumWidth = std::min(width, 680.0);
    frame.idealWidth = std::min(width, 760.0);
    frame.maximumWidth = width;
    frame.minimumHeight = std::min(height, 520.0);
    frame.idealHeight = std::min(height, 640.0);
    frame.maximumHeight = height;
    return frame;
}

bool isCompact(const PresentationSpace& space)
{
    // Repeats sheetFrame's ideal width: 687 available leaves 639 and is compact, 688 leaves 640
    // and is not.
    return std::min(widthCap(space), 760.0) < 640;
}

int horizontalInset(const PresentationSpace& space)
{
    return isCompact(space) ? 16 : 32;
}

} // namespace tessavane::EditCollectionItemLayout
