/*
 * Checks how a dashboard filter becomes SQL: the text of its clauses, the numbers of its
 * parameters and the values it binds. A table of cases covers the WHERE clause, and a second test
 * covers the clauses appended to an activity query that already has parameters of its own. Both
 * read bound values back by running a SELECT made only of placeholders, so they check what SQLite
 * received.
 */
#include "data/stores/analytics/analytics_sql_filter.h"
#include "data/support/analytics_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// Date limits in the expected values count back from this instant: seven days give 24 May at noon
// and thirty days give 1 May at noon.
const Timestamp sqlFilterNow = *ISO8601::date("2024-05-31T12:00:00.000Z");
const CalendarSettings sqlFilterCalendar{"UTC", "en_US"};

// The values a filter binds, read back from a statement of `count` placeholders.
std::vector<std::string> boundValues(SQLiteDatabase& database, int count,
                                     const std::function<void(SQLiteStatement&)>& bind)
{
    std::string sql = "SELECT ";
    for (int index = 0; index < count; ++index) {
        sql += index == 0 ? "?" : ", ?";
    }
    auto statement = database.prepare(sql + ";");
    bind(statement);
    // A SELECT without a table yields exactly one row, so a single step is enough to read the
    // values.
    EXPECT_TRUE(statement.step());
    std::vector<std::string> values;
    for (int index = 0; index < count; ++index) {
        // Result columns count from 0 while parameters count from 1. SQLite treats an unbound
        // parameter as NULL, so a value that the filter failed to bind shows up here as the text
        // NULL.
        values.push_back(statement.text(index).value_or("NULL"));
    }
    return values;
}

TEST(AnalyticsSQLFilterTest, ClausesJoinInOrderAndNumberTheirParameters)
{
    struct Case {
        const char* label;
        AnalyticsDashboardFilter filter;
        std::string where;
        // The first parameter number left free for a query that adds its own after the filter's.
        // It is 1 when nothing is bound.
        int nextIndex;
        std::vector<std::string> bound;
    };
    // In the largest case series, set and rarity take one parameter each, the foil type three and
    // the date one, so 7 are used and 8 is next. Grading and favourites are written into the SQL
    // as constants and take none. A pricing filter adds no clause at all.
    const std::vector<Case> cases{
        {"default", {}, "WHERE 1=1", 1, {}},
        {"graded favourites",
         {.condition = AnalyticsConditionFilter::graded, .favoritesOnly = true},
         "WHERE ci.is_graded = 1 AND COALESCE(f.is_favorite, 0) = 1",
         1,
         {}},
        {"series holofoil",
         {.seriesID = SeriesID("series-a"), .foilType = FoilType::holofoil},
         "WHERE s.id = ? AND cv.provider_variant_key IN (?, ?)",
         4,
         {"series-a", "holo", "holofoil"}},
        {"set reverse last 30 days",
         {.setID = SetID("set-a"),
          .foilType = FoilType::reverseHolofoil,
          .dateAdded = AnalyticsDateAddedFilter::last30Days},
         "WHERE st.id = ? AND cv.provider_variant_key IN (?, ?, ?) AND ci.created_at >= ?",
         6,
         {"set-a", "reverse", "reverse_holo", "reverseHolofoil", "2024-05-01T12:00:00.000Z"}},
        {"largest",
         {.seriesID = SeriesID("series-a"),
          .setID = SetID("set-a"),
          .rarityID = RarityID("rare"),
          .foilType = FoilType::standard,
          .condition = AnalyticsConditionFilter::raw,
          .favoritesOnly = true,
          .dateAdded = AnalyticsDateAddedFilter::last7Days},
         "WHERE s.id = ? AND st.id = ? AND c.rarity_id = ? AND cv.provider_variant_key IN (?, ?, ?) AND "
         "ci.is_graded = 0 AND COALESCE(f.is_favorite, 0) = 1 AND ci.created_at >= ?",
         8,
         {"series-a", "set-a", "rare", "normal", "standard", "unlimited", "2024-05-24T12:00:00.000Z"}},
        {"pricing only", {.pricing = AnalyticsPricingFilter::priced}, "WHERE 1=1", 1, {}},
    };
    testing::AnalyticsFixture fixture;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const AnalyticsSQLFilter filter(c.filter, sqlFilterNow, sqlFilterCalendar);
        EXPECT_EQ(filter.whereClause(), c.where);
        EXPECT_EQ(filter.nextIndex(), c.nextIndex);
        // With no values the helper would build a SELECT without columns, which is not valid SQL.
        if (!c.bound.empty()) {
            EXPECT_EQ(boundValues(fixture.database(), static_cast<int>(c.bound.size()),
                                  [&](SQLiteStatement& statement) { filter.bind(statement); }),
                      c.bound);
        }
    }
}

TEST(AnalyticsSQLFilterTest, ActivityClausesStartWhereTheQueryLeavesOffAndCompareTheEventTime)
{
    testing::AnalyticsFixture fixture;
    const AnalyticsSQLFilter filter(
        {.seriesID = SeriesID("series-a"), .dateAdded = AnalyticsDateAddedFilter::last7Days}, sqlFilterNow,
        sqlFilterCalendar);
    // Parameter 1 belongs to the surrounding query, so the series is bound at 2 and the date at 3.
    // The text starts with AND because it follows a condition already there, and the event's own
    // time stands in where the item has none.
    const auto rebased = filter.activityClauses(2);
    EXPECT_EQ(rebased.sql, " AND s.id = ? AND COALESCE(ci.created_at, a.created_at) >= ?");
    ASSERT_EQ(rebased.binders.size(), 2U);
    const auto values = boundValues(fixture.database(), 3, [&](SQLiteStatement& statement) {
        statement.bind(std::string_view("own"), 1);
        for (const auto& binder : rebased.binders) {
            binder(statement);
        }
    });
    EXPECT_EQ(values, (std::vector<std::string>{"own", "series-a", "2024-05-24T12:00:00.000Z"}));

    // An empty filter gives empty text here, and not the 1=1 of the WHERE clause, so the query it
    // is appended to stays unchanged.
    const auto none = AnalyticsSQLFilter({}, sqlFilterNow, sqlFilterCalendar).activityClauses(1);
    EXPECT_EQ(none.sql, "");
    EXPECT_TRUE(none.binders.empty());
}

} // namespace
} // namespace tessavane
