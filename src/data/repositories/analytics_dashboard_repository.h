#pragma once

#include "models/analytics/analytics_dashboard_filter.h"
#include "models/analytics/analytics_dashboard_payload.h"
#include "models/analytics/analytics_ranges.h"
#include "models/analytics/analytics_valuation_bundle.h"
#include "models/pricing/collection_valuation_snapshot.h"

#include <optional>

namespace tessavane {

// What the analytics page loads and records. Database errors pass through unchanged.
class AnalyticsDashboardRepository {
public:
    virtual ~AnalyticsDashboardRepository() = default;

    // Every analytics statement for the filter in its fixed order, as one payload or one failure. With a valuation
    // context the filtered collection is valued in pages into the bundle (the streaming form); without one the
    // payload carries the item rows and their observations (the legacy form).
    virtual AnalyticsDashboardPayload
    analyticsDashboardPayload(const AnalyticsDashboardFilter& filter, AnalyticsActivityRange activityRange,
                              AnalyticsMoverRange moverRange, AnalyticsValueRange valueRange,
                              const std::optional<AnalyticsValuationContext>& valuationContext) = 0;
    // With `dedupeSameDay`, nothing is stored when a snapshot of the same UTC day is stored already.
    virtual void recordCollectionValuationSnapshot(const CollectionValuationSnapshot& snapshot, bool dedupeSameDay) = 0;
};

} // namespace tessavane
