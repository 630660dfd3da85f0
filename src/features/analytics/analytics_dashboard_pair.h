#pragma once

#include "ui/layout/item_list_layout.h"
#include "ui/layout/layout_measurements.h"

#include <QRectF>
#include <QWidget>

#include <optional>
#include <vector>

namespace tessavane {

// Two children side by side in halves from 680 points wide, both given the taller one's height, else stacked.
// Decides again at every pass; keeps nothing between passes. Any other number of children shows the first alone.
class AnalyticsDashboardColumnLayout : public ItemListLayout {
    Q_OBJECT

public:
    static constexpr double sideBySideWidth = 680;

    explicit AnalyticsDashboardColumnLayout(double spacing, QWidget* parent = nullptr);

    // The size for a proposed width (none asks for the children's ideal sizes); sizing tests the proposed width.
    static QSizeF sizeThatFits(double spacing, std::optional<double> proposedWidth, int count,
                               const LayoutMeasurements& measure);
    // The children's frames in the granted bounds; placement tests the granted width. Stacked, the second child
    // takes its own height at the width.
    static std::vector<QRectF> frames(double spacing, const QRectF& bounds, int count,
                                      const LayoutMeasurements& measure);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    double m_spacing;
};

// Two panels of the analytics page in one row on a wide page, stacked on a narrow one, 12 points apart.
class AnalyticsDashboardPair : public QWidget {
    Q_OBJECT

public:
    static constexpr double spacing = 12;

    // Takes both children.
    AnalyticsDashboardPair(QWidget* left, QWidget* right, QWidget* parent = nullptr);

    QWidget* left() const { return m_left; }
    QWidget* right() const { return m_right; }

private:
    QWidget* m_left;
    QWidget* m_right;
};

} // namespace tessavane
