/*
 * Describes the time ranges offered for activity, value and price movers: their stored names,
 * label keys and start dates. The three enums stay separate types, but their overloads cast to a
 * common index so that one label table and one span switch serve them. This works only while the
 * enums list their cases in the same order from zero: 7 days, 30 days, 90 days, then one year and
 * all where present. Reordering an enum would silently change labels and dates.
 */
#include "models/analytics/analytics_ranges.h"

#include "foundation/json/enum_names.h"

#include <chrono>

namespace tessavane {
namespace {

// Each enum has its own name table, used for both writing and reading, so a name survives a round
// trip within its type.
constexpr auto activityRangeNames =
    enumNames<AnalyticsActivityRange>({}, {
                                              {AnalyticsActivityRange::sevenDays, "sevenDays"},
                                              {AnalyticsActivityRange::thirtyDays, "thirtyDays"},
                                              {AnalyticsActivityRange::ninetyDays, "ninetyDays"},
                                              {AnalyticsActivityRange::oneYear, "oneYear"},
                                              {AnalyticsActivityRange::all, "all"},
                                          });
constexpr auto valueRangeNames = enumNames<AnalyticsValueRange>({}, {
                                                                        {AnalyticsValueRange::sevenDays, "sevenDays"},
                                                                        {AnalyticsValueRange::thirtyDays, "thirtyDays"},
                                                                        {AnalyticsValueRange::ninetyDays, "ninetyDays"},
                                                                        {AnalyticsValueRange::oneYear, "oneYear"},
                                                                        {AnalyticsValueRange::all, "all"},
                                                                    });
// Movers stop at ninety days, so the texts "oneYear" and "all" give no mover range.
constexpr auto moverRangeNames = enumNames<AnalyticsMoverRange>({}, {
                                                                        {AnalyticsMoverRange::sevenDays, "sevenDays"},
                                                                        {AnalyticsMoverRange::thirtyDays, "thirtyDays"},
                                                                        {AnalyticsMoverRange::ninetyDays, "ninetyDays"},
                                                                    });

// The five-case ranges share their spans: 0 to 3 step back 7, 30, 90 days and one year, 4 has no start.
std::optional<Timestamp> rangeStart(int index, Timestamp now, const CalendarSettings& calendar)
{
    switch (index) {
    case 0:
        // Steps are taken in the given calendar and from the exact instant, so the time of day is
        // not cut back to midnight here.
        return CalendarPeriod::adding(now, calendar, CalendarStepUnit::day, -7);
    case 1:
        return CalendarPeriod::adding(now, calendar, CalendarStepUnit::day, -30);
    case 2:
        return CalendarPeriod::adding(now, calendar, CalendarStepUnit::day, -90);
    case 3:
        // A calendar year rather than a fixed number of days, so leap years are left to the
        // calendar.
        return CalendarPeriod::adding(now, calendar, CalendarStepUnit::year, -1);
    default:
        // An empty start means "no lower limit", and callers such as valueSeries then keep the
        // whole history.
        return std::nullopt;
    }
}

std::string_view rangeLabelKey(int index)
{
    static constexpr std::array<std::string_view, 5> keys{"pricing.range_7d", "pricing.range_30d", "pricing.range_90d",
                                                          "pricing.range_1y", "pricing.range_all"};
    // Not bounds-checked, so the index must be 0 to 4. A new range case needs a key here and a
    // span in rangeStart.
    return keys[static_cast<std::size_t>(index)];
}

} // namespace

std::string_view toString(AnalyticsActivityRange value)
{
    return activityRangeNames.toString(value);
}

std::string_view toString(AnalyticsValueRange value)
{
    return valueRangeNames.toString(value);
}

std::string_view toString(AnalyticsMoverRange value)
{
    return moverRangeNames.toString(value);
}

std::optional<AnalyticsActivityRange> analyticsActivityRangeFromString(std::string_view text)
{
    return activityRangeNames.fromString(text);
}

std::optional<AnalyticsValueRange> analyticsValueRangeFromString(std::string_view text)
{
    return valueRangeNames.fromString(text);
}

std::optional<AnalyticsMoverRange> analyticsMoverRangeFromString(std::string_view text)
{
    return moverRangeNames.fromString(text);
}

std::string_view labelKey(AnalyticsActivityRange value)
{
    return rangeLabelKey(static_cast<int>(value));
}

std::string_view labelKey(AnalyticsValueRange value)
{
    return rangeLabelKey(static_cast<int>(value));
}

std::string_view labelKey(AnalyticsMoverRange value)
{
    // The mover cases use the first three keys, which match only because they are declared in the
    // same order as the other ranges.
    return rangeLabelKey(static_cast<int>(value));
}

std::optional<Timestamp> startDate(AnalyticsActivityRange value, Timestamp now, const CalendarSettings& calendar)
{
    return rangeStart(static_cast<int>(value), now, calendar);
}

std::optional<Timestamp> startDate(AnalyticsValueRange value, Timestamp now, const CalendarSettings& calendar)
{
    return rangeStart(static_cast<int>(value), now, calendar);
}

// Reads the clock and the calendar settings at the time of the call. Code that needs several dates
// to agree should take one instant and pass it to the longer overload.
std::optional<Timestamp> startDate(AnalyticsActivityRange value)
{
    return startDate(value, std::chrono::system_clock::now(), CalendarSettings::current());
}

std::optional<Timestamp> startDate(AnalyticsValueRange value)
{
    return startDate(value, std::chrono::system_clock::now(), CalendarSettings::current());
}

// Maps case by case instead of casting, so it does not depend on the order in which
// PriceMoverPeriod declares its values.
PriceMoverPeriod priceMoverPeriod(AnalyticsMoverRange value)
{
    switch (value) {
    case AnalyticsMoverRange::sevenDays:
        return PriceMoverPeriod::sevenDays;
    case AnalyticsMoverRange::thirtyDays:
        return PriceMoverPeriod::thirtyDays;
    case AnalyticsMoverRange::ninetyDays:
        return PriceMoverPeriod::ninetyDays;
    }
    // Reached only by a value outside the three cases, which then gets the shortest period.
    return PriceMoverPeriod::sevenDays;
}

} // namespace tessavane
