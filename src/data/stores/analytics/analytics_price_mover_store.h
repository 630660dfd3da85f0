#pragma once

#include "data/database/sqlite_database.h"
#include "data/stores/analytics/analytics_clock.h"
#include "models/analytics/analytics_dashboard_filter.h"
#include "models/analytics/analytics_row_records.h"

#include <cstdint>
#include <string>

namespace tessavane {

// The owned cards whose price moved over a range.
class AnalyticsPriceMoverStore {
public:
    explicit AnalyticsPriceMoverStore(SQLiteDatabase& database, AnalyticsClock clock = AnalyticsClock());

    // Owned cards whose price rose or fell between their first and last observation since `from`, ranked and cut
    // to `limit` each; amounts in each observation's currency, `currency` where it names none.
    AnalyticsBoundedMovers analyticsBoundedPriceMovers(const AnalyticsDashboardFilter& filter, Timestamp from,
                                                       const std::string& currency, std::int64_t limit);

private:
    SQLiteDatabase& m_db;
    AnalyticsClock m_clock;
};

} // namespace tessavane
