/*
 * Lays out two items side by side or stacked, choosing by the width alone. heightForWidth and
 * setGeometry both ask fitsSideBySide and split the width by the same formula; they have to stay
 * in step, or the height reserved would not match what is placed.
 */
#include "features/condition/condition_fitting_pair_layout.h"

#include <algorithm>
#include <cmath>

namespace tessavane {

ConditionFittingPairLayout::ConditionFittingPairLayout(double spacing, QWidget* parent)
    : ItemListLayout(parent)
    , m_spacing(spacing)
{
}

bool ConditionFittingPairLayout::fitsSideBySide(double width) const
{
    // Ideal widths of 200 and 180 with a spacing of 12 need 392, so a width of 391 stacks the
    // pair.
    return itemIdealSize(0).width() + m_spacing + itemIdealSize(1).width() <= width;
}

QSize ConditionFittingPairLayout::sizeHint() const
{
    const QSizeF first = itemIdealSize(0);
    const QSizeF second = itemIdealSize(1);
    return QSize(static_cast<int>(std::ceil(first.width() + m_spacing + second.width())),
                 static_cast<int>(std::ceil(std::max(first.height(), second.height()))));
}

int ConditionFittingPairLayout::heightForWidth(int width) const
{
    if (fitsSideBySide(width)) {
        // A width of 412 with a spacing of 12 gives columns of 200; the clamp rules out a negative
        // column.
        const double column = std::max(0.0, (width - m_spacing) / 2);
        return static_cast<int>(std::ceil(std::max(itemHeight(0, column), itemHeight(1, column))));
    }
    const double second = itemHeight(1, width);
    // A second item without height adds no spacing either.
    return static_cast<int>(std::ceil(itemHeight(0, width) + (second > 0 ? m_spacing + second : 0)));
}

void ConditionFittingPairLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    if (fitsSideBySide(rect.width())) {
        const double column = std::max(0.0, (rect.width() - m_spacing) / 2);
        placeItem(0, QRectF(rect.x(), rect.y(), column, itemHeight(0, column)));
        placeItem(1, QRectF(rect.x() + column + m_spacing, rect.y(), column, itemHeight(1, column)));
        return;
    }
    const double firstHeight = itemHeight(0, rect.width());
    placeItem(0, QRectF(rect.x(), rect.y(), rect.width(), firstHeight));
    placeItem(1, QRectF(rect.x(), rect.y() + firstHeight + m_spacing, rect.width(), itemHeight(1, rect.width())));
}

} // namespace tessavane
