#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/time/calendar_period.h"
#include "foundation/time/iso8601.h"
#include "models/catalog/foil_type.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// Which copies the analytics count by grading: all, ungraded ("raw") or graded ones. Raw texts are the case names.
enum class AnalyticsConditionFilter {
    all,
    raw,
    graded,
};

// Whether the analytics keep every copy, those with a usable price or those without one. Applied to valued copies,
// never in SQL.
enum class AnalyticsPricingFilter {
    all,
    priced,
    missing,
};

// How recently a copy must have been added to count.
enum class AnalyticsDateAddedFilter {
    all,
    last7Days,
    last30Days,
    last90Days,
    lastYear,
};

inline constexpr std::array<AnalyticsConditionFilter, 3> allAnalyticsConditionFilters{
    AnalyticsConditionFilter::all, AnalyticsConditionFilter::raw, AnalyticsConditionFilter::graded};
inline constexpr std::array<AnalyticsPricingFilter, 3> allAnalyticsPricingFilters{
    AnalyticsPricingFilter::all, AnalyticsPricingFilter::priced, AnalyticsPricingFilter::missing};
inline constexpr std::array<AnalyticsDateAddedFilter, 5> allAnalyticsDateAddedFilters{
    AnalyticsDateAddedFilter::all, AnalyticsDateAddedFilter::last7Days, AnalyticsDateAddedFilter::last30Days,
    AnalyticsDateAddedFilter::last90Days, AnalyticsDateAddedFilter::lastYear};

std::string_view toString(AnalyticsConditionFilter value);
std::string_view toString(AnalyticsPricingFilter value);
std::string_view toString(AnalyticsDateAddedFilter value);
// Exact, case-sensitive raw texts only; any other text gives none.
std::optional<AnalyticsDateAddedFilter> analyticsDateAddedFilterFromString(std::string_view text);
// The localization keys the analytics page shows the choices under.
std::string_view labelKey(AnalyticsConditionFilter value);
std::string_view labelKey(AnalyticsPricingFilter value);
std::string_view labelKey(AnalyticsDateAddedFilter value);

// `now` less 7, 30 or 90 calendar days or one calendar year; none for `all` (no lower bound).
std::optional<Timestamp> startDate(AnalyticsDateAddedFilter value, Timestamp now, const CalendarSettings& calendar);
// The same from the current time in the user's calendar.
std::optional<Timestamp> startDate(AnalyticsDateAddedFilter value);

// The one filter that narrows every figure of the analytics page.
struct AnalyticsDashboardFilter {
    // Copies whose card's set belongs to the series (a set override's series first).
    std::optional<SeriesID> seriesID;
    std::optional<SetID> setID;
    std::optional<RarityID> rarityID;
    std::optional<FoilType> foilType;
    AnalyticsConditionFilter condition = AnalyticsConditionFilter::all;
    // Copies whose card carries the favourite flag.
    bool favoritesOnly = false;
    AnalyticsDateAddedFilter dateAdded = AnalyticsDateAddedFilter::all;
    AnalyticsPricingFilter pricing = AnalyticsPricingFilter::all;

    // The default filter: nothing narrowed.
    static const AnalyticsDashboardFilter empty;

    // False exactly for filters equal to `empty`; a pricing choice alone makes a filter active.
    bool isActive() const;

    std::size_t hashValue() const;

    friend bool operator==(const AnalyticsDashboardFilter&, const AnalyticsDashboardFilter&) = default;
};

// One choice of the filter bar: an identifier's text and its display name.
struct AnalyticsFilterOption {
    std::string id;
    std::string name;

    friend bool operator==(const AnalyticsFilterOption&, const AnalyticsFilterOption&) = default;
};

// The series, sets and rarities the filter bar offers, in the order the page lists them.
struct AnalyticsFilterOptions {
    std::vector<AnalyticsFilterOption> series;
    std::vector<AnalyticsFilterOption> sets;
    std::vector<AnalyticsFilterOption> rarities;

    friend bool operator==(const AnalyticsFilterOptions&, const AnalyticsFilterOptions&) = default;
};

} // namespace tessavane

template <> struct std::hash<tessavane::AnalyticsDashboardFilter> {
    std::size_t operator()(const tessavane::AnalyticsDashboardFilter& filter) const noexcept
    {
        return filter.hashValue();
    }
};
