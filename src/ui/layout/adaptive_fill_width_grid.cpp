/*
 * Places cells row by row in equal columns that together fill the width inside the padding. The
 * static arrange() does all the arithmetic from its arguments, and sizeHint(), heightForWidth()
 * and setGeometry() call it afresh rather than sharing a cached result. Only setGeometry() changes
 * the remembered width, so sizeHint() describes the grid at the width of the last pass.
 */
#include "ui/layout/adaptive_fill_width_grid.h"

#include <algorithm>
#include <cmath>

namespace tessavane {

AdaptiveFillWidthGrid::AdaptiveFillWidthGrid(Options options, QWidget* parent)
    : ItemListLayout(parent)
    , m_options(std::move(options))
{
}

AdaptiveFillWidthGrid::Arrangement AdaptiveFillWidthGrid::arrange(const Options& options, double containerWidth,
                                                                  int count, const LayoutMeasurements& measure)
{
    const double minimum = AdaptiveContentGrid::minimumWidth(options.columns);
    const double spacing = !options.columns.empty() && options.columns.front().spacing
                               ? *options.columns.front().spacing
                               : AdaptiveContentGrid::defaultSpacing;
    const double usable = std::max(containerWidth - 2 * options.horizontalPadding, 0.0);
    Arrangement result;
    // Must be at least 1, because the count is both a divisor below and the step of the row loop.
    result.columnCount = static_cast<int>(AdaptiveContentGrid::fillingColumns(usable, minimum, spacing).size());
    // The gaps come off before dividing: 500 usable with 3 columns and spacing 10 gives (500 - 20)
    // / 3 = 160 each.
    const double columnWidth = std::max((usable - spacing * (result.columnCount - 1)) / result.columnCount, 0.0);

    double y = 0;
    for (int rowStart = 0; rowStart < count; rowStart += result.columnCount) {
        const int rowEnd = std::min(rowStart + result.columnCount, count);
        std::vector<double> heights;
        for (int index = rowStart; index < rowEnd; ++index) {
            heights.push_back(measure.heightForWidth(index, columnWidth));
        }
        // rowStart is below count here, so the row has at least one cell and the maximum exists.
        const double rowHeight = *std::max_element(heights.begin(), heights.end());
        for (int index = rowStart; index < rowEnd; ++index) {
            const double height = heights[static_cast<std::size_t>(index - rowStart)];
            const double x = options.horizontalPadding + (index - rowStart) * (columnWidth + spacing);
            // Half the spare height goes above the cell: a 60 high cell in a 100 high row starts
            // 20 down.
            result.frames.emplace_back(x, y + (rowHeight - height) / 2, columnWidth, height);
        }
        // The gap is added only when another row follows, so the total height has no trailing
        // spacing.
        y += rowHeight + (rowEnd < count ? options.rowSpacing : 0);
    }
    result.height = y;
    return result;
}

QSize AdaptiveFillWidthGrid::sizeHint() const
{
    const auto arrangement = arrange(m_options, m_containerWidth, count(), measurements());
    return QSize(static_cast<int>(std::ceil(m_containerWidth)), static_cast<int>(std::ceil(arrangement.height)));
}

bool AdaptiveFillWidthGrid::hasHeightForWidth() const
{
    return true;
}

int AdaptiveFillWidthGrid::heightForWidth(int width) const
{
    const double measured = width > 0 ? width : m_containerWidth;
    return static_cast<int>(std::ceil(arrange(m_options, measured, count(), measurements()).height));
}

void AdaptiveFillWidthGrid::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    if (rect.width() > 0) {
        m_containerWidth = rect.width();
    }
    const auto arrangement = arrange(m_options, m_containerWidth, count(), measurements());
    for (int index = 0; index < count(); ++index) {
        placeItem(index, arrangement.frames[static_cast<std::size_t>(index)].translated(rect.topLeft()));
    }
}

} // namespace tessavane
