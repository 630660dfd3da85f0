/*
 * Fits the add sheet's width and margins to the space its windows leave.
 */
#include "features/collection_item/add_to_collection_layout.h"

#include <algorithm>

namespace tessavane::AddToCollectionLayout {

double availablePresentationWidth(const PresentationSpace& space)
{
    return space.availableWidth(720);
}

ItemSheetFrame sheetFrame(const PresentationSpace& space)
{
    // Example: 720 available leaves 672, giving minimum 640, ideal 672 and maximum 672; 1000
    // available leaves 952, so the cap of 760 applies and the ideal is 720.
    const double room = std::max(availablePresentationWidth(space) - 48, 0.0);
    // No room at all gets the full width rather than zero.
    const double width = room > 0 && room < 760 ? room : 760;
    ItemSheetFrame frame;
    frame.minimumWidth = std::min(width, 640.0);
    frame.idealWidth = std::min(width, 720.0);
    frame.maximumWidth = width;
    frame.minimumHeight = 560;
    frame.idealHeight = 640;
    frame.boundedHeight = false;
    return frame;
}

int formMargin(double sheetWidth)
{
    return sheetWidth < 560 ? 16 : 28;
}

} // namespace tessavane::AddToCollectionLayout
