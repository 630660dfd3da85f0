#include "data/stores/pricing/owned_valuation_sql.h"

#include "data/stores/pricing/newest_observation_sql.h"
#include "data/stores/pricing/price_snapshot_row.h"

#include <string>
#include <string_view>

namespace tessavane::OwnedValuationSQL {

namespace {

// The rowid of the newest observation of each observed key of an owned card, as the CTE newest_owned.
std::string newestOwnedRowids()
{
    return "WITH newest_owned(snapshot_rowid) AS MATERIALIZED (\n  " +
           newestObservationRowids("ps.card_id IN (SELECT card_id FROM collection_items)") + "\n)\n";
}

// The statement with its owned-cards condition narrowed or replaced.
std::string withCardCondition(const std::string& statement, std::string_view condition, std::string_view replacement)
{
    std::string text = statement;
    text.replace(text.rfind(condition), condition.size(), replacement);
    return text;
}

} // namespace

const std::string& ownedRows()
{
    // The owned cards are joined to their catalog rows and first Pokémon once per card, before their copies: the
    // first Pokémon is one lookup in idx_card_pokemon_first per owned card rather than a sort per copy. The IN list
    // drives the walk whatever the statistics say (a correlated test would leave the order to the planner, which
    // without statistics may start from the copies and look the Pokémon up for each), and a small collection never
    // walks the catalog. The first Pokémon is picked by one row, so a card whose Pokémon share a display order still
    // gives one row per owned item.
    static const std::string sql =
        "SELECT ci.id AS item_id, ci.card_id AS card_id, ci.card_variant_id AS variant_id,\n"
        "  cv.provider_variant_key AS variant_key, ci.quantity AS quantity, ci.is_graded AS is_graded,\n"
        "  ci.purchase_price AS purchase_price, ci.purchase_currency AS purchase_currency, c.name AS card_name,\n"
        "  c.set_id AS set_id, st.name AS set_name, s.name AS series_name, c.collector_number AS collector_number,\n"
        "  cv.display_name AS variant_name, cp.pokemon_id AS pokemon_id, p.name AS pokemon_name,\n"
        "  c.provider_card_id AS provider_card_id, civ.manual_estimated_value AS manual_estimated_value,\n"
        "  civ.manual_value_currency AS manual_value_currency, civ.valuation_source AS valuation_source,\n"
        "  civ.valuation_mode AS valuation_mode, civ.manual_value_updated_at AS manual_value_updated_at\n"
        "FROM cards c\n"
        "JOIN sets st ON st.id = c.set_id\n"
        "JOIN series s ON s.id = st.series_id\n"
        "LEFT JOIN card_pokemon cp ON cp.rowid = (\n"
        "  SELECT first.rowid FROM card_pokemon first WHERE first.card_id = c.id\n"
        "  ORDER BY first.display_order, first.pokemon_id LIMIT 1)\n"
        "LEFT JOIN pokemon p ON p.id = cp.pokemon_id\n"
        "JOIN collection_items ci ON ci.card_id = c.id\n"
        "LEFT JOIN card_variants cv ON cv.id = ci.card_variant_id\n"
        "LEFT JOIN collection_item_valuations civ ON civ.collection_item_id = ci.id\n"
        "WHERE c.id IN (SELECT card_id FROM collection_items);";
    return sql;
}

const std::string& ownedRowsOfSet()
{
    static const std::string sql = withCardCondition(ownedRows(), "WHERE c.id IN", "WHERE c.set_id = ? AND c.id IN");
    return sql;
}

const std::string& ownedValuationInputs()
{
    // The same cards, sets and series as ownedRows() decide which items count; nothing of them is read.
    static const std::string sql =
        "SELECT ci.id, ci.card_id, ci.card_variant_id, cv.provider_variant_key, cv.display_name, ci.quantity,\n"
        "  ci.is_graded, ci.purchase_price, ci.purchase_currency, civ.manual_estimated_value,\n"
        "  civ.manual_value_currency, civ.valuation_source, civ.valuation_mode, civ.manual_value_updated_at\n"
        "FROM cards c\n"
        "JOIN sets st ON st.id = c.set_id\n"
        "JOIN series s ON s.id = st.series_id\n"
        "JOIN collection_items ci ON ci.card_id = c.id\n"
        "LEFT JOIN card_variants cv ON cv.id = ci.card_variant_id\n"
        "LEFT JOIN collection_item_valuations civ ON civ.collection_item_id = ci.id\n"
        "WHERE c.id IN (SELECT card_id FROM collection_items);";
    return sql;
}

const std::string& ownedCopies()
{
    static const std::string sql =
        "SELECT ci.rowid, ci.card_id, ci.card_variant_id, ci.quantity, ci.is_graded FROM collection_items ci;";
    return sql;
}

const std::string& ownedCopySettings()
{
    // A settings row is found from its copy, one search each: such rows are few beside the copies.
    static const std::string sql =
        "SELECT ci.rowid, civ.manual_estimated_value, civ.manual_value_currency, civ.valuation_source,\n"
        "  civ.valuation_mode, civ.manual_value_updated_at\n"
        "FROM collection_item_valuations civ CROSS JOIN collection_items ci ON ci.id = civ.collection_item_id;";
    return sql;
}

const std::string& knownCards()
{
    // Series, then their sets, then each set's cards from the narrow index that holds their identifiers.
    static const std::string sql = "SELECT c.id FROM series s CROSS JOIN sets st ON st.series_id = s.id\n"
                                   "CROSS JOIN cards c ON c.set_id = st.id;";
    return sql;
}

const std::string& knownCard()
{
    static const std::string sql = "SELECT c.id FROM cards c JOIN sets st ON st.id = c.set_id JOIN series s ON s.id = "
                                   "st.series_id WHERE c.id = ?;";
    return sql;
}

const std::string& variantNames()
{
    static const std::string sql = "SELECT id, provider_variant_key, display_name FROM card_variants;";
    return sql;
}

const std::string& variantNamesOfOne()
{
    static const std::string sql = "SELECT id, provider_variant_key, display_name FROM card_variants WHERE id = ?;";
    return sql;
}

const std::string& catalogCardCount()
{
    static const std::string sql = "SELECT COALESCE(MAX(rowid), 0) FROM cards;";
    return sql;
}

const std::string& catalogVariantCount()
{
    static const std::string sql = "SELECT COALESCE(MAX(rowid), 0) FROM card_variants;";
    return sql;
}

const std::string& ownedValuationInputsOfCard()
{
    static const std::string sql = withCardCondition(
        ownedValuationInputs(), "WHERE c.id IN (SELECT card_id FROM collection_items)", "WHERE c.id = ?");
    return sql;
}

const std::string& keptNewestValuationObservationsOfCard()
{
    static const std::string sql = NewestObservationSQL::rowsOfCards(valuationObservationColumns("pn"), "(?)") + ";";
    return sql;
}

const std::string& keptNewestOwnedValuationObservations()
{
    static const std::string sql =
        NewestObservationSQL::rowsOfCards(valuationObservationColumns("pn"), "(SELECT card_id FROM collection_items)") +
        ";";
    return sql;
}

const std::string& keptNewestValuationObservations()
{
    // The primary key's order, which the walk reads without a sort: by card, as the owned reads go.
    static const std::string sql = "SELECT " + valuationAmountColumns("pn") +
                                   "\nFROM price_snapshot_newest pn ORDER BY pn.card_id, pn.variant_key, "
                                   "pn.marketplace_id;";
    return sql;
}

const std::string& keptNewestWalkBounded()
{
    // Both counts read only b-tree page headers.
    static const std::string sql =
        "SELECT (SELECT COUNT(*) FROM price_snapshot_newest) <= " + std::to_string(keptNewestWalkRowsPerItem) +
        " * (SELECT COUNT(*) FROM collection_items);";
    return sql;
}

const std::string& newestOwnedValuationObservations()
{
    static const std::string sql =
        newestOwnedRowids() + "SELECT " + valuationObservationColumns("ps") +
        "\nFROM newest_owned CROSS JOIN price_snapshots ps ON ps.rowid = newest_owned.snapshot_rowid;";
    return sql;
}

const std::string& newestOwnedSnapshots()
{
    // The winners are kept once, so the statement also says how many rows it gives (its last column, the same on
    // every row) and the reader sizes its list before the first.
    static const std::string sql = newestOwnedRowids() + "SELECT " + priceSnapshotColumns("ps") +
                                   ", (SELECT COUNT(*) FROM newest_owned) AS snapshot_count\n"
                                   "FROM newest_owned CROSS JOIN price_snapshots ps ON ps.rowid = "
                                   "newest_owned.snapshot_rowid;";
    return sql;
}

const std::string& keptNewestOwnedSnapshots()
{
    static const std::string sql =
        NewestObservationSQL::rowsOfCards(priceSnapshotColumns("pn"), "(SELECT card_id FROM collection_items)") + ";";
    return sql;
}

} // namespace tessavane::OwnedValuationSQL
