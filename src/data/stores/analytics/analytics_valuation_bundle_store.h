#pragma once

#include "data/database/sqlite_database.h"
#include "data/stores/analytics/analytics_clock.h"
#include "models/analytics/analytics_dashboard_filter.h"
#include "models/analytics/analytics_valuation_bundle.h"

#include <cstdint>

namespace tessavane {

// The valuation bundle of the filtered collection: its value, duplicates, groupings and most valuable cards.
class AnalyticsValuationBundleStore {
public:
    explicit AnalyticsValuationBundleStore(SQLiteDatabase& database, AnalyticsClock clock = AnalyticsClock());

    // The filtered collection valued `chunkSize` rows at a time, with the pricing choice applied to the valued rows.
    AnalyticsValuationBundle buildAnalyticsValuationBundle(const AnalyticsDashboardFilter& filter,
                                                           const AnalyticsValuationContext& context,
                                                           std::int64_t chunkSize);

private:
    SQLiteDatabase& m_db;
    AnalyticsClock m_clock;
};

} // namespace tessavane
