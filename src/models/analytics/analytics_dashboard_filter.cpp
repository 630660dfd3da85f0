/*
 * Names the analytics filter choices, turns the date choice into a lower time bound, and compares
 * and hashes the filter as a whole. The enum tables feed toString, and hashValue in turn uses
 * those texts for the enum fields. The date bound is worked out from a given or current time when
 * asked for; the filter itself stores only the choice, so its equality and hash don't shift as
 * time passes.
 */
#include "models/analytics/analytics_dashboard_filter.h"

#include "foundation/json/enum_names.h"
#include "models/collection/hash_combiner.h"

#include <chrono>

namespace tessavane {
namespace {

constexpr auto conditionNames =
    enumNames<AnalyticsConditionFilter>({}, {
                                                {AnalyticsConditionFilter::all, "all"},
                                                {AnalyticsConditionFilter::raw, "raw"},
                                                {AnalyticsConditionFilter::graded, "graded"},
                                            });
constexpr auto pricingNames = enumNames<AnalyticsPricingFilter>({}, {
                                                                        {AnalyticsPricingFilter::all, "all"},
                                                                        {AnalyticsPricingFilter::priced, "priced"},
                                                                        {AnalyticsPricingFilter::missing, "missing"},
                                                                    });
constexpr auto dateAddedNames =
    enumNames<AnalyticsDateAddedFilter>({}, {
                                                {AnalyticsDateAddedFilter::all, "all"},
                                                {AnalyticsDateAddedFilter::last7Days, "last7Days"},
                                                {AnalyticsDateAddedFilter::last30Days, "last30Days"},
                                                {AnalyticsDateAddedFilter::last90Days, "last90Days"},
                                                {AnalyticsDateAddedFilter::lastYear, "lastYear"},
                                            });

// Keeps an unset choice as none instead of an empty text, so the combiner receives "no finish
// chosen" as a state of its own. The toString called is the one for the enum the template is
// instantiated with.
template <typename Enum> std::optional<std::string_view> filterHashName(const std::optional<Enum>& value)
{
    return value ? std::optional<std::string_view>(toString(*value)) : std::nullopt;
}

} // namespace

// Takes the default member values: no identifiers or finish, favoritesOnly false and the three
// enums at all. It is defined out here because the struct is still incomplete inside its own body.
const AnalyticsDashboardFilter AnalyticsDashboardFilter::empty{};

std::string_view toString(AnalyticsConditionFilter value)
{
    return conditionNames.toString(value);
}

std::string_view toString(AnalyticsPricingFilter value)
{
    return pricingNames.toString(value);
}

std::string_view toString(AnalyticsDateAddedFilter value)
{
    return dateAddedNames.toString(value);
}

// The only one of the three filters that can be read back from text. "last30Days" gives its case;
// "last30days" gives none, which differs from the all case.
std::optional<AnalyticsDateAddedFilter> analyticsDateAddedFilterFromString(std::string_view text)
{
    return dateAddedNames.fromString(text);
}

std::string_view labelKey(AnalyticsConditionFilter value)
{
    switch (value) {
    case AnalyticsConditionFilter::all:
        return "intelligence.filter_all";
    case AnalyticsConditionFilter::raw:
        return "collection.raw";
    case AnalyticsConditionFilter::graded:
        return "collection.graded";
    }
    return {};
}

std::string_view labelKey(AnalyticsPricingFilter value)
{
    switch (value) {
    case AnalyticsPricingFilter::all:
        return "intelligence.filter_all";
    case AnalyticsPricingFilter::priced:
        return "intelligence.filter_priced";
    case AnalyticsPricingFilter::missing:
        return "pricing.missing_pricing";
    }
    return {};
}

// The bounded choices reuse the pricing range labels, so last7Days shows under "pricing.range_7d".
std::string_view labelKey(AnalyticsDateAddedFilter value)
{
    switch (value) {
    case AnalyticsDateAddedFilter::all:
        return "intelligence.filter_all";
    case AnalyticsDateAddedFilter::last7Days:
        return "pricing.range_7d";
    case AnalyticsDateAddedFilter::last30Days:
        return "pricing.range_30d";
    case AnalyticsDateAddedFilter::last90Days:
        return "pricing.range_90d";
    case AnalyticsDateAddedFilter::lastYear:
        return "pricing.range_1y";
    }
    return {};
}

// Steps back in calendar units instead of fixed seconds. From 15 March 2023, last30Days gives 13
// February 2023; from 15 March 2024, lastYear gives 15 March 2023, which is 366 days because of
// the leap day.
std::optional<Timestamp> startDate(AnalyticsDateAddedFilter value, Timestamp now, const CalendarSettings& calendar)
{
    switch (value) {
    case AnalyticsDateAddedFilter::all:
        return std::nullopt;
    case AnalyticsDateAddedFilter::last7Days:
        return CalendarPeriod::adding(now, calendar, CalendarStepUnit::day, -7);
    case AnalyticsDateAddedFilter::last30Days:
        return CalendarPeriod::adding(now, calendar, CalendarStepUnit::day, -30);
    case AnalyticsDateAddedFilter::last90Days:
        return CalendarPeriod::adding(now, calendar, CalendarStepUnit::day, -90);
    case AnalyticsDateAddedFilter::lastYear:
        return CalendarPeriod::adding(now, calendar, CalendarStepUnit::year, -1);
    }
    // A number outside the enum is treated like all: no lower bound.
    return std::nullopt;
}

// Reads the clock and calendar anew on each call, so two calls can give different bounds. Work
// that needs one consistent bound should keep the result or pass its own now.
std::optional<Timestamp> startDate(AnalyticsDateAddedFilter value)
{
    return startDate(value, std::chrono::system_clock::now(), CalendarSettings::current());
}

// Compares the whole struct, so a field added later counts by itself once it differs from its
// default. Setting only favoritesOnly is enough to make the filter active.
bool AnalyticsDashboardFilter::isActive() const
{
    return *this != empty;
}

// Covers the same eight fields as the defaulted equality. Adding something here that equality
// ignores would let equal filters hash differently and break lookups in hashed containers.
std::size_t AnalyticsDashboardFilter::hashValue() const
{
    HashCombiner combiner;
    combiner.add(seriesID).add(setID).add(rarityID).add(filterHashName(foilType));
    combiner.add(toString(condition)).add(favoritesOnly).add(toString(dateAdded)).add(toString(pricing));
    return combiner.value();
}

} // namespace tessavane
