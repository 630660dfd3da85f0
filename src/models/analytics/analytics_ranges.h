#pragma once

#include "foundation/time/calendar_period.h"
#include "foundation/time/iso8601.h"
#include "models/pricing/price_mover.h"

#include <array>
#include <optional>
#include <string_view>

namespace tessavane {

// The span of the activity chart and of the insights' activity figures. Raw texts are the case names.
enum class AnalyticsActivityRange {
    sevenDays,
    thirtyDays,
    ninetyDays,
    oneYear,
    all,
};

// The span of the value chart and of the previous-period comparison.
enum class AnalyticsValueRange {
    sevenDays,
    thirtyDays,
    ninetyDays,
    oneYear,
    all,
};

// How far back the price movers compare.
enum class AnalyticsMoverRange {
    sevenDays,
    thirtyDays,
    ninetyDays,
};

inline constexpr std::array<AnalyticsActivityRange, 5> allAnalyticsActivityRanges{
    AnalyticsActivityRange::sevenDays, AnalyticsActivityRange::thirtyDays, AnalyticsActivityRange::ninetyDays,
    AnalyticsActivityRange::oneYear, AnalyticsActivityRange::all};
inline constexpr std::array<AnalyticsValueRange, 5> allAnalyticsValueRanges{
    AnalyticsValueRange::sevenDays, AnalyticsValueRange::thirtyDays, AnalyticsValueRange::ninetyDays,
    AnalyticsValueRange::oneYear, AnalyticsValueRange::all};
inline constexpr std::array<AnalyticsMoverRange, 3> allAnalyticsMoverRanges{
    AnalyticsMoverRange::sevenDays, AnalyticsMoverRange::thirtyDays, AnalyticsMoverRange::ninetyDays};

std::string_view toString(AnalyticsActivityRange value);
std::string_view toString(AnalyticsValueRange value);
std::string_view toString(AnalyticsMoverRange value);
// Exact, case-sensitive raw texts only ("7d" and "SevenDays" give none).
std::optional<AnalyticsActivityRange> analyticsActivityRangeFromString(std::string_view text);
std::optional<AnalyticsValueRange> analyticsValueRangeFromString(std::string_view text);
std::optional<AnalyticsMoverRange> analyticsMoverRangeFromString(std::string_view text);
// The localization keys of the page's range selectors (the value range shares the activity range's).
std::string_view labelKey(AnalyticsActivityRange value);
std::string_view labelKey(AnalyticsValueRange value);
std::string_view labelKey(AnalyticsMoverRange value);

// `now` less 7, 30 or 90 calendar days or one calendar year in the calendar's zone; none for `all`.
std::optional<Timestamp> startDate(AnalyticsActivityRange value, Timestamp now, const CalendarSettings& calendar);
std::optional<Timestamp> startDate(AnalyticsValueRange value, Timestamp now, const CalendarSettings& calendar);
// The same from the current time in the user's calendar.
std::optional<Timestamp> startDate(AnalyticsActivityRange value);
std::optional<Timestamp> startDate(AnalyticsValueRange value);

// The price-mover period of the same length (7, 30 or 90 days).
PriceMoverPeriod priceMoverPeriod(AnalyticsMoverRange value);

} // namespace tessavane
