/*
 * Flows items from left to right at their ideal sizes and starts a new line when the next one
 * would not fit. arrange() does this in a single pass over the sizes, and the size queries and
 * setGeometry() each call it with sizes freshly collected by idealSizes(). Its frames start at the
 * origin, so setGeometry() shifts them to the rectangle's corner.
 */
#include "ui/layout/card_detail_wrapping_h_stack.h"

#include <algorithm>
#include <cmath>

namespace tessavane {

CardDetailWrappingHStack::CardDetailWrappingHStack(Options options, QWidget* parent)
    : ItemListLayout(parent)
    , m_options(options)
{
}

CardDetailWrappingHStack::Arrangement CardDetailWrappingHStack::arrange(const Options& options,
                                                                        std::optional<double> maxWidth,
                                                                        const std::vector<QSizeF>& idealSizes)
{
    Arrangement result;
    if (idealSizes.empty()) {
        result.size = QSizeF(0, 0);
        return result;
    }
    // An infinite width counts as no width: nothing wraps and there is no free space to align in.
    const bool bounded = maxWidth && std::isfinite(*maxWidth);
    // Shifts every frame from `first` to the end of the list, so it has to run before the next
    // line's first frame is added.
    const auto alignLine = [&](std::size_t first, double lineEnd) {
        const double free = bounded ? std::max(*maxWidth - lineEnd, 0.0) : 0;
        double shift = 0;
        if (options.alignment == HorizontalAlignment::trailing) {
            shift = free;
        } else if (options.alignment == HorizontalAlignment::center) {
            shift = free / 2;
        }
        if (shift > 0) {
            for (std::size_t index = first; index < result.frames.size(); ++index) {
                result.frames[index].translate(shift, 0);
            }
        }
    };

    double lineEnd = 0;
    double lineY = 0;
    double lineHeight = 0;
    double widest = 0;
    std::size_t lineFirst = 0;
    for (std::size_t index = 0; index < idealSizes.size(); ++index) {
        const QSizeF size = idealSizes[index];
        double x = 0;
        // The first item of a line skips the wrap test, so an item that is too wide cannot leave
        // an empty line before it.
        if (index > lineFirst) {
            x = lineEnd + options.spacing;
            // With a width of 100, spacing 8 and three items 40 wide, the second ends at 88; the
            // third would end at 136 and moves to the next line.
            if (bounded && x + size.width() > *maxWidth) {
                alignLine(lineFirst, lineEnd);
                widest = std::max(widest, lineEnd);
                x = 0;
                lineY += lineHeight + options.lineSpacing;
                lineHeight = 0;
                lineFirst = index;
            }
        }
        result.frames.emplace_back(x, lineY, size.width(), size.height());
        lineHeight = std::max(lineHeight, size.height());
        lineEnd = x + size.width();
    }
    // The loop aligns a line only when a later item wraps, so the last line is aligned here.
    alignLine(lineFirst, lineEnd);
    result.size = QSizeF(bounded ? *maxWidth : std::max(widest, lineEnd), lineY + lineHeight);
    return result;
}

std::vector<QSizeF> CardDetailWrappingHStack::idealSizes() const
{
    std::vector<QSizeF> sizes;
    for (int index = 0; index < count(); ++index) {
        sizes.push_back(itemIdealSize(index));
    }
    return sizes;
}

QSize CardDetailWrappingHStack::sizeHint() const
{
    return arrange(m_options, std::nullopt, idealSizes()).size.toSize();
}

QSize CardDetailWrappingHStack::minimumSize() const
{
    double widest = 0;
    for (const QSizeF& size : idealSizes()) {
        widest = std::max(widest, size.width());
    }
    // No narrower than the widest item, which would otherwise stick out of its line. The height is
    // left at 0 because it depends on the width.
    return QSize(static_cast<int>(std::ceil(widest)), 0);
}

bool CardDetailWrappingHStack::hasHeightForWidth() const
{
    return true;
}

int CardDetailWrappingHStack::heightForWidth(int width) const
{
    return static_cast<int>(std::ceil(arrange(m_options, width, idealSizes()).size.height()));
}

void CardDetailWrappingHStack::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const auto arrangement = arrange(m_options, rect.width(), idealSizes());
    for (int index = 0; index < count(); ++index) {
        placeItem(index, arrangement.frames[static_cast<std::size_t>(index)].translated(rect.topLeft()));
    }
}

} // namespace tessavane
