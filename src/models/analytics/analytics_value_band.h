#pragma once

#include "foundation/decimal/decimal.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The price bands of the collection analytics; raw values 0 to 6 in this order.
enum class AnalyticsValueBand {
    underOne,
    oneToFive,
    fiveToTen,
    tenToTwentyFive,
    twentyFiveToFifty,
    fiftyToOneHundred,
    overOneHundred,
};

inline constexpr std::array<AnalyticsValueBand, 7> allAnalyticsValueBands{
    AnalyticsValueBand::underOne,        AnalyticsValueBand::oneToFive,         AnalyticsValueBand::fiveToTen,
    AnalyticsValueBand::tenToTwentyFive, AnalyticsValueBand::twentyFiveToFifty, AnalyticsValueBand::fiftyToOneHundred,
    AnalyticsValueBand::overOneHundred};

std::int64_t rawValue(AnalyticsValueBand band);
// 0 to 6; any other integer gives none.
std::optional<AnalyticsValueBand> analyticsValueBandFromRawValue(std::int64_t rawValue);

// The band's bounds: the lower one included, the upper one excluded; the outer bands are open on one side.
struct AnalyticsValueBandBounds {
    std::optional<std::int64_t> lower;
    std::optional<std::int64_t> upper;
};
AnalyticsValueBandBounds bounds(AnalyticsValueBand band);

// Whether the amount lies in the band. The collection browse's SQL condition uses the same bounds.
bool contains(AnalyticsValueBand band, const Decimal& amount);
// The raw value of the first band that contains the amount; negative amounts fall below one.
std::int64_t analyticsValueBandIndex(const Decimal& amount);

// The localization key the page shows the band under ("intelligence.band_under_one" ...).
std::string_view labelKey(AnalyticsValueBand band);
// The identifier of the band's metric row: "band-" and the raw value ("band-0" to "band-6").
std::string metricID(AnalyticsValueBand band);

} // namespace tessavane
