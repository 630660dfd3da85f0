/*
 * Turns the analytics selector enums into raw texts and localization keys. Each enum has a
 * constant table pairing its cases with texts; the toString overloads look a value up there, and
 * for the page section the same table also serves the reverse lookup. The labelKey overloads don't
 * read the tables but spell out their keys, so a new case has to be added in both places. No state
 * is changed, so calls may come in any order.
 */
#include "models/analytics/analytics_dashboard_controls.h"

#include "foundation/json/enum_names.h"

namespace tessavane {
namespace {

constexpr auto metricModeNames = enumNames<AnalyticsMetricMode>({}, {
                                                                        {AnalyticsMetricMode::count, "count"},
                                                                        {AnalyticsMetricMode::value, "value"},
                                                                    });
constexpr auto valueGroupingNames =
    enumNames<AnalyticsValueGrouping>({}, {
                                              {AnalyticsValueGrouping::series, "series"},
                                              {AnalyticsValueGrouping::set, "set"},
                                          });
// Read in both directions, so each text must stay unique. The section bar builds its identities
// from these texts, so rewording one changes that identity too.
constexpr auto sectionNames =
    enumNames<AnalyticsDashboardSection>({}, {
                                                 {AnalyticsDashboardSection::overview, "overview"},
                                                 {AnalyticsDashboardSection::collection, "collection"},
                                                 {AnalyticsDashboardSection::sets, "sets"},
                                                 {AnalyticsDashboardSection::value, "value"},
                                                 {AnalyticsDashboardSection::activity, "activity"},
                                                 {AnalyticsDashboardSection::goals, "goals"},
                                             });
constexpr auto matrixScopeNames = enumNames<AnalyticsMatrixScope>({}, {
                                                                          {AnalyticsMatrixScope::owned, "owned"},
                                                                          {AnalyticsMatrixScope::tracked, "tracked"},
                                                                          {AnalyticsMatrixScope::all, "all"},
                                                                      });
constexpr auto growthModeNames = enumNames<AnalyticsGrowthMode>({}, {
                                                                        {AnalyticsGrowthMode::added, "added"},
                                                                        {AnalyticsGrowthMode::total, "total"},
                                                                    });

} // namespace

std::string_view toString(AnalyticsMetricMode value)
{
    return metricModeNames.toString(value);
}

std::string_view toString(AnalyticsValueGrouping value)
{
    return valueGroupingNames.toString(value);
}

std::string_view toString(AnalyticsDashboardSection value)
{
    return sectionNames.toString(value);
}

std::string_view toString(AnalyticsMatrixScope value)
{
    return matrixScopeNames.toString(value);
}

std::string_view toString(AnalyticsGrowthMode value)
{
    return growthModeNames.toString(value);
}

// Reverses toString through the same table: "sets" gives the sets case, while "Sets" or an empty
// text gives none, leaving the fallback to the caller.
std::optional<AnalyticsDashboardSection> analyticsDashboardSectionFromString(std::string_view text)
{
    return sectionNames.fromString(text);
}

// Two-way choice: whatever is not count gets the value key, so a third case would silently take
// that label.
std::string_view labelKey(AnalyticsMetricMode value)
{
    return value == AnalyticsMetricMode::count ? "intelligence.metric_count" : "intelligence.metric_value";
}

// These keys come from the catalog and collection groups, not the "intelligence." one, so a key
// can't be built from the raw text.
std::string_view labelKey(AnalyticsValueGrouping value)
{
    return value == AnalyticsValueGrouping::series ? "catalog.series" : "collection.sets";
}

std::string_view labelKey(AnalyticsDashboardSection value)
{
    switch (value) {
    case AnalyticsDashboardSection::overview:
        return "intelligence.section_overview";
    case AnalyticsDashboardSection::collection:
        return "intelligence.section_collection";
    case AnalyticsDashboardSection::sets:
        return "intelligence.section_sets";
    case AnalyticsDashboardSection::value:
        return "intelligence.section_value";
    case AnalyticsDashboardSection::activity:
        return "intelligence.section_activity";
    case AnalyticsDashboardSection::goals:
        return "intelligence.section_goals";
    }
    // Reached only by a number outside the enum, since each case returns above. With no default
    // label, compilers can warn when a new case is left out of the switch.
    return {};
}

std::string_view labelKey(AnalyticsMatrixScope value)
{
    switch (value) {
    case AnalyticsMatrixScope::owned:
        return "intelligence.matrix_owned";
    case AnalyticsMatrixScope::tracked:
        return "intelligence.matrix_tracked";
    case AnalyticsMatrixScope::all:
        return "intelligence.matrix_all";
    }
    // An empty key marks a value that is none of the three scopes.
    return {};
}

// The two keys follow different patterns, "cards_added" against "growth_total", so neither can be
// derived from the case name.
std::string_view labelKey(AnalyticsGrowthMode value)
{
    return value == AnalyticsGrowthMode::added ? "intelligence.cards_added" : "intelligence.growth_total";
}

} // namespace tessavane
