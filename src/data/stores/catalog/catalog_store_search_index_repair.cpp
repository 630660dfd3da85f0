/*
 * Keeps the cards_fts search index and the card name folds usable, and skips the costly check when
 * nothing relevant has changed. A short state string stored in database_metadata stands for the
 * last completed repair; the repair compares it with a freshly read one and, on a match, does no
 * more than merge index segments. Otherwise it completes the folds, realigns or refills the index,
 * and stores the new string last. The methods take exclusive access and then call others that take
 * it too, so the same holder must be able to take it again.
 */
#include "data/database/statement_values.h"
#include "data/stores/catalog/card_name_folds.h"
#include "data/stores/catalog/cards_search_index_sql.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog/full_text_segments.h"
#include "data/stores/evolution/evolution_store.h"

namespace tessavane {
namespace {

std::optional<std::int64_t> catalogStoreSearchIndexRepairFirstCount(SQLiteDatabase& database, std::string_view sql)
{
    return database.queryOne(sql, {}, [](SQLiteStatement& row) { return row.int64(0); });
}

// Cheap reads that change with what can break the folds or the positions: cards added or removed (by an older build
// or by SQL), folds lost, index rows written elsewhere or dropped, a schema change, another build.
std::optional<std::string> searchRowsState(SQLiteDatabase& database)
{
    // With 3 cards up to rowid 7, 3 folds, index rows 1 to 7, schema version 12 and application
    // version 1.0, this gives "3 7 3 1 7 12 1.0". In SQL, joining text with NULL gives NULL, so
    // each read that can be NULL has an IFNULL; one gap would otherwise wipe out the whole string.
    return database.queryOne(
        "SELECT (SELECT COUNT(*) FROM cards) || ' ' || (SELECT IFNULL(MAX(rowid), 0) FROM cards) || ' ' || "
        "(SELECT COUNT(*) FROM card_name_folds) || ' ' || "
        "IFNULL((SELECT rowid FROM cards_fts ORDER BY rowid LIMIT 1), 0) || ' ' || "
        "IFNULL((SELECT rowid FROM cards_fts ORDER BY rowid DESC LIMIT 1), 0) || ' ' || "
        "(SELECT schema_version FROM pragma_schema_version) || ' ' || "
        "IFNULL((SELECT value FROM database_metadata WHERE key = 'application_version'), '');",
        {}, [](SQLiteStatement& row) { return row.string(0); });
}

} // namespace

void CatalogStore::repairEmptyCardsSearchIndex()
{
    EvolutionStore evolution(m_db);
    repairEmptyCardsSearchIndex(evolution);
}

void CatalogStore::repairEmptyCardsSearchIndex(EvolutionStore& evolution)
{
    const auto access = m_db.exclusiveAccess();
    // Reading every fold and every index row costs most of a launch: done only when the record no longer holds.
    if (searchRowsRecordIsCurrent()) {
        FullTextSegments::mergeWhenFragmented(m_db, "cards_fts");
        return;
    }
    completeCardNameFolds();
    const auto cards = catalogStoreSearchIndexRepairFirstCount(m_db, "SELECT COUNT(*) FROM cards;");
    // Without cards there is nothing to index. No record is written on this path, so the next call
    // checks again.
    if (!cards || *cards < 1) {
        return;
    }
    const auto indexed = catalogStoreSearchIndexRepairFirstCount(m_db, "SELECT COUNT(*) FROM cards_fts;");
    if (!indexed) {
        return;
    }
    if (*indexed != 0) {
        realignCardsSearchIndex();
        FullTextSegments::mergeWhenFragmented(m_db, "cards_fts");
    } else {
        // An index with no rows is filled from scratch, and the evolution relationships are
        // rebuilt along with it.
        rebuildCardsSearchIndex();
        evolution.rebuildEvolutionRelationships();
    }
    // Must follow all the writes above: the state includes the fold count and the index's first
    // and last rowid, so a string taken earlier would not match at the next launch.
    recordCompleteSearchRows();
}

void CatalogStore::recordCompleteSearchRows()
{
    const auto access = m_db.exclusiveAccess();
    const auto state = searchRowsState(m_db);
    if (!state) {
        return;
    }
    m_db.run("INSERT OR REPLACE INTO database_metadata (key, value) VALUES (?, ?);",
             [&](SQLiteStatement& statement) { bindAll(statement, searchRowsRecordKey, *state); });
}

// Deletes a record that no longer matches. Left in place, it could match again by chance, for
// example when one card is added and then removed so that the counts return to their old values,
// and the full check would be skipped.
void CatalogStore::dropStaleSearchRowsRecord()
{
    const auto access = m_db.exclusiveAccess();
    try {
        if (!searchRowsRecordIsCurrent()) {
            m_db.run("DELETE FROM database_metadata WHERE key = ?;",
                     [&](SQLiteStatement& statement) { bindAll(statement, searchRowsRecordKey); });
        }
    } catch (const SQLiteError&) {
        // A file without the table has no record.
    }
}

bool CatalogStore::searchRowsRecordIsCurrent()
{
    const auto access = m_db.exclusiveAccess();
    try {
        const auto recorded = m_db.queryOne(
            "SELECT value FROM database_metadata WHERE key = ?;",
            [&](SQLiteStatement& statement) { bindAll(statement, searchRowsRecordKey); },
            [](SQLiteStatement& row) { return row.string(0); });
        // The missing record is tested first, because two empty optionals compare equal.
        return recorded && recorded == searchRowsState(m_db);
    } catch (const SQLiteError&) {
        // A file without the tables is checked in full, which reports what is wrong with it.
        return false;
    }
}

void CatalogStore::realignCardsSearchIndex()
{
    const auto access = m_db.exclusiveAccess();
    // An index row belongs at the rowid of its card. If card A is indexed at rowid 5 but now sits
    // at rowid 9, the row is misplaced; EXISTS stops at the first such row.
    const auto misplaced = catalogStoreSearchIndexRepairFirstCount(
        m_db, "SELECT EXISTS (SELECT 1 FROM cards_fts f WHERE NOT EXISTS "
              "(SELECT 1 FROM cards c WHERE c.rowid = f.rowid AND c.id = f.card_id));");
    if (misplaced.value_or(0) == 0) {
        return;
    }
    // The transaction joins the delete and the refill, so the index is not left emptied between
    // them.
    m_db.transaction([&] { rebuildCardsSearchIndex(); });
}

void CatalogStore::rebuildCardsSearchIndex()
{
    const auto access = m_db.exclusiveAccess();
    m_db.execute("DELETE FROM cards_fts;");
    m_db.execute(CardsSearchIndexSQL::insertAllCards());
    FullTextSegments::mergeWhenFragmented(m_db, "cards_fts");
}

void CatalogStore::completeCardNameFolds()
{
    const auto access = m_db.exclusiveAccess();
    CardNameFolds::ensureComplete(m_db);
}

void CatalogStore::repairEmptyCardsSearchIndexIfPresent()
{
    const auto access = m_db.exclusiveAccess();
    const auto tables = catalogStoreSearchIndexRepairFirstCount(
        m_db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'cards_fts';");
    // sqlite_master lists virtual tables as type 'table' too. An empty optional is unequal to 1,
    // so no result also means no repair.
    if (tables == 1) {
        repairEmptyCardsSearchIndex();
    }
}

} // namespace tessavane
