#pragma once

#include "data/database/sqlite_database.h"
#include "data/stores/analytics/analytics_clock.h"
#include "models/analytics/analytics_dashboard_filter.h"
#include "models/analytics/analytics_row_records.h"

#include <cstdint>
#include <vector>

namespace tessavane {

// The cards of the filtered collection most recently added.
class AnalyticsRecentCardStore {
public:
    explicit AnalyticsRecentCardStore(SQLiteDatabase& database, AnalyticsClock clock = AnalyticsClock());

    // At most `limit` items, newest first.
    std::vector<AnalyticsRecentCard> analyticsRecentlyAdded(const AnalyticsDashboardFilter& filter, std::int64_t limit);

private:
    SQLiteDatabase& m_db;
    AnalyticsClock m_clock;
};

} // namespace tessavane
