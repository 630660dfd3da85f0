/*
 * Supplies the SQL that maintains price_snapshot_newest, a table holding the newest price
 * observation for each card, variant and marketplace, and the state row that tells whether it can
 * be relied on. One key can be refreshed in place; a list of cards, a range or the whole table is
 * first cleared with a forget statement and then filled with the matching refresh. The stamp
 * statements record which observations the table reflects, and usable and current compare that
 * record with price_snapshots. Most texts are built on first use and returned by reference.
 */
#include "data/stores/pricing/newest_observation_sql.h"

#include "data/database/sqlite_in_list.h"
#include "data/stores/pricing/price_snapshot_row.h"

#include <array>

namespace tessavane::NewestObservationSQL {
namespace {

// The columns of price_snapshots besides the key's card and marketplace, raw_payload last (the table keeps them in
// this order, so a read of the others never reaches a long payload).
constexpr std::array<std::string_view, 32> copiedColumns{
    "id",
    "card_variant_id",
    "marketplace_product_id",
    "currency",
    "condition_id",
    "low",
    "mid",
    "high",
    "market",
    "direct_low",
    "average",
    "trend",
    "avg_1_day",
    "avg_7_day",
    "avg_30_day",
    "provider_timestamp",
    "retrieved_at",
    "low_text",
    "mid_text",
    "high_text",
    "market_text",
    "direct_low_text",
    "average_text",
    "trend_text",
    "avg_1_day_text",
    "avg_7_day_text",
    "avg_30_day_text",
    "observation_hash",
    "data_source",
    "observation_kind",
    "marketplace_name",
    "raw_payload",
};

// Gives "id = excluded.id, card_variant_id = excluded.card_variant_id" and so on, so that an
// update replaces the whole kept row and never mixes two observations.
std::string assignedFromExcluded()
{
    std::string text;
    for (const auto column : copiedColumns) {
        if (!text.empty()) {
            text += ", ";
        }
        text.append(column).append(" = excluded.").append(column);
    }
    return text;
}

// The column list must line up with selectedRow: three key columns, then copiedColumns in array
// order.
const std::string& insertHead()
{
    static const std::string sql = "INSERT INTO price_snapshot_newest (card_id, variant_key, marketplace_id, " +
                                   pricingColumnList(copiedColumns) + ")\n";
    return sql;
}

// A missing variant becomes '' in the key. SQLite treats NULLs as distinct in a unique key, so a
// null there would never conflict and rows would pile up.
std::string selectedRow(std::string_view alias)
{
    const std::string a(alias);
    return "SELECT " + a + ".card_id, COALESCE(" + a + ".card_variant_id, ''), " + a + ".marketplace_id, " +
           pricingColumnList(copiedColumns, alias);
}

// The newest observation of every key of the observations the condition over ps keeps.
std::string winnersOf(std::string_view condition)
{
    // Has no ON CONFLICT clause, so kept rows for the same keys must be deleted beforehand or the
    // insert fails on the unique key.
    return insertHead() + selectedRow("ps") + "\nFROM price_snapshots ps WHERE ps.rowid IN (\n  " +
           newestObservationRowids(condition) + "\n);";
}

// Left without an alias so that the DELETE can use it directly; refreshCards puts "ps." in front.
const std::string listedCards = "card_id IN " + std::string(SQLiteInList::sql);

} // namespace

// Parameters are card, variant and marketplace, with '' for no variant. The final condition skips
// the write when the kept row already is the newest observation. If the key has no observations,
// nothing is selected and any kept row stays.
const std::string& refreshKey()
{
    // An older observation inserted under a key leaves its kept row as it is.
    static const std::string sql = insertHead() + selectedRow("ps") +
                                   "\nFROM price_snapshots ps\n"
                                   "WHERE ps.card_id = ?1 AND COALESCE(ps.card_variant_id, '') = ?2 AND "
                                   "ps.marketplace_id = ?3\n"
                                   "ORDER BY " +
                                   newestObservationOrder("ps") +
                                   " LIMIT 1\n"
                                   "ON CONFLICT (card_id, variant_key, marketplace_id) DO UPDATE SET " +
                                   assignedFromExcluded() + "\nWHERE price_snapshot_newest.id IS NOT excluded.id;";
    return sql;
}

const std::string& forgetCards()
{
    static const std::string sql = "DELETE FROM price_snapshot_newest WHERE " + listedCards + ";";
    return sql;
}

const std::string& refreshCards()
{
    static const std::string sql = winnersOf("ps." + listedCards);
    return sql;
}

// The lower bound is excluded and the upper one included, so consecutive ranges that reuse the
// last card as the next start neither overlap nor leave a gap.
const std::string& forgetCardRange()
{
    static const std::string sql = "DELETE FROM price_snapshot_newest WHERE card_id > ?1 AND card_id <= ?2;";
    return sql;
}

const std::string& refreshCardRange()
{
    static const std::string sql = winnersOf("ps.card_id > ?1 AND ps.card_id <= ?2");
    return sql;
}

// Clears kept rows beyond a given card, including those of cards that no longer have observations.
const std::string& forgetCardsAfter()
{
    static const std::string sql = "DELETE FROM price_snapshot_newest WHERE card_id > ?1;";
    return sql;
}

// Finds the next batch for a walk in card order. With cards a, b, c and d and a limit of 2,
// starting after '' gives a and b; starting after b gives c and d.
const std::string& nextCardsAfter()
{
    static const std::string sql =
        "SELECT DISTINCT card_id FROM price_snapshots WHERE card_id > ?1 ORDER BY card_id LIMIT ?2;";
    return sql;
}

const std::string& forgetAll()
{
    static const std::string sql = "DELETE FROM price_snapshot_newest;";
    return sql;
}

// Every non-empty text id sorts after '', so this condition takes in all such cards.
const std::string& refreshAll()
{
    static const std::string sql = winnersOf("ps.card_id > ''");
    return sql;
}

// A cheap test that avoids counting: the table must be complete and the highest rowid unchanged
// since the last stamp. An empty price_snapshots compares as 0, as in the stamps.
const std::string& usable()
{
    static const std::string sql =
        "SELECT EXISTS (SELECT 1 FROM price_snapshot_newest_state WHERE id = 1 AND complete = 1\n"
        "  AND last_observation_rowid = COALESCE((SELECT MAX(rowid) FROM price_snapshots), 0));";
    return sql;
}

// Adds a full count and so also notices deletions below the highest rowid. If row 3 of rows 1 to 5
// is deleted without a new stamp, the maximum stays 5 and usable still holds, but the count is 4
// and not 5.
const std::string& current()
{
    static const std::string sql =
        "SELECT EXISTS (SELECT 1 FROM price_snapshot_newest_state WHERE id = 1 AND complete = 1\n"
        "  AND last_observation_rowid = COALESCE((SELECT MAX(rowid) FROM price_snapshots), 0)\n"
        "  AND observation_count = (SELECT COUNT(*) FROM price_snapshots));";
    return sql;
}

// ?1 is the change in the number of observations, added to the stored count to avoid recounting.
// The complete flag is left alone, so this cannot make an unfinished table usable.
const std::string& stampAfterWrite()
{
    static const std::string sql =
        "UPDATE price_snapshot_newest_state SET observation_count = observation_count + ?1,\n"
        "  last_observation_rowid = COALESCE((SELECT MAX(rowid) FROM price_snapshots), 0)\n"
        "WHERE id = 1;";
    return sql;
}

// Recounts everything and sets complete, so it belongs after a rebuild has filled the table.
const std::string& stampExactly()
{
    static const std::string sql =
        "INSERT INTO price_snapshot_newest_state (id, observation_count, last_observation_rowid, complete)\n"
        "VALUES (1, (SELECT COUNT(*) FROM price_snapshots), COALESCE((SELECT MAX(rowid) FROM price_snapshots), 0), 1)\n"
        "ON CONFLICT (id) DO UPDATE SET observation_count = excluded.observation_count,\n"
        "  last_observation_rowid = excluded.last_observation_rowid, complete = 1;";
    return sql;
}

// Clearing complete makes both usable and current answer 0 until stampExactly runs. An existing
// row keeps its old count and rowid.
const std::string& markRebuilding()
{
    static const std::string sql =
        "INSERT INTO price_snapshot_newest_state (id, observation_count, last_observation_rowid, complete)\n"
        "VALUES (1, 0, 0, 0) ON CONFLICT (id) DO UPDATE SET complete = 0;";
    return sql;
}

// Both arguments become part of the SQL text. The columns may use the alias pn, and cardsSQL must
// be a whole IN operand, such as a subquery in parentheses.
std::string rowsOfCards(std::string_view columns, std::string_view cardsSQL)
{
    return "SELECT " + std::string(columns) + "\nFROM price_snapshot_newest pn\nWHERE pn.card_id IN " +
           std::string(cardsSQL);
}

} // namespace tessavane::NewestObservationSQL
