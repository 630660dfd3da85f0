#pragma once

#include "data/database/sqlite_database.h"
#include "data/stores/analytics/analytics_clock.h"
#include "data/stores/analytics/analytics_filtered_items.h"
#include "models/analytics/analytics_dashboard_filter.h"
#include "models/analytics/analytics_row_records.h"
#include "models/analytics/named_count.h"
#include "models/collection_progress/set_completion_summary.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessavane {

// How the filtered collection spreads: its grouped counts, types, activity, started sets, top Pokémon and top
// duplicates.
class AnalyticsDistributionStore {
public:
    explicit AnalyticsDistributionStore(SQLiteDatabase& database, AnalyticsClock clock = AnalyticsClock());

    enum class AnalyticsGroupDimension {
        series,
        rarity,
        foil,
        set,
    };
    // Copies and distinct cards per group, most copies first; finishes merged into the three finishes.
    std::vector<NamedCount> analyticsGroupedCounts(const AnalyticsDashboardFilter& filter,
                                                   AnalyticsGroupDimension dimension);
    // Entries of the same finish summed under its key, in order of first appearance; unresolved keys kept.
    static std::vector<NamedCount> canonicalizeFoilCounts(const std::vector<NamedCount>& counts);
    // Copies added and removed per day of the activity log since `from`, oldest day first.
    std::vector<AnalyticsActivityRawPoint> analyticsActivityPoints(const AnalyticsDashboardFilter& filter,
                                                                   const std::optional<Timestamp>& from);
    // The completion over the whole collection of each set the filtered collection has started, by set identifier.
    std::vector<SetCompletionSummary> analyticsStartedSetCompletions(const AnalyticsDashboardFilter& filter);
    // Copies and distinct cards per energy type, most copies first, ties in type order.
    std::vector<NamedCount> analyticsTypeDistribution(const AnalyticsDashboardFilter& filter);
    std::vector<AnalyticsDuplicateRow> analyticsTopDuplicates(const AnalyticsDashboardFilter& filter,
                                                              std::int64_t limit);

    // The figures of a payload load over the items gathered on this store's connection (std::logic_error for a
    // gathering on another); the grouped counts, types and top duplicates are those of the calls above.
    struct GroupedCounts {
        std::vector<NamedCount> series;
        std::vector<NamedCount> rarity;
        std::vector<NamedCount> foil;
        std::vector<NamedCount> set;
    };
    GroupedCounts groupedCountsOfItems(const AnalyticsFilteredItems& items);
    std::vector<NamedCount> typesOfItems(const AnalyticsFilteredItems& items,
                                         AnalyticsFilteredItems::GatheredRows rows);
    std::vector<NamedCount> topPokemonOfItems(const AnalyticsFilteredItems& items, std::int64_t limit,
                                              AnalyticsFilteredItems::GatheredRows rows);
    // Needs the items gathered with their stacks.
    std::vector<AnalyticsDuplicateRow> topDuplicatesOfStacks(const AnalyticsFilteredItems& items, std::int64_t limit);

private:
    // The sets of the gathered items, by identifier.
    std::vector<SetID> setsOfItems(const AnalyticsFilteredItems& items);

    SQLiteDatabase& m_db;
    AnalyticsClock m_clock;
};

} // namespace tessavane
