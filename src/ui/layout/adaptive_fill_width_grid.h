#pragma once

#include "ui/layout/adaptive_content_grid.h"
#include "ui/layout/item_list_layout.h"
#include "ui/layout/layout_measurements.h"

#include <QRectF>

#include <vector>

namespace tessavane {

// Cells in as many equal columns as fit at the template's minimum width, stretched to fill the row. Until it
// has been given a positive width it uses one column, and it keeps its last positive width through passes
// that report none.
class AdaptiveFillWidthGrid : public ItemListLayout {
    Q_OBJECT

public:
    struct Options {
        // Only the first column is read: its minimum width and its spacing.
        std::vector<GridColumn> columns;
        double rowSpacing = 12;
        double horizontalPadding = 0;
    };

    struct Arrangement {
        int columnCount = 1;
        double height = 0;
        // One per cell, relative to the grid's top-left corner: the column's width, the cell's own height,
        // centred in its row.
        std::vector<QRectF> frames;
    };

    explicit AdaptiveFillWidthGrid(Options options, QWidget* parent = nullptr);

    static Arrangement arrange(const Options& options, double containerWidth, int count,
                               const LayoutMeasurements& measure);

    // The last positive width given to the grid, 0 before the first.
    double containerWidth() const { return m_containerWidth; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    Options m_options;
    double m_containerWidth = 0;
};

} // namespace tessavane
