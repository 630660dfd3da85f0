/*
 * Maps value bands to and from their numbers and decides which band an amount falls in.
 */
#include "domain/models/analytics/analytics_value_band.h"

namespace tessavane {

std::int64_t rawValue(AnalyticsValueBand band)
{
    return static_cast<std::int64_t>(band);
}

// The number is used as an index, so allAnalyticsValueBands has to list the bands in the order of
// their numeric values, starting at 0, for rawValue() to be reversible.
std::optional<AnalyticsValueBand> analyticsValueBandFromRawValue(std::int64_t rawValue)
{
    if (rawValue < 0 || rawValue >= static_cast<std::int64_t>(allAnalyticsValueBands.size())) {
        return std::nullopt;
    }
    return allAnalyticsValueBands[static_cast<std::size_t>(rawValue)];
}

AnalyticsValueBandBounds bounds(AnalyticsValueBand band)
{
    switch (band) {
    case AnalyticsValueBand::underOne:
        return {std::nullopt, 1};
    case AnalyticsValueBand::oneToFive:
        return {1, 5};
    case AnalyticsValueBand::fiveToTen:
        return {5, 10};
    case AnalyticsValueBand::tenToTwentyFive:
        return {10, 25};
    case AnalyticsValueBand::twentyFiveToFifty:
        return {25, 50};
    case AnalyticsValueBand::fiftyToOneHundred:
        return {50, 100};
    case AnalyticsValueBand::overOneHundred:
        return {100, std::nullopt};
    }
    return {};
}

// The lower bound belongs to the band and the upper one doesn't, so neighbouring bands never
// overlap: 5 fails oneToFive because 5 < 5 is false, and passes fiveToTen. A missing bound is
// open, so negative amounts land in underOne.
bool contains(AnalyticsValueBand band, const Decimal& amount)
{
    const auto [lower, upper] = bounds(band);
    if (lower && amount < Decimal(*lower)) {
        return false;
    }
    return !upper || amount < Decimal(*upper);
}

} // namespace tessavane
