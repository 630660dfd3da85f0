#pragma once

#include <QRectF>

namespace tessavane {

enum class CardDetailColumnMode { stacked, artworkLeading, artworkTrailing };

struct CardDetailColumnFrames {
    QRectF metadata;
    QRectF artwork;
};

namespace CardDetailLayout {

inline constexpr double columnGap = 20;

// The artwork and metadata columns of the card details page in a rectangle; both keep its top and height.
CardDetailColumnFrames columnFrames(const QRectF& rect, CardDetailColumnMode mode);
// The artwork column's width in a side-by-side mode.
double artworkWidth(double width, CardDetailColumnMode mode);

} // namespace CardDetailLayout

namespace HomeDashboardLayout {

// Metric cards in one row of the dashboard: all (up to 6) when they fit at 160 points with 12 between, else 3
// from 800 points, else 2 when two fit, else 1. No items give 0 columns once one card fits.
int metricColumnCount(double usableWidth, int itemCount);

} // namespace HomeDashboardLayout

} // namespace tessavane
