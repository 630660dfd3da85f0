/*
 * Lays children out in two columns when there are at least two and the width reaches
 * sideBySideWidth, otherwise in a vertical stack. sizeThatFits() reports the size for a width and
 * frames() produces the rectangles that setGeometry() applies. The two repeat the same threshold
 * test, so a change to the condition has to be made in both.
 */
#include "ui/layout/card_detail_paired_columns.h"

#include <algorithm>
#include <cmath>

namespace tessavane {

CardDetailPairedColumns::CardDetailPairedColumns(Options options, QWidget* parent)
    : ItemListLayout(parent)
    , m_options(options)
{
}

std::vector<double> CardDetailPairedColumns::splitWidths(double spacing, double total, int count)
{
    if (count <= 0) {
        return {};
    }
    if (count == 2) {
        const double available = std::max(total - spacing, 0.0);
        // The second column takes the remainder, so nothing is lost to truncation: a total of 600
        // with spacing 14 leaves 586, split into 351 and 235.
        const double first = std::trunc(available * 0.6);
        return {first, available - first};
    }
    // For one child the gap term is zero and it gets the full total.
    return std::vector<double>(static_cast<std::size_t>(count), std::max((total - spacing * (count - 1)) / count, 0.0));
}

QSizeF CardDetailPairedColumns::sizeThatFits(const Options& options, std::optional<double> proposedWidth, int count,
                                             const LayoutMeasurements& measure)
{
    // The default breakpoint equals sideBySideWidth, so without a proposal two children are
    // measured side by side.
    const double width = isUsableWidth(proposedWidth) ? *proposedWidth : options.splitBreakpoint;
    if (width <= 1 || count <= 0) {
        return QSizeF(0, 0);
    }
    double height = 0;
    if (width >= sideBySideWidth && count >= 2) {
        const auto widths = splitWidths(options.spacing, width, count);
        for (int index = 0; index < count; ++index) {
            // Side by side, the tallest child sets the height; in the stack below, the heights add
            // up.
            height = std::max(height, measure.heightForWidth(index, widths[static_cast<std::size_t>(index)]));
        }
        return QSizeF(width, height);
    }
    for (int index = 0; index < count; ++index) {
        height += measure.heightForWidth(index, width) + (index + 1 < count ? options.spacing : 0);
    }
    return QSizeF(width, height);
}

std::vector<QRectF> CardDetailPairedColumns::frames(const Options& options, const QRectF& bounds, int count,
                                                    const LayoutMeasurements& measure)
{
    // One entry per child even on the early return, because setGeometry() indexes the result for
    // each child.
    std::vector<QRectF> result(static_cast<std::size_t>(std::max(count, 0)));
    if (bounds.width() <= 1 || count <= 0) {
        return result;
    }
    if (count >= 2 && bounds.width() >= sideBySideWidth) {
        const double available = std::max(bounds.width() - options.spacing, 0.0);
        // The same split as splitWidths() makes for two children. The two must stay in step, or
        // heights would be measured at widths the children do not get.
        const double first = std::trunc(available * 0.6);
        // Both columns take the full height of the bounds rather than their measured heights, so
        // their bottom edges line up.
        result[0] = QRectF(bounds.left(), bounds.top(), first, bounds.height());
        result[1] = QRectF(bounds.left() + first + options.spacing, bounds.top(), available - first, bounds.height());
        for (std::size_t index = 2; index < result.size(); ++index) {
            result[index] = bounds;
        }
        return result;
    }
    double y = bounds.top();
    for (int index = 0; index < count; ++index) {
        // The stack follows measured heights and does not read the height of the bounds, so it can
        // end above or below their bottom edge.
        const double height = measure.heightForWidth(index, bounds.width());
        result[static_cast<std::size_t>(index)] = QRectF(bounds.left(), y, bounds.width(), height);
        y += height + (index + 1 < count ? options.spacing : 0);
    }
    return result;
}

QSize CardDetailPairedColumns::sizeHint() const
{
    return sizeThatFits(m_options, std::nullopt, count(), measurements()).toSize();
}

bool CardDetailPairedColumns::hasHeightForWidth() const
{
    return true;
}

int CardDetailPairedColumns::heightForWidth(int width) const
{
    return static_cast<int>(std::ceil(sizeThatFits(m_options, width, count(), measurements()).height()));
}

void CardDetailPairedColumns::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const auto placed = frames(m_options, QRectF(rect), count(), measurements());
    for (int index = 0; index < count(); ++index) {
        placeItem(index, placed[static_cast<std::size_t>(index)]);
    }
}

} // namespace tessavane
