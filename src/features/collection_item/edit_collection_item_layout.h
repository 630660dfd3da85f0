#pragma once

#include "features/collection_item/item_sheet_frame.h"
#include "features/collection_item/presentation_space.h"

namespace tessavane::EditCollectionItemLayout {

// The widest visible window capped to the screen; 760 without a screen.
double availablePresentationWidth(const PresentationSpace& space);
// The tallest visible window capped to the screen; 640 without a screen.
double availablePresentationHeight(const PresentationSpace& space);

// The edit sheet's frame: widths up to 820 and heights up to 780, keeping 48 free around the windows.
ItemSheetFrame sheetFrame(const PresentationSpace& space);
// Compact when the ideal width falls below 640: then header, content and footer are inset 16 instead of 32.
bool isCompact(const PresentationSpace& space);
int horizontalInset(const PresentationSpace& space);

} // namespace tessavane::EditCollectionItemLayout
