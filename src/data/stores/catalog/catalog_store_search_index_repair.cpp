#include "data/stores/catalog/card_name_folds.h"
#include "data/stores/catalog/cards_search_index_sql.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog/full_text_segments.h"
#include "data/stores/evolution/evolution_store.h"

namespace tessavane {
namespace {

std::optional<std::int64_t> firstCount(SQLiteDatabase& database, std::string_view sql)
{
    return database.queryOne(sql, {}, [](SQLiteStatement& row) { return row.int64(0); });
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
    completeCardNameFolds();
    const auto cards = firstCount(m_db, "SELECT COUNT(*) FROM cards;");
    if (!cards || *cards < 1) {
        return;
    }
    const auto indexed = firstCount(m_db, "SELECT COUNT(*) FROM cards_fts;");
    if (!indexed) {
        return;
    }
    if (*indexed != 0) {
        realignCardsSearchIndex();
        FullTextSegments::mergeWhenFragmented(m_db, "cards_fts");
        return;
    }
    rebuildCardsSearchIndex();
    evolution.rebuildEvolutionRelationships();
}

void CatalogStore::realignCardsSearchIndex()
{
    const auto access = m_db.exclusiveAccess();
    const auto misplaced = firstCount(m_db, "SELECT EXISTS (SELECT 1 FROM cards_fts f WHERE NOT EXISTS "
                                            "(SELECT 1 FROM cards c WHERE c.rowid = f.rowid AND c.id = f.card_id));");
    if (misplaced.value_or(0) == 0) {
        return;
    }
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
    const auto tables =
        firstCount(m_db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'cards_fts';");
    if (tables == 1) {
        repairEmptyCardsSearchIndex();
    }
}

} // namespace tessavane
