#pragma once

#include "data/database/sqlite_database.h"
#include "data/stores/analytics/analytics_clock.h"
#include "models/analytics/analytics_dashboard_filter.h"
#include "models/analytics/analytics_insight_facts.h"
#include "models/analytics/named_count.h"

#include <optional>
#include <vector>

namespace tessavane {

class AnalyticsFilteredItems;

// The insight facts of the filtered collection: its trade, duplicate, grading, wishlist and set figures.
class AnalyticsInsightStore {
public:
    explicit AnalyticsInsightStore(SQLiteDatabase& database, AnalyticsClock clock = AnalyticsClock());

    AnalyticsInsightFacts analyticsInsightFacts(const AnalyticsDashboardFilter& filter);
    // Every catalog set with cards, narrowed by series and set only, ownership over the whole collection.
    std::vector<AnalyticsSetProgress> analyticsSetMatrix(const std::optional<SeriesID>& seriesID,
                                                         const std::optional<SetID>& setID);

    // The insight facts over the items and their stacks gathered on this store's connection (std::logic_error for a
    // gathering on another or without stacks).
    void addItemInsightFacts(const AnalyticsFilteredItems& items, AnalyticsInsightFacts& facts);
    // The set matrix with its strategy figures and the tracked sets, over the whole collection.
    void addSetInsightFacts(AnalyticsInsightFacts& facts, const AnalyticsDashboardFilter& filter);

private:
    // Over the items an insight call gathered, in one pass: distinct cards, those with an item marked for trade, and
    // the copies and cards per language, location, release year and card family.
    void addItemTallies(AnalyticsInsightFacts& facts);
    // Copies and distinct cards per card family (Pokémon, Trainer, Energy), each only with copies, from those of each
    // supertype.
    std::vector<NamedCount> familyCounts(const std::vector<NamedCount>& supertypes);
    // The extra copies and stacks of the duplicate stacks per set, Pokémon, rarity and language: most first, then by
    // name, eight each.
    void addDuplicateBreakdowns(AnalyticsInsightFacts& facts);
    // The stack figures: duplicates, trade marks and trade opportunities.
    void addStackCounts(AnalyticsInsightFacts& facts);

    SQLiteDatabase& m_db;
    AnalyticsClock m_clock;
};

} // namespace tessavane
