#pragma once

#include "foundation/time/iso8601.h"
#include "models/analytics/analytics_collection_row.h"
#include "models/analytics/analytics_dashboard_filter.h"
#include "models/analytics/analytics_insight_facts.h"
#include "models/analytics/analytics_row_records.h"
#include "models/analytics/analytics_valuation_bundle.h"
#include "models/analytics/named_count.h"
#include "models/pricing/collection_valuation_snapshot.h"
#include "models/pricing/price_snapshot.h"
#include "models/collection_progress/set_completion_summary.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessavane {

// Everything one analytics load returns for one filter. The streaming form (loaded with a valuation context)
// carries the valuation bundle and the bounded movers; the legacy form carries the item rows and their price
// observations instead. Grouped counts hold copies in `count` and distinct cards in `secondary`.
struct AnalyticsDashboardPayload {
    AnalyticsKPIFacts facts;
    // Legacy form: every item of the filtered collection by card name, then creation time.
    std::vector<AnalyticsCollectionRow> rows;
    std::optional<AnalyticsValuationBundle> valuationBundle;
    std::optional<AnalyticsBoundedMovers> boundedMovers;
    std::vector<NamedCount> seriesCounts;
    // "unknown" named "Unknown" for cards without a rarity.
    std::vector<NamedCount> rarityCounts;
    // Variant keys merged into the three finishes in order of first appearance; "unspecified" without a variant.
    std::vector<NamedCount> foilCounts;
    std::vector<NamedCount> setCounts;
    // Legacy form: the newest observation per card, variant and marketplace of the rows' cards.
    std::vector<PriceSnapshot> snapshots;
    // Days with activity in the activity range, oldest first.
    std::vector<AnalyticsActivityRawPoint> activityPoints;
    // Stored snapshots of the whole collection from seven days before the value range on, oldest first.
    std::vector<CollectionValuationSnapshot> valuationHistory;
    // One per set the filtered collection has started.
    std::vector<SetCompletionSummary> setCompletions;
    std::vector<NamedCount> types;
    // At most 8.
    std::vector<NamedCount> topPokemon;
    // At most 8, most copies first.
    std::vector<AnalyticsDuplicateRow> topDuplicates;
    // Legacy form: every observation of the rows' cards since the mover period's start, oldest first.
    std::vector<PriceSnapshot> moverSnapshots;
    // From the whole collection, whatever the filter.
    AnalyticsFilterOptions filterOptions;
    std::optional<Timestamp> lastPricingRefresh;
    // At most 8, most recently added first.
    std::vector<AnalyticsRecentCard> recent;
    // Copies in the whole collection.
    std::int64_t unfilteredPhysicalTotal = 0;
    AnalyticsInsightFacts insightFacts;

    friend bool operator==(const AnalyticsDashboardPayload&, const AnalyticsDashboardPayload&) = default;
};

} // namespace tessavane
