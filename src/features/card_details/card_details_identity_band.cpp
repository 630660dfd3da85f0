/*
 * Measures and places the band's children with two static functions that depend only on their
 * arguments; the layout overrides feed them the current children and spacing. Both functions make
 * the same choice between one row and two, so the height reported for a width matches the frames
 * later placed in it. Change that test in both or the children will overflow or leave a gap.
 */
#include "features/card_details/card_details_identity_band.h"

#include <algorithm>
#include <cmath>

namespace tessavane {

CardDetailsIdentityBand::CardDetailsIdentityBand(double spacing, QWidget* parent)
    : ItemListLayout(parent)
    , m_spacing(spacing)
{
}

// With spacing 12, a leading child 100 wide and a trailing one 80 wide, the row needs 192. A
// proposal of 300 fits, and the leading child is measured at its share of 208; a proposal of 150
// stacks them, measuring the leading child at the full 150.
QSizeF CardDetailsIdentityBand::sizeThatFits(double spacing, std::optional<double> proposedWidth, int count,
                                             const LayoutMeasurements& measure)
{
    if (count <= 0) {
        return QSizeF(0, 0);
    }
    if (count == 1) {
        const QSizeF ideal = measure.idealSize(0);
        if (proposedWidth && std::isfinite(*proposedWidth)) {
            return QSizeF(*proposedWidth, measure.heightForWidth(0, *proposedWidth));
        }
        return ideal;
    }
    const QSizeF trailing = measure.idealSize(1);
    const double leadingWidth = measure.idealSize(0).width();
    const double rowWidth = leadingWidth + spacing + trailing.width();
    const double width =
        proposedWidth && std::isfinite(*proposedWidth) && *proposedWidth > 1 ? *proposedWidth : rowWidth;
    if (rowWidth <= width) {
        const double share = std::max(0.0, width - spacing - trailing.width());
        return QSizeF(width, std::max(measure.heightForWidth(0, share), trailing.height()));
    }
    const double leadingHeight = measure.heightForWidth(0, width);
    // A leading child with no real width adds neither height nor spacing.
    if (leadingWidth <= 1) {
        return QSizeF(width, trailing.height());
    }
    return QSizeF(width, trailing.height() + leadingHeight + (leadingHeight > 0 ? spacing : 0));
}

std::vector<std::optional<QRectF>> CardDetailsIdentityBand::frames(double spacing, const QRectF& bounds, int count,
                                                                   const LayoutMeasurements& measure)
{
    // One slot per child, empty until placed, so callers can index by child even where a third
    // child gets no frame.
    std::vector<std::optional<QRectF>> result(static_cast<std::size_t>(std::max(count, 0)));
    if (count <= 0) {
        return result;
    }
    // A lone child keeps its ideal size at the right edge: 80 wide in bounds from 0 to 300, it
    // starts at 220.
    if (count < 2 || bounds.width() <= 1) {
        const QSizeF ideal = measure.idealSize(0);
        result[0] = QRectF(bounds.right() - ideal.width(), bounds.top(), ideal.width(), ideal.height());
        return result;
    }
    const QSizeF trailing = measure.idealSize(1);
    const double leadingWidth = measure.idealSize(0).width();
    const double width = bounds.width();
    if (leadingWidth + spacing + trailing.width() <= width) {
        const double share = std::max(0.0, width - spacing - trailing.width());
        const double leadingHeight = measure.heightForWidth(0, share);
        const double rowHeight = std::max(leadingHeight, trailing.height());
        // The shorter child is centred in the row: heights 20 and 40 put the leading child 10
        // below the top.
        result[0] = QRectF(bounds.left(), bounds.top() + (rowHeight - leadingHeight) / 2, share, leadingHeight);
        result[1] = QRectF(bounds.right() - trailing.width(), bounds.top() + (rowHeight - trailing.height()) / 2,
                           trailing.width(), trailing.height());
        return result;
    }
    const double leadingHeight = leadingWidth <= 1 ? 0 : measure.heightForWidth(0, width);
    if (leadingHeight > 0) {
        result[0] = QRectF(bounds.left(), bounds.top(), width, leadingHeight);
        result[1] = QRectF(bounds.right() - trailing.width(), bounds.top() + leadingHeight + spacing, trailing.width(),
                           trailing.height());
    } else {
        result[1] = QRectF(bounds.right() - trailing.width(), bounds.top(), trailing.width(), trailing.height());
    }
    return result;
}

QSize CardDetailsIdentityBand::sizeHint() const
{
    return sizeThatFits(m_spacing, std::nullopt, count(), measurements()).toSize();
}

bool CardDetailsIdentityBand::hasHeightForWidth() const
{
    return true;
}

int CardDetailsIdentityBand::heightForWidth(int width) const
{
    // Rounded up, since 20.4 cut to 20 would clip the last line.
    return static_cast<int>(std::ceil(sizeThatFits(m_spacing, width, count(), measurements()).height()));
}

void CardDetailsIdentityBand::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const auto placed = frames(m_spacing, QRectF(rect), count(), measurements());
    for (int index = 0; index < count(); ++index) {
        // A child without a frame is skipped and keeps the geometry it had.
        if (const auto& frame = placed[static_cast<std::size_t>(index)]) {
            placeItem(index, *frame);
        }
    }
}

} // namespace tessavane
