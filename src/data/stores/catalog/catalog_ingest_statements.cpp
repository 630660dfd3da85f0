/*
 * Runs SQL through a cache of prepared statements keyed by their exact text. A call fetches its
 * statement, binds, steps and resets it, also when the step throws, so the cached statement is
 * ready for the next card.
 */
#include "data/stores/catalog/catalog_ingest_statements.h"

#include <sqlite3.h>

namespace tessavane {

CatalogIngestStatements::CatalogIngestStatements(SQLiteDatabase& database)
    : m_db(database)
    , m_lock(database.exclusiveAccess())
{
}

SQLiteStatement& CatalogIngestStatements::statement(std::string_view sql)
{
    const std::string key(sql);
    auto found = m_statements.find(key);
    if (found == m_statements.end()) {
        found = m_statements.emplace(key, std::make_unique<SQLiteStatement>(m_db.prepare(sql))).first;
    }
    return *found->second;
}

void CatalogIngestStatements::reset(SQLiteStatement& statement)
{
    // The step's own error was already reported; reset only repeats it.
    sqlite3_reset(statement.handle());
    // sqlite3_reset keeps bound values; without this, a parameter left unbound next time would
    // reuse the previous card's value.
    sqlite3_clear_bindings(statement.handle());
}

std::int64_t CatalogIngestStatements::run(std::string_view sql, const SQLiteBinder& bind)
{
    auto& prepared = statement(sql);
    if (bind) {
        bind(prepared);
    }
    try {
        prepared.step();
    } catch (...) {
        reset(prepared);
        throw;
    }
    reset(prepared);
    return m_db.lastChangeCount();
}

} // namespace tessavane
