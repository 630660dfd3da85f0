/*
 * Turns series weights into rectangles, without any widget or painter. bands() sums the weights
 * once, stacks the bands downwards and fills each with a row of tiles, using the other functions
 * for heights, tile choice and widths.
 */
#include "features/analytics/analytics_treemap_layout.h"

#include <algorithm>
#include <numeric>

namespace tessavane::AnalyticsTreemapLayout {

double seriesWeight(const AnalyticsTreemapSeries& series)
{
    double sum = 0;
    for (const auto& set : series.sets) {
        sum += set.weight;
    }
    // The floor of 1 gives a series without weight a share, and keeps the total above 0 whenever
    // there is a series.
    return sum <= 1 ? 1 : sum;
}

double totalWeight(const std::vector<AnalyticsTreemapSeries>& series)
{
    double total = 0;
    for (const auto& entry : series) {
        total += seriesWeight(entry);
    }
    return total;
}

double bandHeight(const AnalyticsTreemapSeries& series, double total)
{
    if (total <= 0) {
        return minimumBandHeight;
    }
    // With a total of 100, a weight of 30 gives 78 points, while 20 gives 52 and is raised to 76.
    // The bands together can therefore exceed the nominal height.
    return std::max(minimumBandHeight, seriesWeight(series) / total * nominalHeight);
}

std::vector<std::size_t> tiledSets(const AnalyticsTreemapSeries& series)
{
    std::vector<std::size_t> result;
    for (std::size_t index = 0; index < series.sets.size(); ++index) {
        if (series.sets[index].weight > 0) {
            result.push_back(index);
        }
    }
    return result;
}

std::vector<double> tileWidths(const std::vector<double>& weights, double width)
{
    const auto count = weights.size();
    // Three tiles in a width of 100 have two gaps, leaving 96; weights 1, 1 and 2 then get 24, 24
    // and 48.
    const double available = std::max(count > 0 ? width - tileSpacing * static_cast<double>(count - 1) : width, 0.0);
    const double sum = std::accumulate(weights.begin(), weights.end(), 0.0);
    std::vector<double> widths(count, 1.0);
    if (sum <= 0) {
        return widths;
    }
    for (std::size_t index = 0; index < count; ++index) {
        widths[index] = std::max(1.0, available * (weights[index] / sum));
    }
    return widths;
}

std::vector<Band> bands(const std::vector<AnalyticsTreemapSeries>& series, double width, double headerHeight)
{
    const double total = totalWeight(series);
    std::vector<Band> result;
    result.reserve(series.size());
    double y = 0;
    for (const auto& entry : series) {
        Band band;
        const double height = bandHeight(entry, total);
        band.frame = QRectF(0, y, width, height);
        band.header = QRectF(0, y + bandPadding, width, headerHeight);
        const double tileTop = band.header.bottom() + headerSpacing;
        // A 76-point band with a 14-point header has its tiles start 22 points down and end at 72,
        // so they are 50 high.
        const double tileHeight = std::max(band.frame.bottom() - bandPadding - tileTop, 0.0);
        const auto tiled = tiledSets(entry);
        std::vector<double> weights;
        weights.reserve(tiled.size());
        for (const auto index : tiled) {
            weights.push_back(entry.sets[index].weight);
        }
        const auto widths = tileWidths(weights, width);
        double x = 0;
        band.tiles.reserve(tiled.size());
        for (std::size_t position = 0; position < tiled.size(); ++position) {
            // The position in the series is kept because skipped sets shift the count: weights 5,
            // 0 and 3 give tiles for sets 0 and 2.
            band.tiles.push_back({QRectF(x, tileTop, widths[position], tileHeight), tiled[position]});
            x += widths[position] + tileSpacing;
        }
        result.push_back(std::move(band));
        y += height + bandSpacing;
    }
    return result;
}

} // namespace tessavane::AnalyticsTreemapLayout
