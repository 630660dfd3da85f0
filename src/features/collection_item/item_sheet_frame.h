#pragma once

class QWidget;

namespace tessavane {

// The width and height bounds of a sheet, in points.
struct ItemSheetFrame {
    double minimumWidth = 0;
    double idealWidth = 0;
    double maximumWidth = 0;
    double minimumHeight = 0;
    double idealHeight = 0;
    double maximumHeight = 0;
    // False: the height has no upper bound and `maximumHeight` is unused.
    bool boundedHeight = true;

    // Sets the sheet's minimum and maximum size and resizes it to the ideal size.
    void applyTo(QWidget& sheet) const;

    friend bool operator==(const ItemSheetFrame&, const ItemSheetFrame&) = default;
};

} // namespace tessavane
