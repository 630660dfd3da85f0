/*
 * Reads the newest owned items that pass the filter in one statement. The filter supplies the FROM
 * and WHERE texts and binds its own values, the row limit takes the parameter after them, and the
 * result rows are mapped to records in descending order of creation time.
 */
#include "data/stores/analytics/analytics_recent_card_store.h"

#include "data/database/statement_values.h"
#include "data/stores/analytics/analytics_sql_filter.h"

#include <string>
#include <utility>

namespace tessavane {

AnalyticsRecentCardStore::AnalyticsRecentCardStore(SQLiteDatabase& database, AnalyticsClock clock)
    : m_db(database)
    , m_clock(std::move(clock))
{
}

std::vector<AnalyticsRecentCard>
AnalyticsRecentCardStore::analyticsRecentlyAdded(const AnalyticsDashboardFilter& filter, std::int64_t limit)
{
    const auto sql = m_clock.sqlFilter(filter);
    // Read once before the query, so rows without a readable creation time all get the same time.
    const auto stamp = m_clock.now();
    return m_db.query(
        "SELECT ci.id, ci.card_id, c.name, COALESCE(ov.name, st.name), ci.created_at\n" +
            sql.from(AnalyticsSQLFilter::noJoins) + "\n" + sql.whereClause() +
            "\nORDER BY ci.created_at DESC\nLIMIT ?;",
        [&](SQLiteStatement& statement) {
            sql.bind(statement);
            // A filter with only a set uses parameter 1, so the limit goes to 2.
            StatementBinder(statement, sql.nextIndex())(limit);
        },
        [stamp](SQLiteStatement& row) {
            return AnalyticsRecentCard{CollectionItemID(row.text(0).value_or("")), CardID(row.text(1).value_or("")),
                                       row.text(2).value_or(""), row.text(3).value_or(""), row.date(4).value_or(stamp)};
        });
}

} // namespace tessavane
