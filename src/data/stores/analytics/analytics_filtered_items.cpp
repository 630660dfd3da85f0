#include "data/stores/analytics/analytics_filtered_items.h"

#include "data/database/sqlite_database.h"
#include "data/stores/analytics/analytics_sql_filter.h"

#include <stdexcept>
#include <string_view>

namespace tessavane {
namespace {

// The filtered items with what the statements over them read of them and of their card, set, series, variant,
// rarity and flags, gathered once: each statement then scans them without joining the catalog again. The rarity key
// is the rarity row's, the rarity identifier the card's.
std::string insightItemsSQL(const AnalyticsSQLFilter& filter)
{
    return "CREATE TEMP TABLE analytics_insight_items AS\n"
           "SELECT ci.id AS id, ci.card_id AS card_id, ci.card_variant_id AS card_variant_id, ci.quantity AS "
           "quantity,\n"
           "       ci.is_graded AS is_graded, ci.is_for_trade AS is_for_trade, ci.language_id AS language_id,\n"
           "       ci.location_id AS location_id, ci.grading_company_id AS grading_company_id, ci.grade AS grade,\n"
           "       ci.estimated_value AS estimated_value, ci.price_refreshed_at AS price_refreshed_at,\n"
           "       c.supertype AS supertype, c.rarity_id AS rarity_id, r.name AS rarity_name, st.id AS set_id,\n"
           "       COALESCE(ov.name, st.name) AS set_name, st.release_date AS release_date,\n"
           "       s.id AS series_id, s.name AS series_name, r.id AS rarity_key, cv.provider_variant_key AS "
           "variant_key,\n"
           "       cv.display_name AS variant_name, COALESCE(f.is_favorite, 0) AS is_favorite, c.is_hydrated AS "
           "is_hydrated\n" +
           filter.from(AnalyticsSQLFilter::allJoins) + "\n" + filter.whereClause() + ";";
}

// The stacks of the gathered items: copies, copies marked for trade, items marked for trade, a language, the
// smallest item, and the set and rarity of their card (alike on every item of one card, so any item's serve).
constexpr std::string_view insightStacks =
    "SELECT ci.card_id AS card_id, ci.card_variant_id AS card_variant_id,\n"
    "       SUM(ci.quantity) AS total, MIN(ci.id) AS item_id,\n"
    "       SUM(CASE WHEN ci.is_for_trade = 1 THEN ci.quantity ELSE 0 END) "
    "AS traded,\n"
    "       SUM(CASE WHEN ci.is_for_trade = 1 THEN 1 ELSE 0 END) AS trade_rows,\n"
    "       MAX(ci.language_id) AS language_id,\n"
    "       ci.set_id AS set_id, ci.set_name AS set_name, ci.rarity_key AS rarity_key, ci.rarity_name AS rarity_name\n"
    "FROM temp.analytics_insight_items ci\n"
    "GROUP BY ci.card_id, COALESCE(ci.card_variant_id, '')";

} // namespace

AnalyticsFilteredItems::AnalyticsFilteredItems(SQLiteDatabase& database, const AnalyticsSQLFilter& filter,
                                               Gathered gathered)
    : m_db(database)
    , m_gathered(gathered)
{
    drop();
    m_db.run(insightItemsSQL(filter), [&filter](SQLiteStatement& statement) { filter.bind(statement); });
    if (gathered == withStacks) {
        m_db.execute("CREATE TEMP TABLE analytics_insight_stacks AS\n" + std::string(insightStacks) + ";");
    }
}

AnalyticsFilteredItems::~AnalyticsFilteredItems()
{
    try {
        drop();
    } catch (...) {
        // The next gathering drops them first.
    }
}

void AnalyticsFilteredItems::drop()
{
    m_db.execute("DROP TABLE IF EXISTS temp.analytics_insight_items;"
                 "DROP TABLE IF EXISTS temp.analytics_insight_stacks;");
}

std::string AnalyticsFilteredItems::gatheredCopies(GatheredRows rows) const
{
    if (rows == GatheredRows::stacks) {
        requireOn(m_db, withStacks);
    }
    return rows == GatheredRows::stacks ? "(SELECT card_id, total AS copies FROM temp.analytics_insight_stacks) ci"
                                        : "(SELECT card_id, quantity AS copies FROM temp.analytics_insight_items) ci";
}

void AnalyticsFilteredItems::requireOn(const SQLiteDatabase& database, Gathered needed) const
{
    if (&database != &m_db) {
        throw std::logic_error("the filtered items were gathered on another connection");
    }
    if (needed == withStacks && m_gathered != withStacks) {
        throw std::logic_error("the filtered items were gathered without their stacks");
    }
}

} // namespace tessavane
