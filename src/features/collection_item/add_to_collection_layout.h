#pragma once

#include "features/collection_item/item_sheet_frame.h"
#include "features/collection_item/presentation_space.h"

namespace tessavane::AddToCollectionLayout {

// The widest visible window capped to the screen; 720 without a screen.
double availablePresentationWidth(const PresentationSpace& space);

// The add sheet's frame: widths up to 760 keeping 48 free around the windows, heights from 560 without a bound.
ItemSheetFrame sheetFrame(const PresentationSpace& space);
// The form's horizontal margins for the sheet's ideal width: 16 below 560, else 28.
int formMargin(double sheetWidth);

// The labeled rows of the form: a label column exactly this wide, 16 before the content, content at least 240 wide.
inline constexpr int labelWidth = 168;
inline constexpr int labelSpacing = 16;
inline constexpr int minimumContentWidth = 240;

} // namespace tessavane::AddToCollectionLayout
