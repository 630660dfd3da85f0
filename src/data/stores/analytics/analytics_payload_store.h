#pragma once

#include "data/database/content_kept_value.h"
#include "data/database/sqlite_database.h"
#include "data/repositories/analytics_dashboard_repository.h"
#include "data/stores/analytics/analytics_clock.h"
#include "models/analytics/analytics_dashboard_filter.h"
#include "models/analytics/analytics_dashboard_payload.h"
#include "models/analytics/analytics_valuation_bundle.h"

#include <chrono>
#include <memory>
#include <optional>

namespace tessavane {

// The analytics page's payload over the one connection: every figure of a filter, read by the analytics stores of
// each job. A failing statement ends the load with its error and nothing partial is returned. A load holds the
// connection throughout, so all its figures describe one state of the database.
class AnalyticsPayloadStore final : public AnalyticsDashboardRepository {
public:
    explicit AnalyticsPayloadStore(SQLiteDatabase& database, AnalyticsClock clock = AnalyticsClock());

    // ---- AnalyticsDashboardRepository ----
    AnalyticsDashboardPayload
    analyticsDashboardPayload(const AnalyticsDashboardFilter& filter, AnalyticsActivityRange activityRange,
                              AnalyticsMoverRange moverRange, AnalyticsValueRange valueRange,
                              const std::optional<AnalyticsValuationContext>& valuationContext) override;
    void recordCollectionValuationSnapshot(const CollectionValuationSnapshot& snapshot, bool dedupeSameDay) override;

    // Nine counts of the filtered collection; the known Pokémon are the catalog's.
    AnalyticsKPIFacts analyticsKPIFacts(const AnalyticsDashboardFilter& filter);

private:
    // What a valuation bundle was folded for.
    struct BundleKey {
        AnalyticsDashboardFilter filter;
        AnalyticsValuationContext context;

        friend bool operator==(const BundleKey&, const BundleKey&) = default;
    };

    SQLiteDatabase& m_db;
    AnalyticsClock m_clock;
    // The bundle of the latest load, for the content it was folded from: a load of unchanged content takes it
    // instead of valuing every copy again. A price's freshness moves with the clock, so it is kept for a while only.
    std::shared_ptr<ContentKeptValue<BundleKey, AnalyticsValuationBundle>> m_keptBundles =
        std::make_shared<ContentKeptValue<BundleKey, AnalyticsValuationBundle>>(std::chrono::minutes(10));
};

} // namespace tessavane
