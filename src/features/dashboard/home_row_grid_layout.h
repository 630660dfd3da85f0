#pragma once

#include "features/dashboard/home_dashboard_grids.h"
#include "ui/layout/item_list_layout.h"
#include "ui/layout/layout_measurements.h"

#include <QRectF>

#include <functional>
#include <vector>

namespace tessavane {

// The rows of the home page's grids: items in rows of a column count that follows the grid's measured width,
// 12 points apart both ways. Equal cells share the row's width (a short last row keeps the same cell width, the
// rest left empty); natural cells keep their own width from the leading edge.
class HomeRowGridLayout : public ItemListLayout {
    Q_OBJECT

public:
    enum class Cells { equal, natural };

    struct Options {
        // The column count for the measured width (0 before the first measurement) and the number of items.
        std::function<int(double measuredWidth, int count)> columns;
        Cells cells = Cells::equal;
        // Vertically centred in the row rather than top-aligned.
        bool centred = false;
        double spacing = 12;
    };

    struct Arrangement {
        int columnCount = 1;
        double height = 0;
        std::vector<QRectF> frames;
    };

    explicit HomeRowGridLayout(Options options, QWidget* parent = nullptr);

    static Arrangement arrange(const Options& options, double width, double measuredWidth, int count,
                               const LayoutMeasurements& measure);

    double measuredWidth() const { return m_width.value(); }
    int columnCount() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    Options m_options;
    HomeDashboardGrids::MeasuredWidth m_width;
};

} // namespace tessavane
