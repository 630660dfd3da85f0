/*
 * Builds the SQL text that decides which price rows count as usable and which variants or cards
 * still need a price. The catalog price fragments fit together through the alias "eligible":
 * eligibleWithStatusFrom wraps the targets under that name, and noUsablePriceClause refers back to
 * it. A card without variants is carried through all of them under the empty variant id. The fixed
 * texts are built on first use and handed out by reference.
 */
#include "data/stores/collection/usable_price_sql.h"

#include <array>

namespace tessavane {

namespace SQL {

std::string usablePriceSQL(std::optional<std::string_view> alias)
{
    // The alias "ps" gives "ps.market_text"; none or an empty one gives the bare column name,
    // without a stray dot.
    const std::string prefix = alias && !alias->empty() ? std::string(*alias) + "." : std::string();
    static constexpr std::array<const char*, 4> textColumns{"market_text", "mid_text", "trend_text", "average_text"};
    static constexpr std::array<const char*, 4> numberColumns{"market", "mid", "trend", "average"};
    std::string sql = "(\n";
    bool first = true;
    // Puts OR before each test but the first, so the list needs no trimming afterwards.
    const auto appendTest = [&](const std::string& test) {
        if (!first) {
            sql += "\n    OR ";
        }
        sql += test;
        first = false;
    };
    for (const char* column : textColumns) {
        const auto name = prefix + column;
        // Empty text is stored as a value distinct from NULL, so both have to be ruled out.
        appendTest("(" + name + " IS NOT NULL AND " + name + " != '')");
    }
    for (const char* column : numberColumns) {
        // Numbers are tested for NULL alone, so a price of 0 counts as usable.
        appendTest(prefix + column + " IS NOT NULL");
    }
    sql += "\n)";
    return sql;
}

const std::string& usablePricePredicate()
{
    static const std::string predicate = usablePriceSQL(std::nullopt);
    return predicate;
}

} // namespace SQL

namespace CatalogPriceBuildSQL {

const std::string& eligibleTargets()
{
    // The two halves cannot overlap, since the second takes just the cards without variants; UNION
    // ALL therefore needs no duplicate check. The inner joins drop a card whose set or series row
    // is missing.
    static const std::string sql =
        "SELECT card_variants.id AS variant_id, cards.id AS card_id, cards.name AS card_name, sets.name AS set_name, "
        "series.name AS series_name, card_variants.display_name AS variant_name, "
        "cards.collector_number AS collector_number "
        "FROM card_variants "
        "JOIN cards ON cards.id = card_variants.card_id "
        "JOIN sets ON sets.id = cards.set_id "
        "JOIN series ON series.id = sets.series_id "
        "WHERE cards.primary_provider != 'user' "
        "UNION ALL "
        "SELECT '' AS variant_id, cards.id AS card_id, cards.name AS card_name, sets.name AS set_name, "
        "series.name AS series_name, '' AS variant_name, cards.collector_number AS collector_number "
        "FROM cards "
        "JOIN sets ON sets.id = cards.set_id "
        "JOIN series ON series.id = sets.series_id "
        "WHERE cards.primary_provider != 'user' "
        "AND NOT EXISTS (SELECT 1 FROM card_variants cv WHERE cv.card_id = cards.id)";
    return sql;
}

const std::string& eligibleWithStatusFrom()
{
    // The left join keeps targets that have no status row, with NULL status columns. For a card
    // without variants the status row must hold '' as its variant id, because NULL would not
    // compare equal.
    static const std::string sql =
        "FROM (" + eligibleTargets() +
        ") eligible "
        "LEFT JOIN pricing_variant_status status "
        "ON status.card_id = eligible.card_id AND status.card_variant_id = eligible.variant_id";
    return sql;
}

const std::string& noUsablePriceClause()
{
    // COALESCE lets a snapshot stored without a variant match the empty variant id of a card
    // without variants. The predicate's bare column names resolve to ps, the innermost table.
    static const std::string sql = "NOT EXISTS (SELECT 1 FROM price_snapshots ps WHERE ps.card_id = eligible.card_id "
                                   "AND COALESCE(ps.card_variant_id, '') = eligible.variant_id AND " +
                                   SQL::usablePricePredicate() + ")";
    return sql;
}

} // namespace CatalogPriceBuildSQL

} // namespace tessavane
