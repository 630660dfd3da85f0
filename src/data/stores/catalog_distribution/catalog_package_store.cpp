#include "data/stores/catalog_distribution/catalog_package_store.h"

#include "data/database/sqlite_database.h"
#include "data/database/statement_values.h"

namespace tessavane {

namespace {

std::int64_t countOrZero(SQLiteDatabase& database, std::string_view sql)
{
    return database.queryOne(sql, {}, [](SQLiteStatement& row) { return row.optionalInt64(0).value_or(0); })
        .value_or(0);
}

} // namespace

std::vector<std::string> CatalogPackageStore::triggerAndViewNames()
{
    return m_db.query("SELECT name FROM sqlite_master WHERE type IN ('trigger', 'view') ORDER BY name;", {},
                      [](SQLiteStatement& row) { return row.text(0).value_or(""); });
}

std::int64_t CatalogPackageStore::tableCount(std::string_view name)
{
    return m_db.scalarInt("SELECT COUNT(*) FROM sqlite_master WHERE name = ? AND type = 'table';",
                          [&](SQLiteStatement& statement) { bindAll(statement, name); });
}

std::int64_t CatalogPackageStore::schemaObjectCount(std::string_view name)
{
    return m_db.scalarInt("SELECT COUNT(*) FROM sqlite_master WHERE name = ?;",
                          [&](SQLiteStatement& statement) { bindAll(statement, name); });
}

std::set<std::string> CatalogPackageStore::indexNames()
{
    const auto names = m_db.query("SELECT name FROM sqlite_master WHERE type = 'index';", {},
                                  [](SQLiteStatement& row) { return row.text(0).value_or(""); });
    return {names.begin(), names.end()};
}

CatalogPackageStore::SmokeCounts CatalogPackageStore::smokeCounts()
{
    SmokeCounts counts;
    counts.cards = countOrZero(m_db, "SELECT COUNT(*) FROM cards;");
    counts.fullTextRows = countOrZero(m_db, "SELECT COUNT(*) FROM cards_fts;");
    counts.orphanCards =
        countOrZero(m_db, "SELECT COUNT(*) FROM cards c LEFT JOIN sets s ON s.id = c.set_id WHERE s.id IS NULL;");
    return counts;
}

} // namespace tessavane
