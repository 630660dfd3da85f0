/*
 * Arranges two widgets in a row or a stack depending on the width at hand. One static function
 * computes the size and another the frames, both from measurements passed in. The layout overrides
 * feed them the current items and round sizes up. Both functions must branch on the same threshold
 * and use the same arithmetic, or the reported height would not match the placement.
 */
#include "features/analytics/analytics_dashboard_pair.h"

#include <algorithm>
#include <cmath>

namespace tessavane {

AnalyticsDashboardColumnLayout::AnalyticsDashboardColumnLayout(double spacing, QWidget* parent)
    : ItemListLayout(parent)
    , m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

QSizeF AnalyticsDashboardColumnLayout::sizeThatFits(double spacing, std::optional<double> proposedWidth, int count,
                                                    const LayoutMeasurements& measure)
{
    if (count <= 0) {
        return QSizeF(0, 0);
    }
    // Any count other than two is sized by the first child alone.
    if (count != 2) {
        const QSizeF ideal = measure.idealSize(0);
        return proposedWidth ? QSizeF(*proposedWidth, measure.heightForWidth(0, *proposedWidth)) : ideal;
    }
    if (proposedWidth && *proposedWidth >= sideBySideWidth) {
        // At width 700 and spacing 12 each column is 344 wide; children 100 and 150 high there
        // make the row 150 high.
        const double column = std::max((*proposedWidth - spacing) * 0.5, 0.0);
        return QSizeF(*proposedWidth, std::max(measure.heightForWidth(0, column), measure.heightForWidth(1, column)));
    }
    // At width 600 the same heights stack to 12 + 100 + 150 = 262.
    if (proposedWidth) {
        return QSizeF(*proposedWidth,
                      spacing + measure.heightForWidth(0, *proposedWidth) + measure.heightForWidth(1, *proposedWidth));
    }
    // Without a proposed width there is nothing to compare with the threshold, so the ideal sizes
    // are stacked.
    const QSizeF first = measure.idealSize(0);
    const QSizeF second = measure.idealSize(1);
    return QSizeF(std::max(first.width(), second.width()), spacing + first.height() + second.height());
}

std::vector<QRectF> AnalyticsDashboardColumnLayout::frames(double spacing, const QRectF& bounds, int count,
                                                           const LayoutMeasurements& measure)
{
    // One frame per child, so setGeometry can index the result by item. Frames not assigned below
    // stay empty.
    std::vector<QRectF> result(static_cast<std::size_t>(std::max(count, 0)));
    if (count <= 0) {
        return result;
    }
    if (count != 2) {
        result[0] = bounds;
        return result;
    }
    const double width = bounds.width();
    if (width >= sideBySideWidth) {
        const double column = std::max((width - spacing) * 0.5, 0.0);
        const double row = std::max(measure.heightForWidth(0, column), measure.heightForWidth(1, column));
        result[0] = QRectF(bounds.left(), bounds.top(), column, row);
        // At width 700 the second column starts at 344 + 12 = 356 from the left edge.
        result[1] = QRectF(bounds.left() + column + spacing, bounds.top(), column, row);
        return result;
    }
    const double first = measure.heightForWidth(0, width);
    result[0] = QRectF(bounds.left(), bounds.top(), width, first);
    result[1] = QRectF(bounds.left(), bounds.top() + first + spacing, width, measure.heightForWidth(1, width));
    return result;
}

QSize AnalyticsDashboardColumnLayout::sizeHint() const
{
    const QSizeF size = sizeThatFits(m_spacing, std::nullopt, count(), measurements());
    // Rounds up so that a fractional size does not cut off the last part of a child.
    return QSize(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
}

int AnalyticsDashboardColumnLayout::heightForWidth(int width) const
{
    return static_cast<int>(std::ceil(sizeThatFits(m_spacing, width, count(), measurements()).height()));
}

void AnalyticsDashboardColumnLayout::setGeometry(const QRect& rect)
{
    // The base class records the rectangle, which geometry() then returns.
    QLayout::setGeometry(rect);
    const auto placed = frames(m_spacing, QRectF(rect), count(), measurements());
    for (int index = 0; index < count(); ++index) {
        placeItem(index, placed[static_cast<std::size_t>(index)]);
    }
}

AnalyticsDashboardPair::AnalyticsDashboardPair(QWidget* left, QWidget* right, QWidget* parent)
    : QWidget(parent)
    , m_left(left)
    , m_right(right)
{
    auto* layout = new AnalyticsDashboardColumnLayout(spacing, this);
    // The order of adding sets the indexes: the left widget is item 0, which comes first in a row
    // and on top in a stack.
    layout->addWidget(left);
    layout->addWidget(right);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Marks the height as dependent on the width, since narrowing the page can switch from a row
    // to a taller stack.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

} // namespace tessavane
