/*
 * Counts how much of a set is owned, in three measures: core cards, all cards, and the variants a
 * master profile includes. setCompletionSummary runs one query per count and gets the master pair
 * from masterCompletion, while setCompletionSummaries computes the same figures for many sets in
 * one statement. The two must stay in step: a change to a count in one has to be made in the
 * other. Missing counts and fractions are derived from the counts afterwards, in C++.
 */
#include "data/database/sqlite_in_list.h"
#include "data/database/statement_values.h"
#include "data/stores/collection_progress/collection_progress_sql.h"
#include "data/stores/collection_progress/collection_progress_store.h"

#include <algorithm>
#include <string>

namespace tessavane {
namespace {

using CollectionProgressSQL::coreCardCondition;

// Gives a share between owned and total, not a value out of 100: 3 of 4 is 0.75. A total below 1
// returns the default Decimal, which avoids a division by zero for an empty set.
Decimal fraction(std::int64_t owned, std::int64_t total)
{
    return total < 1 ? Decimal() : Decimal(owned).divided(Decimal(total), Decimal::maxScale);
}

} // namespace

std::optional<SetCompletionSummary> CollectionProgressStore::setCompletionSummary(const SetID& setID)
{
    // Keeps the counts consistent with one another. masterCompletion asks for the same access
    // while this hold is open, so the access has to allow nesting on one thread.
    const auto hold = m_db.exclusiveAccess();
    const std::string& id = setID.rawValue();
    auto summary = m_db.queryOne("SELECT st.id, st.name, s.name FROM sets st JOIN series s ON s.id = st.series_id "
                                 "WHERE st.id = ?;",
                                 bindValues(id), [](SQLiteStatement& row) {
                                     SetCompletionSummary result;
                                     result.setID = SetID(row.text(0).value_or(""));
                                     result.setName = row.text(1).value_or("");
                                     result.seriesName = row.text(2).value_or("");
                                     return result;
                                 });
    // The inner join yields no row for a missing series as well, so both cases end here before any
    // counting.
    if (!summary) {
        return std::nullopt;
    }
    summary->coreTotal = m_db.scalarInt("SELECT COUNT(*) FROM cards c JOIN sets st ON st.id = c.set_id "
                                        "WHERE c.set_id = ? AND " +
                                            std::string(coreCardCondition) + ";",
                                        bindValues(id));
    // Ownership is tested with EXISTS, so several copies of one card still count it once.
    summary->coreOwned = m_db.scalarInt("SELECT COUNT(DISTINCT c.id) FROM cards c JOIN sets st ON st.id = c.set_id "
                                        "WHERE c.set_id = ? AND " +
                                            std::string(coreCardCondition) +
                                            " AND EXISTS (SELECT 1 FROM collection_items ci WHERE ci.card_id = c.id);",
                                        bindValues(id));
    summary->fullTotal = m_db.scalarInt("SELECT COUNT(*) FROM cards WHERE set_id = ?;", bindValues(id));
    summary->fullOwned = m_db.scalarInt("SELECT COUNT(DISTINCT c.id) FROM cards c WHERE c.set_id = ? "
                                        "AND EXISTS (SELECT 1 FROM collection_items ci WHERE ci.card_id = c.id);",
                                        bindValues(id));
    const auto [masterOwned, masterTotal] = masterCompletion(setID);
    summary->masterOwned = masterOwned;
    summary->masterTotal = masterTotal;
    // Counts the surplus within each collection row: quantities 3 and 1 give 2. Two separate rows
    // of quantity 1 for the same card add nothing. The quantity test keeps a row of 0 from
    // lowering the sum by 1.
    summary->duplicateQuantity =
        m_db.scalarInt("SELECT COALESCE(SUM(ci.quantity - 1), 0) FROM collection_items ci "
                       "JOIN cards c ON c.id = ci.card_id WHERE c.set_id = ? AND ci.quantity > 1;",
                       bindValues(id));

    summary->missingCore = std::max<std::int64_t>(summary->coreTotal - summary->coreOwned, 0);
    summary->missingFull = std::max<std::int64_t>(summary->fullTotal - summary->fullOwned, 0);
    summary->percentageCore = fraction(summary->coreOwned, summary->coreTotal);
    summary->percentageFull = fraction(summary->fullOwned, summary->fullTotal);
    // Without a profile the master percentage stays unset, which differs from a profile that
    // includes no variant of the set: that one has a total of 0.
    if (summary->masterTotal) {
        summary->percentageMaster = fraction(summary->masterOwned.value_or(0), *summary->masterTotal);
    }
    return summary;
}

std::vector<SetCompletionSummary> CollectionProgressStore::setCompletionSummaries(const std::vector<SetID>& setIDs)
{
    // Nothing is asked of the database when there are no sets.
    if (setIDs.empty()) {
        return {};
    }
    // setCompletionSummary's counts as subqueries of each listed set, so the sets cost one statement. A card's id is
    // its key and its set is one row, so its rows are counted without a DISTINCT. The variants are reached from the
    // set's cards and then their rule looked up: from the profile's rules, every rule would visit all the set's cards.
    const std::string core(coreCardCondition);
    // Appended after a WHERE that names the card c, so it fits both the core and the full count.
    const std::string owned = " AND EXISTS (SELECT 1 FROM collection_items ci WHERE ci.card_id = c.id)";
    // SQLite keeps the table order of a CROSS JOIN as written, so changing these to plain joins
    // would let the planner start from the rules again. The text ends inside its WHERE, so that
    // the owned count can add a further condition.
    const std::string variantsOfProfile = "SELECT COUNT(*) FROM cards c CROSS JOIN card_variants v ON v.card_id = c.id "
                                          "CROSS JOIN master_set_profile_rules r ON r.variant_key = "
                                          "v.provider_variant_key AND r.profile_id = listed.profile AND r.included = 1 "
                                          "WHERE c.set_id = listed.id";
    // The inner query resolves each set's profile under the name listed, and the subqueries refer
    // to it. json_each supplies each id together with its index in the array, and sorting by that
    // index restores the caller's order. A set id given twice therefore gives two summaries. The
    // inner joins drop unknown sets and those without a series.
    const std::string sql =
        "SELECT listed.id, listed.name, listed.series_name,\n"
        "  (SELECT COUNT(*) FROM cards c JOIN sets st ON st.id = c.set_id WHERE c.set_id = listed.id AND " +
        core +
        "),\n"
        "  (SELECT COUNT(*) FROM cards c JOIN sets st ON st.id = c.set_id WHERE c.set_id = listed.id AND " +
        core + owned +
        "),\n"
        "  (SELECT COUNT(*) FROM cards WHERE set_id = listed.id),\n"
        "  (SELECT COUNT(*) FROM cards c WHERE c.set_id = listed.id" +
        owned +
        "),\n"
        "  listed.profile IS NOT NULL,\n"
        "  (" +
        variantsOfProfile +
        "),\n"
        "  (" +
        variantsOfProfile + " AND EXISTS (SELECT 1 FROM collection_items ci WHERE ci.card_variant_id = v.id)),\n" +
        "  (SELECT COALESCE(SUM(ci.quantity - 1), 0) FROM collection_items ci JOIN cards c ON c.id = ci.card_id "
        "WHERE c.set_id = listed.id AND ci.quantity > 1)\n"
        "FROM (\n"
        "  SELECT st.id AS id, st.name AS name, s.name AS series_name, " +
        CollectionProgressSQL::masterProfileID("st.id") +
        " AS profile, setting.key AS position\n"
        "  FROM json_each(?) setting JOIN sets st ON st.id = setting.value JOIN series s ON s.id = st.series_id\n"
        ") listed\n"
        "ORDER BY listed.position;";
    // Columns are read by position, so adding or moving a subquery above means renumbering here.
    return m_db.query(sql, bindValues(SQLiteInList(setIDs)), [](SQLiteStatement& row) {
        SetCompletionSummary summary;
        summary.setID = SetID(row.text(0).value_or(""));
        summary.setName = row.text(1).value_or("");
        summary.seriesName = row.text(2).value_or("");
        summary.coreTotal = row.int64(3);
        summary.coreOwned = row.int64(4);
        summary.fullTotal = row.int64(5);
        summary.fullOwned = row.int64(6);
        // Column 7 tells whether a profile was found. Without one the variant counts would read as
        // 0, since nothing equals a NULL profile, so the flag is needed to leave both master
        // values unset as masterCompletion does.
        if (row.int64(7) != 0) {
            summary.masterTotal = row.int64(8);
            summary.masterOwned = row.int64(9);
        }
        summary.duplicateQuantity = row.int64(10);
        summary.missingCore = std::max<std::int64_t>(summary.coreTotal - summary.coreOwned, 0);
        summary.missingFull = std::max<std::int64_t>(summary.fullTotal - summary.fullOwned, 0);
        summary.percentageCore = fraction(summary.coreOwned, summary.coreTotal);
        summary.percentageFull = fraction(summary.fullOwned, summary.fullTotal);
        if (summary.masterTotal) {
            summary.percentageMaster = fraction(summary.masterOwned.value_or(0), *summary.masterTotal);
        }
        return summary;
    });
}

// Finds the profile first and then counts the set's variants whose key an included rule names. The
// pair is owned first, total second, and setCompletionSummary unpacks it in that order.
std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>>
CollectionProgressStore::masterCompletion(const SetID& setID)
{
    // Covers the profile lookup and both counts, so the pair is consistent even when this is
    // called on its own.
    const auto hold = m_db.exclusiveAccess();
    const std::string& id = setID.rawValue();
    // The set's own profile when it names one, else a default profile.
    const auto profile = m_db.queryOne("SELECT " + CollectionProgressSQL::masterProfileID("?") + ";", bindValues(id),
                                       [](SQLiteStatement& row) { return row.text(0); });
    // The outer optional is empty when the query gave no row, the inner one when the profile id is
    // NULL. Both mean there is no profile to count against.
    if (!profile || !*profile) {
        return {std::nullopt, std::nullopt};
    }
    // Profile before set is the placeholder order, and both calls below bind to it. The owned
    // count's extra condition has no placeholder, so the bindings are the same for both.
    const std::string variantsOfProfile = "SELECT COUNT(*) FROM card_variants v JOIN cards c ON c.id = v.card_id "
                                          "JOIN master_set_profile_rules r ON r.variant_key = v.provider_variant_key "
                                          "AND r.profile_id = ? AND r.included = 1 WHERE c.set_id = ?";
    const std::int64_t total = m_db.scalarInt(variantsOfProfile + ";", bindValues(**profile, id));
    // A variant is owned when a copy names that very variant; a copy that names just the card does
    // not count.
    const std::int64_t owned = m_db.scalarInt(
        variantsOfProfile + " AND EXISTS (SELECT 1 FROM collection_items ci WHERE ci.card_variant_id = v.id);",
        bindValues(**profile, id));
    return {owned, total};
}

} // namespace tessavane
