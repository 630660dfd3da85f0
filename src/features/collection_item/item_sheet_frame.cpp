/*
 * Applies a sheet's size bounds to a widget, rounded to whole numbers.
 */
#include "features/collection_item/item_sheet_frame.h"

#include <QWidget>

#include <cmath>

namespace tessavane {

void ItemSheetFrame::applyTo(QWidget& sheet) const
{
    const auto points = [](double value) { return static_cast<int>(std::lround(value)); };
    sheet.setMinimumSize(points(minimumWidth), points(minimumHeight));
    sheet.setMaximumSize(points(maximumWidth), boundedHeight ? points(maximumHeight) : QWIDGETSIZE_MAX);
    // Comes after the bounds because Qt clamps a resize to the minimum and maximum in force.
    sheet.resize(points(idealWidth), points(idealHeight));
}

} // namespace tessavane
