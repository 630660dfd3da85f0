#pragma once

#include "data/database/sqlite_database.h"
#include "models/analytics/analytics_dashboard_filter.h"

namespace tessavane {

// What the analytics filter offers to choose from: the series, sets and rarities the collection holds a copy of.
class AnalyticsFilterOptionStore {
public:
    explicit AnalyticsFilterOptionStore(SQLiteDatabase& database);

    // The series, sets and rarities of the whole collection, each in the order the filter lists them.
    AnalyticsFilterOptions analyticsFilterOptions();

private:
    SQLiteDatabase& m_db;
};

} // namespace tessavane
