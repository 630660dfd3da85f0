#pragma once

#include "models/analytics/analytics_row_records.h"
#include "ui/layout/adaptive_content_grid.h"

#include <QRectF>
#include <QWidget>

#include <functional>
#include <vector>

namespace tessavane {

// A tile per set in the caller's columns and order, coloured by its completion, with the set's name and
// percentage on it; a click on a tile hands over its row.
class AnalyticsCompletionHeatmap : public QWidget {
public:
    static constexpr double rowSpacing = 6;
    static constexpr double tileMinimumHeight = 52;
    static constexpr double tilePadding = 6;
    static constexpr double defaultColumnSpacing = 8;

    using Select = std::function<void(const AnalyticsSetProgress&)>;

    AnalyticsCompletionHeatmap(std::vector<AnalyticsSetProgress> rows, Select onSelect, std::vector<GridColumn> columns,
                               QWidget* parent = nullptr);

    // The column widths and their left edges for a grid template at a width: fixed columns keep their width,
    // adaptive ones repeat as often as their minimum fits, flexible ones share the rest within their bounds.
    static std::vector<QRectF> columnFrames(const std::vector<GridColumn>& columns, double width);
    // The tile frames of `count` tiles at a width.
    std::vector<QRectF> tileFrames(double width) const;

    bool showsEmptyState() const { return m_rows.empty(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return !m_rows.empty(); }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double tileHeight() const;
    int tileAt(const QPointF& point) const;

    std::vector<AnalyticsSetProgress> m_rows;
    Select m_onSelect;
    std::vector<GridColumn> m_columns;
    int m_pressed = -1;
};

} // namespace tessavane
