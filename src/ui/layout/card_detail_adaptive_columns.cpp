/*
 * Sizes and places an artwork child and a metadata child, either stacked or side by side. mode()
 * picks the arrangement from the width, rolesFor() says which child index plays which part, and
 * CardDetailLayout supplies the column widths. sizeThatFits() answers the size queries and
 * frames() gives the rectangles that setGeometry() applies; both go through mode() and rolesFor(),
 * so they choose alike for the same width and options.
 */
#include "ui/layout/card_detail_adaptive_columns.h"

#include <algorithm>

namespace tessavane {
namespace {

// Child indices, not positions on screen.
struct Roles {
    int artwork = 0;
    int metadata = 1;
};

Roles rolesFor(CardDetailColumnMode mode)
{
    return mode == CardDetailColumnMode::artworkTrailing ? Roles{1, 0} : Roles{0, 1};
}

} // namespace

CardDetailAdaptiveColumns::CardDetailAdaptiveColumns(Options options, QWidget* parent)
    : ItemListLayout(parent)
    , m_options(options)
{
}

// The compact test comes first, so a compact width of 900 still puts the artwork on the right. A
// compact width of 400 fails both thresholds and is stacked.
CardDetailColumnMode CardDetailAdaptiveColumns::mode(double width, bool isCompactVertical)
{
    if (isCompactVertical && width >= 480) {
        return CardDetailColumnMode::artworkTrailing;
    }
    return width >= 760 ? CardDetailColumnMode::artworkLeading : CardDetailColumnMode::stacked;
}

QSizeF CardDetailAdaptiveColumns::sizeThatFits(const Options& options, std::optional<double> proposedWidth, int count,
                                               const LayoutMeasurements& measure)
{
    if (count < 2) {
        if (count < 1) {
            return QSizeF(0, 0);
        }
        // A lone child takes the whole width with no artwork cap; without a usable proposal its
        // own ideal width is used.
        const double width = isUsableWidth(proposedWidth) ? *proposedWidth : measure.idealSize(0).width();
        return QSizeF(width, measure.heightForWidth(0, width));
    }
    const double width = isUsableWidth(proposedWidth) ? *proposedWidth : options.splitBreakpoint;
    if (width <= 1) {
        return QSizeF(0, 0);
    }
    const auto chosen = mode(width, options.isCompactVertical);
    const Roles roles = rolesFor(chosen);
    if (chosen == CardDetailColumnMode::stacked) {
        // Each child is measured at the width it will get: with the default cap and a width of
        // 600, the artwork at 280 and the metadata at 600.
        const double artwork = measure.heightForWidth(roles.artwork, std::min(width, options.artworkMaxWidth));
        const double metadata = measure.heightForWidth(roles.metadata, width);
        return QSizeF(width, artwork + options.spacing + metadata);
    }
    const double artworkWidth = CardDetailLayout::artworkWidth(width, chosen);
    const double artwork = measure.heightForWidth(roles.artwork, artworkWidth);
    // With a spacing of 20, a width of 1000 leaves 1000 - 280 - 20 = 700 for the metadata. The
    // clamp keeps a negative width from reaching the measurement.
    const double metadata =
        measure.heightForWidth(roles.metadata, std::max(width - artworkWidth - options.spacing, 0.0));
    return QSizeF(width, std::max(artwork, metadata));
}

std::vector<QRectF> CardDetailAdaptiveColumns::frames(const Options& options, const QRectF& bounds, int count,
                                                      const LayoutMeasurements& measure)
{
    // Sized before any early return, so setGeometry() can index a frame for every child even when
    // nothing is laid out.
    std::vector<QRectF> result(static_cast<std::size_t>(std::max(count, 0)));
    if (count < 2) {
        if (count == 1) {
            result[0] = QRectF(bounds.topLeft(), bounds.size());
        }
        return result;
    }
    const double width = bounds.width();
    if (width <= 1 || !std::isfinite(bounds.height())) {
        return result;
    }
    const auto chosen = mode(width, options.isCompactVertical);
    const Roles roles = rolesFor(chosen);
    // These references stay valid because the vector is not resized after this point.
    auto& artwork = result[static_cast<std::size_t>(roles.artwork)];
    auto& metadata = result[static_cast<std::size_t>(roles.metadata)];
    if (chosen == CardDetailColumnMode::stacked) {
        const double artworkWidth = std::min(width, options.artworkMaxWidth);
        const double artworkHeight = measure.heightForWidth(roles.artwork, artworkWidth);
        artwork = QRectF(bounds.left(), bounds.top(), artworkWidth, artworkHeight);
        metadata = QRectF(bounds.left(), bounds.top() + artworkHeight + options.spacing, width,
                          measure.heightForWidth(roles.metadata, width));
        return result;
    }
    const auto columns = CardDetailLayout::columnFrames(bounds, chosen);
    // Only the horizontal extent comes from columnFrames(); its full-height columns are replaced
    // by each child's measured height, aligned at the top.
    artwork = QRectF(columns.artwork.left(), bounds.top(), columns.artwork.width(),
                     measure.heightForWidth(roles.artwork, columns.artwork.width()));
    metadata = QRectF(columns.metadata.left(), bounds.top(), columns.metadata.width(),
                      measure.heightForWidth(roles.metadata, columns.metadata.width()));
    return result;
}

QSize CardDetailAdaptiveColumns::sizeHint() const
{
    return sizeThatFits(m_options, std::nullopt, count(), measurements()).toSize();
}

bool CardDetailAdaptiveColumns::hasHeightForWidth() const
{
    return true;
}

int CardDetailAdaptiveColumns::heightForWidth(int width) const
{
    // Rounded up so that a fractional height does not lose its last part.
    return static_cast<int>(std::ceil(sizeThatFits(m_options, width, count(), measurements()).height()));
}

void CardDetailAdaptiveColumns::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    // The frames already include the rectangle's origin, so they are placed without translation.
    const auto placed = frames(m_options, QRectF(rect), count(), measurements());
    for (int index = 0; index < count(); ++index) {
        placeItem(index, placed[static_cast<std::size_t>(index)]);
    }
}

} // namespace tessavane
