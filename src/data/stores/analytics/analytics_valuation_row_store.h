#pragma once

#include "data/database/sqlite_database.h"
#include "data/stores/analytics/analytics_clock.h"
#include "models/analytics/analytics_collection_row.h"
#include "models/analytics/analytics_dashboard_filter.h"
#include "models/pricing/price_snapshot.h"

#include <vector>

namespace tessavane {

// The item rows and price observations a valuation reads, for a payload loaded without a valuation context.
class AnalyticsValuationRowStore {
public:
    explicit AnalyticsValuationRowStore(SQLiteDatabase& database, AnalyticsClock clock = AnalyticsClock());

    // Every item of the filtered collection by card name (ignoring case), creation time and identifier.
    std::vector<AnalyticsCollectionRow> analyticsValuationRows(const AnalyticsDashboardFilter& filter);
    // The newest observation per card, variant and marketplace of the given cards, in one statement.
    std::vector<PriceSnapshot> latestSnapshots(const std::vector<CardID>& cardIDs);
    // Every observation of the given cards retrieved at or after `from`, oldest first.
    std::vector<PriceSnapshot> analyticsMoverSnapshots(const std::vector<CardID>& cardIDs, Timestamp from);

private:
    SQLiteDatabase& m_db;
    AnalyticsClock m_clock;
};

} // namespace tessavane
