/*
 * Stateless width arithmetic: one namespace divides a rectangle between artwork and metadata, the
 * other picks how many metric cards share a row.
 */
#include "ui/layout/card_detail_layout.h"

#include <algorithm>

namespace tessavane {

namespace CardDetailLayout {

double artworkWidth(double width, CardDetailColumnMode mode)
{
    if (mode == CardDetailColumnMode::artworkTrailing) {
        // About a third of the width, held between 120 and 168: 480 gives 163.2, and 500 would
        // give 170 but is capped at 168.
        return std::min(std::max(width * 0.34, 120.0), 168.0);
    }
    return std::min(std::max(width, 180.0), 280.0);
}

CardDetailColumnFrames columnFrames(const QRectF& rect, CardDetailColumnMode mode)
{
    const double top = rect.top();
    const double height = rect.height();
    switch (mode) {
    case CardDetailColumnMode::stacked:
        // Here the two rectangles overlap, both starting at the top-left corner; no vertical
        // stacking is done.
        return {rect, QRectF(rect.left(), top, std::min(rect.width(), 280.0), height)};
    case CardDetailColumnMode::artworkLeading: {
        const double artwork = artworkWidth(rect.width(), mode);
        return {
            QRectF(rect.left() + artwork + columnGap, top, std::max(rect.width() - artwork - columnGap, 0.0), height),
            QRectF(rect.left(), top, artwork, height)};
    }
    case CardDetailColumnMode::artworkTrailing:
        break;
    }
    // For a rectangle from 0 to 500 the artwork spans 332 to 500 and the metadata 0 to 312,
    // leaving the gap of 20.
    const double artwork = artworkWidth(rect.width(), mode);
    return {QRectF(rect.left(), top, std::max(rect.width() - artwork - columnGap, 0.0), height),
            QRectF(rect.right() - artwork, top, artwork, height)};
}

} // namespace CardDetailLayout

namespace HomeDashboardLayout {
namespace {

double needed(int columns)
{
    return columns * 160.0 + (columns - 1) * 12.0;
}

} // namespace

int metricColumnCount(double usableWidth, int itemCount)
{
    const int count = std::max(itemCount, 0);
    // At least 1, so that an empty list is tested against one card's width rather than needed(0),
    // which is -12.
    const int items = std::max(count, 1);
    if (usableWidth >= needed(std::min(items, 6))) {
        return std::min(count, 6);
    }
    // Five items need 5 * 160 + 4 * 12 = 848, so at a width of 820 they drop to 3 columns.
    if (usableWidth >= 800) {
        return std::min(count, 3);
    }
    if (usableWidth >= needed(std::min(items, 2))) {
        return std::min(count, 2);
    }
    return 1;
}

} // namespace HomeDashboardLayout

} // namespace tessavane
