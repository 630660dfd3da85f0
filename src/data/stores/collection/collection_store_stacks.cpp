/*
 * Keeps a summary row for each card and variant, the stack, and a total number of copies in step
 * with collection_items. New copies are added onto their stack, whereas edited stacks are deleted
 * and grouped again from their copies, because a minimum cannot be corrected by subtracting. The
 * methods read collection_items, so the copies must be written there first. The total makes a
 * cheap consistency check possible, and a full rebuild runs only when that check fails.
 */
#include "data/database/statement_values.h"
#include "data/stores/collection/collection_store.h"

#include <numeric>

namespace tessavane {

namespace {

// The stack columns of the copies that the WHERE text selects, grouped by card and variant key, as the stacks page
// reads them. card_missing looks the card up once per stack.
std::string stackRowsInsert(std::string_view where)
{
    // The WHERE text is pasted straight after the table alias, so it must start with whitespace,
    // or be empty to cover every copy. No semicolon ends the result, which lets replaceStacks
    // append RETURNING. Copies of quantity 2 and 3, the second for trade, give quantity 5,
    // row_count 2 and trade_row_count 1. A group without copies yields no row, so an emptied stack
    // disappears.
    return "INSERT INTO collection_stacks (card_id, variant_key, first_created_at, item_id, quantity, row_count, "
           "trade_row_count, card_missing)\n"
           "SELECT ci.card_id, COALESCE(ci.card_variant_id, ''), MIN(ci.created_at), MIN(ci.id), SUM(ci.quantity), "
           "COUNT(*), SUM(ci.is_for_trade = 1), NOT EXISTS (SELECT 1 FROM cards c WHERE c.id = ci.card_id)\n"
           "FROM collection_items ci" +
           std::string(where) + "\nGROUP BY ci.card_id, COALESCE(ci.card_variant_id, '')";
}

// The int64 start value makes the addition run in 64 bits, since accumulate sums in the type of
// its start value. An empty list gives 0.
std::int64_t total(const std::vector<std::int64_t>& values)
{
    return std::accumulate(values.begin(), values.end(), std::int64_t{0});
}

// Deletes the stacks the WHERE texts select and inserts them again from their copies, keeping the totals' count of
// copies, in one write transaction (joining an open one). Each WHERE text takes the same parameters.
void replaceStacks(SQLiteDatabase& database, const std::string& stacksWhere, const std::string& copiesWhere,
                   const SQLiteBinder& bind)
{
    const auto rowCount = [](SQLiteStatement& row) { return row.int64(0); };
    database.transaction([&] {
        // The delete comes first because the table allows one row per card and variant key.
        // RETURNING hands back the old row counts, which are gone once the rows are. Both WHERE
        // texts must describe the same stacks, or the difference below would be wrong.
        const auto removed = total(database.query(
            "DELETE FROM collection_stacks WHERE " + stacksWhere + " RETURNING row_count;", bind, rowCount));
        const auto added =
            total(database.query(stackRowsInsert("\nWHERE " + copiesWhere) + " RETURNING row_count;", bind, rowCount));
        // If a copy leaves a stack of 3 for another variant, rewriting the old stack gives 2 - 3 =
        // -1 and rewriting the new one gives +1, so the total ends where it began.
        if (added != removed) {
            database.run("INSERT INTO collection_stack_totals (id, copies) VALUES (1, ?)\n"
                         "ON CONFLICT(id) DO UPDATE SET copies = copies + excluded.copies;",
                         [&](SQLiteStatement& s) { s.bind(added - removed, 1); });
        }
    });
}

} // namespace

void CollectionStore::rewriteCollectionStack(const CardID& cardID, const std::optional<CardVariantID>& variantID)
{
    // A copy without a variant is filed under the empty key, so nullopt must become an empty
    // string here; passed on as nullopt it would select all the card's stacks.
    rewriteStacks(cardID, variantID ? variantID->rawValue() : std::string());
}

void CollectionStore::rewriteCollectionStacks(const CardID& cardID)
{
    rewriteStacks(cardID, std::nullopt);
}

// A nullopt key means every variant of the card, an empty key the copies without a variant, and
// other keys that one variant.
void CollectionStore::rewriteStacks(const CardID& cardID, const std::optional<std::string>& variantKey)
{
    const auto lock = m_db.exclusiveAccess();
    const auto bind = [&](SQLiteStatement& s) {
        s.bind(cardID.rawValue(), 1);
        // The SQL contains ?2 only when there is a key, and SQLite rejects a bind to a parameter
        // the statement lacks.
        if (variantKey) {
            s.bind(*variantKey, 2);
        }
    };
    // Stacks store the empty key while copies hold NULL, hence the COALESCE on the copies' side
    // only.
    replaceStacks(m_db, std::string("card_id = ?1") + (variantKey ? " AND variant_key = ?2" : ""),
                  std::string("ci.card_id = ?1") + (variantKey ? " AND COALESCE(ci.card_variant_id, '') = ?2" : ""),
                  bind);
}

// Adds the copy's values to its stack, so the copy must already be in collection_items and not yet
// be counted; a repeated call counts it twice. The total rises by one without looking the copy up,
// so the id has to exist.
void CollectionStore::joinCollectionStack(const CollectionItemID& itemID)
{
    // One statement instead of grouping the stack's copies again: inserting is the busiest write.
    m_db.run("INSERT INTO collection_stacks (card_id, variant_key, first_created_at, item_id, quantity, row_count, "
             "trade_row_count, card_missing)\n"
             "SELECT ci.card_id, COALESCE(ci.card_variant_id, ''), ci.created_at, ci.id, ci.quantity, 1, "
             "ci.is_for_trade = 1, NOT EXISTS (SELECT 1 FROM cards c WHERE c.id = ci.card_id)\n"
             "FROM collection_items ci WHERE ci.id = ?\n"
             "ON CONFLICT (card_id, variant_key) DO UPDATE SET\n"
             "first_created_at = MIN(first_created_at, excluded.first_created_at), "
             "item_id = MIN(item_id, excluded.item_id), quantity = quantity + excluded.quantity, "
             "row_count = row_count + 1, trade_row_count = trade_row_count + excluded.trade_row_count, "
             "card_missing = excluded.card_missing;",
             [&](SQLiteStatement& s) { s.bind(itemID.rawValue(), 1); });
    m_db.run("INSERT INTO collection_stack_totals (id, copies) VALUES (1, 1)\n"
             "ON CONFLICT(id) DO UPDATE SET copies = copies + 1;");
}

void CollectionStore::joinCollectionStacks(const std::vector<CollectionItemID>& ids)
{
    if (ids.empty()) {
        return;
    }
    const auto lock = m_db.exclusiveAccess();
    const SQLiteInList list(ids);
    const auto bind = [&](SQLiteStatement& s) { bindAll(s, list); };
    // The same sums as joinCollectionStack, taken over each stack's new copies at once.
    m_db.run("INSERT INTO collection_stacks (card_id, variant_key, first_created_at, item_id, quantity, row_count, "
             "trade_row_count, card_missing)\n"
             "SELECT ci.card_id, COALESCE(ci.card_variant_id, ''), MIN(ci.created_at), MIN(ci.id), SUM(ci.quantity), "
             "COUNT(*), SUM(ci.is_for_trade = 1), NOT EXISTS (SELECT 1 FROM cards c WHERE c.id = ci.card_id)\n"
             "FROM collection_items ci WHERE ci.id IN " +
                 std::string(SQLiteInList::sql) +
                 "\nGROUP BY ci.card_id, COALESCE(ci.card_variant_id, '')\n"
                 "ON CONFLICT (card_id, variant_key) DO UPDATE SET\n"
                 "first_created_at = MIN(first_created_at, excluded.first_created_at), "
                 "item_id = MIN(item_id, excluded.item_id), quantity = quantity + excluded.quantity, "
                 "row_count = row_count + excluded.row_count, "
                 "trade_row_count = trade_row_count + excluded.trade_row_count, card_missing = excluded.card_missing;",
             bind);
    // Counts the stored copies and not the ids passed in: three ids of which two are equal add 2,
    // the same number the grouped insert above has counted.
    m_db.run("INSERT INTO collection_stack_totals (id, copies)\n"
             "VALUES (1, (SELECT COUNT(*) FROM collection_items WHERE id IN " +
                 std::string(SQLiteInList::sql) +
                 "))\n"
                 "ON CONFLICT(id) DO UPDATE SET copies = copies + excluded.copies;",
             bind);
}

void CollectionStore::rebuildCollectionStacks()
{
    const auto lock = m_db.exclusiveAccess();
    m_db.transaction([&] {
        m_db.execute("DELETE FROM collection_stacks;");
        m_db.execute(stackRowsInsert("") + ";");
        // The total is set afresh, not adjusted, so an earlier mismatch does not carry over.
        m_db.execute("INSERT OR REPLACE INTO collection_stack_totals (id, copies)\n"
                     "VALUES (1, (SELECT COUNT(*) FROM collection_items));");
    });
}

void CollectionStore::realignCollectionStacks()
{
    const auto lock = m_db.exclusiveAccess();
    // Compares numbers of copies only. A change that keeps that number, such as a new quantity, is
    // not noticed here and relies on its writer to rewrite the stack.
    if (stacksAccountForEveryCopy()) {
        return;
    }
    m_log.info("collection stacks rebuilt: they did not account for every copy");
    rebuildCollectionStacks();
}

void CollectionStore::markStacksWithoutCards()
{
    const auto lock = m_db.exclusiveAccess();
    // The WHERE clause limits the write to stacks whose flag differs, so a run with nothing to
    // correct changes no rows.
    m_db.execute("UPDATE collection_stacks SET card_missing = NOT EXISTS (SELECT 1 FROM cards c WHERE c.id = card_id)\n"
                 "WHERE card_missing != NOT EXISTS (SELECT 1 FROM cards c WHERE c.id = card_id);");
}

// A missing totals row counts as 0, which is right for an empty collection and forces a rebuild
// for a filled one.
bool CollectionStore::stacksAccountForEveryCopy()
{
    // COUNT(*) of a whole table reads only the b-tree's page headers.
    return m_db.scalarInt("SELECT COALESCE((SELECT copies FROM collection_stack_totals WHERE id = 1), 0) = "
                          "(SELECT COUNT(*) FROM collection_items);") != 0;
}

// The second test trusts the stored card_missing flags, so it holds only as long as these follow
// the cards table; markStacksWithoutCards refreshes them.
bool CollectionStore::everyCopyReachableFromItsCard()
{
    return stacksAccountForEveryCopy() &&
           m_db.scalarInt("SELECT EXISTS (SELECT 1 FROM collection_stacks WHERE card_missing = 1);") == 0;
}

} // namespace tessavane
