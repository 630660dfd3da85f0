#include "data/stores/analytics/analytics_valuation_sql.h"

#include "data/database/sqlite_in_list.h"
#include "data/stores/analytics/analytics_sql_filter.h"
#include "data/stores/pricing/newest_observation_sql.h"
#include "data/stores/pricing/price_snapshot_row.h"

#include <string_view>

namespace tessavane {
namespace {

std::string newestObservationsOfCards(std::string_view columns)
{
    return "SELECT " + std::string(columns) + "\nFROM price_snapshots WHERE rowid IN (\n  " +
           newestObservationRowids("ps.card_id IN " + std::string(SQLiteInList::sql)) + "\n);";
}

// The columns of rowColumns() with only what a price reads filled, the others NULL in their places.
const std::string& priceColumns()
{
    static const std::string columns =
        "SELECT ci.id, ci.card_id, ci.card_variant_id, cv.provider_variant_key, cv.display_name, ci.quantity,\n"
        "       ci.is_graded, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,\n"
        "       civ.manual_estimated_value, civ.manual_value_currency, civ.valuation_source, civ.valuation_mode,\n"
        "       civ.manual_value_updated_at, ci.is_for_trade";
    return columns;
}

} // namespace

namespace AnalyticsValuationSQL {

const std::string& rowColumns()
{
    static const std::string columns =
        "SELECT ci.id AS item_id, ci.card_id AS card_id, ci.card_variant_id AS card_variant_id,\n"
        "       cv.provider_variant_key AS variant_key, cv.display_name AS variant_display_name, ci.quantity AS "
        "quantity,\n"
        "       ci.is_graded AS is_graded, COALESCE(f.is_favorite, 0) AS is_favorite, c.name AS card_name,\n"
        "       c.set_id AS set_id, COALESCE(ov.name, st.name) AS set_name, s.id AS series_id, s.name AS series_name,\n"
        "       r.id AS rarity_id, r.name AS rarity_name, c.collector_number AS collector_number,\n"
        "       ci.created_at AS created_at, ci.purchase_price AS purchase_price,\n"
        "       ci.purchase_currency AS purchase_currency, civ.manual_estimated_value AS manual_estimated_value,\n"
        "       civ.manual_value_currency AS manual_value_currency, civ.valuation_source AS valuation_source,\n"
        "       civ.valuation_mode AS valuation_mode, civ.manual_value_updated_at AS manual_value_updated_at,\n"
        "       ci.is_for_trade AS is_for_trade";
    return columns;
}

std::string orderedRows(const AnalyticsSQLFilter& filter)
{
    // The item's identifier ends the order: copies added together share name and time, and without it pages could
    // repeat or skip them.
    return rowColumns() + "\n" + filter.from(AnalyticsSQLFilter::allJoins) +
           "\nLEFT JOIN collection_item_valuations civ ON civ.collection_item_id = ci.id\n" + filter.whereClause() +
           "\nORDER BY c.name COLLATE NOCASE, ci.created_at, ci.id";
}

std::string priceRows(const AnalyticsSQLFilter& filter)
{
    // The filter's own joins keep the same copies.
    return priceColumns() + "\n" + filter.from(AnalyticsSQLFilter::variantJoin) +
           "\nLEFT JOIN collection_item_valuations civ ON civ.collection_item_id = ci.id\n" + filter.whereClause() +
           "\nORDER BY ci.card_id, ci.id";
}

const std::string& everyCopyPriceRows()
{
    // Each owned card is found by seeking past the one before it; its card, set and series rows are then read once
    // for all its copies instead of once per copy. The inner joins keep the copies of priceRows without a filter.
    static const std::string sql =
        "WITH RECURSIVE owned(id) AS (\n"
        "    SELECT MIN(card_id) FROM collection_items\n"
        "    UNION ALL\n"
        "    SELECT (SELECT MIN(card_id) FROM collection_items WHERE card_id > owned.id) FROM owned\n"
        "    WHERE owned.id IS NOT NULL\n"
        ")\n" +
        priceColumns() +
        "\nFROM owned\n"
        "CROSS JOIN cards c ON c.id = owned.id\n"
        "CROSS JOIN sets st ON st.id = c.set_id\n"
        "LEFT JOIN set_overrides ov ON ov.set_id = st.id\n"
        "CROSS JOIN series s ON s.id = COALESCE(ov.series_id, st.series_id)\n"
        "CROSS JOIN collection_items ci ON ci.card_id = c.id\n"
        "LEFT JOIN card_variants cv ON cv.id = ci.card_variant_id\n"
        "LEFT JOIN collection_item_valuations civ ON civ.collection_item_id = ci.id";
    return sql;
}

const std::string& newestSnapshotsOfCards()
{
    static const std::string sql = newestObservationsOfCards(priceSnapshotColumns());
    return sql;
}

const std::string& newestValuationObservationsOfCards()
{
    static const std::string sql = newestObservationsOfCards(valuationObservationColumns());
    return sql;
}

const std::string& keptSnapshotsOfCards()
{
    static const std::string sql =
        NewestObservationSQL::rowsOfCards(priceSnapshotColumns("pn"), SQLiteInList::sql) + ";";
    return sql;
}

const std::string& keptValuationObservationsOfCards()
{
    // Joined to the list itself rather than tested against it: no temporary index of the list is built for every page.
    static const std::string sql = "SELECT " + valuationObservationColumns("pn") +
                                   "\nFROM json_each(?) listed\n"
                                   "CROSS JOIN price_snapshot_newest pn ON pn.card_id = listed.value;";
    return sql;
}

} // namespace AnalyticsValuationSQL

} // namespace tessavane
