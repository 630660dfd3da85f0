#include "data/stores/collection/collection_index_rebuild.h"

#include "data/database/sql_identifier.h"
#include "data/stores/catalog_snapshot/catalog_schema_shape.h"

#include <stdexcept>

namespace tessavane {

namespace {

// Indexes written by CREATE INDEX (not a constraint's), not unique, not partial, and not led by the card's column. A
// partial index is built again from a scan of the whole table, while kept in step it takes only the few rows it holds.
constexpr std::string_view setAsideIndexesSQL = R"(
SELECT l.name, m.sql FROM pragma_index_list('collection_items') l JOIN sqlite_schema m ON m.name = l.name
WHERE m.type = 'index' AND l.origin = 'c' AND l."unique" = 0 AND l.partial = 0 AND m.sql IS NOT NULL
  AND NOT EXISTS (SELECT 1 FROM pragma_index_info(l.name) i WHERE i.seqno = 0 AND i.name = 'card_id')
ORDER BY m.rowid;)";

} // namespace

CollectionIndexRebuild::CollectionIndexRebuild(SQLiteDatabase& database, std::size_t incomingCopies)
    : m_db(database)
{
    if (m_db.transactionDepth() == 0) {
        throw std::logic_error("setting the collection's indexes aside needs an open transaction");
    }
    if (incomingCopies < minimumBatch) {
        return;
    }
    const auto lock = m_db.exclusiveAccess();
    const auto stored = m_db.scalarInt("SELECT COUNT(*) FROM collection_items;");
    if (static_cast<std::int64_t>(incomingCopies) < stored) {
        return;
    }
    const auto indexes = m_db.query(setAsideIndexesSQL, {},
                                    [](SQLiteStatement& row) { return std::pair(row.string(0), row.string(1)); });
    for (const auto& [name, stored] : indexes) {
        // Only an index of our own schema is set aside, to be made again from our own statement: a text read from the
        // file never runs.
        auto definition = CatalogSchemaShape::ownIndexDefinition(name, stored);
        if (!definition) {
            continue;
        }
        m_db.execute("DROP INDEX " + SQLIdentifier::quoted(name) + ";");
        m_definitions.push_back(std::move(*definition));
    }
}

void CollectionIndexRebuild::restore()
{
    const auto lock = m_db.exclusiveAccess();
    for (const auto& definition : m_definitions) {
        m_db.run(definition);
    }
    m_definitions.clear();
}

} // namespace tessavane
