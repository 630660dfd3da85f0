/*
 * Places items in rows, with one static function computing the frames for the size hint, the
 * height query and the real placement, so the three follow the same rules. Two widths take part:
 * the measured one picks the column count, the given one is divided among equal cells. Placement
 * is also what records a new measured width.
 */
#include "features/dashboard/home_row_grid_layout.h"

#include <algorithm>
#include <cmath>

namespace tessavane {

HomeRowGridLayout::HomeRowGridLayout(Options options, QWidget* parent)
    : ItemListLayout(parent)
    , m_options(std::move(options))
{
}

HomeRowGridLayout::Arrangement HomeRowGridLayout::arrange(const Options& options, double width, double measuredWidth,
                                                          int count, const LayoutMeasurements& measure)
{
    Arrangement result;
    // The row loop steps by this number and the cell width divides by it, so it must not be zero.
    result.columnCount = std::max(options.columns(measuredWidth, count), 1);
    const int columns = result.columnCount;
    // 600 wide with 3 columns and spacing 12 gives (600 - 24) / 3 = 192 per cell. Where the gaps
    // alone exceed the width, the cell becomes 0 rather than negative.
    const double cellWidth = std::max((width - options.spacing * (columns - 1)) / columns, 0.0);

    double y = 0;
    for (int rowStart = 0; rowStart < count; rowStart += columns) {
        const int rowEnd = std::min(rowStart + columns, count);
        std::vector<QSizeF> sizes;
        for (int index = rowStart; index < rowEnd; ++index) {
            if (options.cells == Cells::equal) {
                sizes.emplace_back(cellWidth, measure.heightForWidth(index, cellWidth));
            } else {
                // An item's own width is not cut to the row, so a frame can end beyond the given
                // width.
                const double ownWidth = measure.idealSize(index).width();
                sizes.emplace_back(ownWidth, measure.heightForWidth(index, ownWidth));
            }
        }
        double rowHeight = 0;
        for (const auto& size : sizes) {
            rowHeight = std::max(rowHeight, size.height());
        }
        double x = 0;
        for (const auto& size : sizes) {
            // A 60-high item in a 100-high row starts 20 below the row's top when centred.
            const double top = options.centred ? y + (rowHeight - size.height()) / 2 : y;
            result.frames.emplace_back(x, top, size.width(), size.height());
            x += size.width() + options.spacing;
        }
        // Gaps go between rows only: 5 items in 2 columns make 3 rows and 2 gaps. No items give
        // height 0.
        y += rowHeight + (rowEnd < count ? options.spacing : 0);
    }
    result.height = y;
    return result;
}

int HomeRowGridLayout::columnCount() const
{
    return std::max(m_options.columns(m_width.value(), count()), 1);
}

QSize HomeRowGridLayout::sizeHint() const
{
    const double width = m_width.value();
    const auto arrangement = arrange(m_options, width, width, count(), measurements());
    double naturalWidth = width;
    for (const auto& frame : arrangement.frames) {
        // Natural cells can run past the measured width, which is 0 at first, so the hint widens
        // to the furthest right edge.
        naturalWidth = std::max(naturalWidth, frame.right());
    }
    return QSize(static_cast<int>(std::ceil(naturalWidth)), static_cast<int>(std::ceil(arrangement.height)));
}

int HomeRowGridLayout::heightForWidth(int width) const
{
    // A width being offered is the one the grid is about to be measured at.
    const double measured = width > 0 ? width : m_width.value();
    // Rounded up so that a fractional height such as 100.2 is not cut off.
    return static_cast<int>(std::ceil(arrange(m_options, measured, measured, count(), measurements()).height));
}

void HomeRowGridLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    // Reported before arranging, so that the column count comes from the width now being applied.
    m_width.report(rect.width());
    const auto arrangement = arrange(m_options, rect.width(), m_width.value(), count(), measurements());
    for (int index = 0; index < count(); ++index) {
        // Frames are computed from the origin, one per item in index order, and shifted here to
        // where the rectangle starts.
        placeItem(index, arrangement.frames[static_cast<std::size_t>(index)].translated(rect.topLeft()));
    }
}

} // namespace tessavane
