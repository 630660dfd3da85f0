#pragma once

#include "models/analytics/analytics_dashboard_snapshot.h"

#include <QRectF>

#include <cstddef>
#include <vector>

namespace tessavane {

// The arithmetic of the series treemap: one band per series, as high as its share of 260 points (at least 76),
// and in each band one row of tiles as wide as their sets' shares of the series (at least 1 point).
namespace AnalyticsTreemapLayout {

inline constexpr double nominalHeight = 260;
inline constexpr double minimumBandHeight = 76;
inline constexpr double bandSpacing = 6;
inline constexpr double tileSpacing = 2;
inline constexpr double bandPadding = 4;
inline constexpr double headerSpacing = 4;

// The sum of the sets' weights, counted as 1 when it is 1 or less.
double seriesWeight(const AnalyticsTreemapSeries& series);
double totalWeight(const std::vector<AnalyticsTreemapSeries>& series);
// 76 when the total is 0 or less.
double bandHeight(const AnalyticsTreemapSeries& series, double totalWeight);
// The positions of the sets that get a tile: those of positive weight, in order.
std::vector<std::size_t> tiledSets(const AnalyticsTreemapSeries& series);
// One width per weight over `width` less the 2-point gaps; 1 point each when the weights add up to nothing.
std::vector<double> tileWidths(const std::vector<double>& weights, double width);

struct Tile {
    QRectF frame;
    // Position of the set in its series.
    std::size_t set = 0;
};
struct Band {
    QRectF frame;
    // The header button: the band's width, one line of the header font.
    QRectF header;
    // Tiles may run past the band's right edge; drawing clips them.
    std::vector<Tile> tiles;
};

// The bands top to bottom, 6 points apart, for a view `width` wide whose header line is `headerHeight` high.
std::vector<Band> bands(const std::vector<AnalyticsTreemapSeries>& series, double width, double headerHeight);

} // namespace AnalyticsTreemapLayout

} // namespace tessavane
