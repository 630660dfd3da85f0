#pragma once

#include "data/database/sqlite_statement.h"
#include "foundation/time/calendar_period.h"
#include "foundation/time/iso8601.h"
#include "models/analytics/analytics_dashboard_filter.h"

#include <functional>
#include <string>
#include <vector>

namespace tessavane {

// The SQL form of an analytics filter: the one join of an owned item (ci) to its card (c), set (st), set override
// (ov), series (s), variant (cv), rarity (r) and card flags (f), and the conditions of the filter as fixed texts
// whose values are bound from parameter 1 on. The pricing choice never reaches the SQL.
class AnalyticsSQLFilter {
public:
    using ClauseBinder = std::function<void(SQLiteStatement&, int firstIndex)>;
    using StatementBinding = std::function<void(SQLiteStatement&)>;

    // One condition; `bind` is empty for conditions without placeholders.
    struct Clause {
        std::string sql;
        ClauseBinder bind;
    };

    // The conditions of the filter re-based for a query over activity events that left-joins the owned item.
    struct ActivityClauses {
        // Empty without conditions, else " AND ..." for each.
        std::string sql;
        std::vector<StatementBinding> binders;
    };

    // The date-added start is taken from `now` in the calendar.
    AnalyticsSQLFilter(const AnalyticsDashboardFilter& filter, Timestamp now, const CalendarSettings& calendar);
    explicit AnalyticsSQLFilter(const AnalyticsDashboardFilter& filter);

    // The optional joins of the FROM text: the owned variant (cv), the card's rarity (r) and the card flags (f).
    enum Joins : unsigned {
        noJoins = 0,
        variantJoin = 1,
        rarityJoin = 2,
        flagsJoin = 4,
        allJoins = 7,
    };

    // The FROM and JOIN text with only the optional joins the statement (`needed`) or the filter's conditions use.
    // Each of them is on a unique key, so leaving an unused one out changes no row.
    std::string from(unsigned needed) const;
    // "WHERE 1=1" without a condition, else "WHERE " and the conditions joined with " AND ".
    const std::string& whereClause() const { return m_whereClause; }
    // Binds every condition's values, in order, from parameter 1.
    void bind(SQLiteStatement& statement) const;
    // The first parameter a query binds its own values at.
    int nextIndex() const { return m_nextIndex; }
    const std::vector<Clause>& clauses() const { return m_clauses; }
    // The same filter narrowed to the copies of the given cards.
    AnalyticsSQLFilter ofCards(const std::vector<CardID>& cards) const;

    // The conditions with "ci.created_at" read as "COALESCE(ci.created_at, a.created_at)", numbered from
    // `firstIndex`, so an event whose item is gone compares its own time.
    ActivityClauses activityClauses(int firstIndex) const;

private:
    std::vector<Clause> m_clauses;
    // The first parameter of each condition with placeholders, in order.
    std::vector<int> m_firstIndexes;
    std::string m_whereClause;
    int m_nextIndex = 1;
    // The optional joins the conditions refer to.
    unsigned m_joins = noJoins;
};

} // namespace tessavane
