/*
 * Maps money amounts to price bands and bands to their raw values, bounds, localization keys and
 * metric identifiers. The bounds function is the single source of the limits: the membership test
 * and the index search each convert its integers to decimals on their first call and keep them in
 * a static. Raw values double as array indexes, so the enum order and the order of the band array
 * must agree.
 */
#include "models/analytics/analytics_value_band.h"

namespace tessavane {

std::int64_t rawValue(AnalyticsValueBand band)
{
    return static_cast<std::int64_t>(band);
}

std::optional<AnalyticsValueBand> analyticsValueBandFromRawValue(std::int64_t rawValue)
{
    // The range is checked before the cast to an unsigned index; -1 and 7 both give none.
    if (rawValue < 0 || rawValue >= static_cast<std::int64_t>(allAnalyticsValueBands.size())) {
        return std::nullopt;
    }
    return allAnalyticsValueBands[static_cast<std::size_t>(rawValue)];
}

// Each upper bound must equal the next band's lower bound, or amounts would fall into a gap or
// into two bands.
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

bool contains(AnalyticsValueBand band, const Decimal& amount)
{
    // The bounds as decimals once: a price filter tests every copy of the collection.
    struct DecimalBounds {
        std::optional<Decimal> lower;
        std::optional<Decimal> upper;
    };
    static const auto decimalBounds = [] {
        std::array<DecimalBounds, allAnalyticsValueBands.size()> result;
        for (const auto each : allAnalyticsValueBands) {
            const auto [lower, upper] = bounds(each);
            // Stored under the raw value, the same index the lookup below uses.
            auto& entry = result[static_cast<std::size_t>(rawValue(each))];
            if (lower) {
                entry.lower = Decimal(*lower);
            }
            if (upper) {
                entry.upper = Decimal(*upper);
            }
        }
        return result;
    }();
    const auto& [lower, upper] = decimalBounds[static_cast<std::size_t>(rawValue(band))];
    // A missing bound excludes nothing, so the lowest band also takes negative amounts. An amount
    // of 5 fails the upper test of one to five, as 5 is not below 5, and passes both tests of five
    // to ten.
    if (lower && amount < *lower) {
        return false;
    }
    return !upper || amount < *upper;
}

std::int64_t analyticsValueBandIndex(const Decimal& amount)
{
    // The bands follow each other without a gap, so the first whose upper bound lies above the amount holds it.
    static const auto upperBounds = [] {
        // One entry fewer than there are bands: the last band has no upper bound, and reading it
        // in the loop would dereference an empty optional.
        std::array<Decimal, allAnalyticsValueBands.size() - 1> uppers;
        for (std::size_t index = 0; index < uppers.size(); ++index) {
            uppers[index] = Decimal(*bounds(allAnalyticsValueBands[index]).upper);
        }
        return uppers;
    }();
    for (std::size_t index = 0; index < upperBounds.size(); ++index) {
        // Checked in ascending order, so the first hit is the right band: 5 is below neither 1 nor
        // 5 but below 10, which gives 2.
        if (amount < upperBounds[index]) {
            return rawValue(allAnalyticsValueBands[index]);
        }
    }
    // Amounts from 100 upwards pass all six limits and end here with 6.
    return rawValue(AnalyticsValueBand::overOneHundred);
}

std::string_view labelKey(AnalyticsValueBand band)
{
    switch (band) {
    case AnalyticsValueBand::underOne:
        return "intelligence.band_under_one";
    case AnalyticsValueBand::oneToFive:
        return "intelligence.band_one_to_five";
    case AnalyticsValueBand::fiveToTen:
        return "intelligence.band_five_to_ten";
    case AnalyticsValueBand::tenToTwentyFive:
        return "intelligence.band_ten_to_twenty_five";
    case AnalyticsValueBand::twentyFiveToFifty:
        return "intelligence.band_twenty_five_to_fifty";
    case AnalyticsValueBand::fiftyToOneHundred:
        return "intelligence.band_fifty_to_one_hundred";
    case AnalyticsValueBand::overOneHundred:
        return "intelligence.band_over_one_hundred";
    }
    return {};
}

std::string metricID(AnalyticsValueBand band)
{
    return "band-" + std::to_string(rawValue(band));
}

} // namespace tessavane
