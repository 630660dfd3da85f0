#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tessavane {

// The choices behind the analytics page's selectors. Raw texts (and identities) are the case names; creation from
// text is exact and case-sensitive; the arrays list the cases in selector order.

// Whether a distribution counts copies or sums their value.
enum class AnalyticsMetricMode {
    count,
    value,
};

// Whether collection value is broken down by series or by set.
enum class AnalyticsValueGrouping {
    series,
    set,
};

// The six sections of the page; the section bar identifies each as "analytics.section." + raw text.
enum class AnalyticsDashboardSection {
    overview,
    collection,
    sets,
    value,
    activity,
    goals,
};

// Which sets the set matrix lists: those with owned cards, the tracked ones, or all.
enum class AnalyticsMatrixScope {
    owned,
    tracked,
    all,
};

// Whether the activity chart shows copies added per period or the running total.
enum class AnalyticsGrowthMode {
    added,
    total,
};

inline constexpr std::array<AnalyticsMetricMode, 2> allAnalyticsMetricModes{AnalyticsMetricMode::count,
                                                                            AnalyticsMetricMode::value};
inline constexpr std::array<AnalyticsValueGrouping, 2> allAnalyticsValueGroupings{AnalyticsValueGrouping::series,
                                                                                  AnalyticsValueGrouping::set};
inline constexpr std::array<AnalyticsDashboardSection, 6> allAnalyticsDashboardSections{
    AnalyticsDashboardSection::overview, AnalyticsDashboardSection::collection, AnalyticsDashboardSection::sets,
    AnalyticsDashboardSection::value,    AnalyticsDashboardSection::activity,   AnalyticsDashboardSection::goals};
inline constexpr std::array<AnalyticsMatrixScope, 3> allAnalyticsMatrixScopes{
    AnalyticsMatrixScope::owned, AnalyticsMatrixScope::tracked, AnalyticsMatrixScope::all};
inline constexpr std::array<AnalyticsGrowthMode, 2> allAnalyticsGrowthModes{AnalyticsGrowthMode::added,
                                                                            AnalyticsGrowthMode::total};

std::string_view toString(AnalyticsMetricMode value);
std::string_view toString(AnalyticsValueGrouping value);
std::string_view toString(AnalyticsDashboardSection value);
std::string_view toString(AnalyticsMatrixScope value);
std::string_view toString(AnalyticsGrowthMode value);
std::optional<AnalyticsDashboardSection> analyticsDashboardSectionFromString(std::string_view text);
// The localization keys the selectors show the choices under.
std::string_view labelKey(AnalyticsMetricMode value);
std::string_view labelKey(AnalyticsValueGrouping value);
std::string_view labelKey(AnalyticsDashboardSection value);
std::string_view labelKey(AnalyticsMatrixScope value);
std::string_view labelKey(AnalyticsGrowthMode value);

} // namespace tessavane
