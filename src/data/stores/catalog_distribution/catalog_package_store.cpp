/*
 * Answers questions about a catalog database's structure by reading sqlite_master, and about its
 * content with a few counting queries. The methods keep no state between calls and only report;
 * judging the numbers is left to the caller.
 */
#include "data/stores/catalog_distribution/catalog_package_store.h"

#include "data/database/sqlite_database.h"
#include "data/database/statement_values.h"
#include "foundation/text/text_folding.h"

#include <cctype>
#include <regex>

namespace tessavane {

namespace {

// A missing row and a NULL both count as 0; an error raised by the query itself is not caught
// here.
std::int64_t countOrZero(SQLiteDatabase& database, std::string_view sql)
{
    return database.queryOne(sql, {}, [](SQLiteStatement& row) { return row.optionalInt64(0).value_or(0); })
        .value_or(0);
}

// SQLite records a virtual table as "CREATE VIRTUAL TABLE " followed by the statement's own text from the table's
// name on; the name may be quoted.
bool definesFullTextTable(const std::string& sql, std::string_view name)
{
    // The first group captures the name as written, with any of the four quoting styles still
    // around it. Being a function-local static, the expression is compiled once.
    static const std::regex definition(
        R"(^CREATE VIRTUAL TABLE ("[^"]*"|`[^`]*`|\[[^\]]*\]|'[^']*'|\w+)\s+USING\s+fts5\s*\()",
        std::regex::ECMAScript | std::regex::icase);
    std::smatch match;
    if (!std::regex_search(sql, match, definition)) {
        return false;
    }
    auto written = match[1].str();
    // A first character that is neither alphanumeric nor an underscore can only be an opening
    // quote, so one character is cut from each end: `[cards_fts]` becomes `cards_fts`. Each
    // alternative of the pattern matches at least one character, which makes front() valid. The
    // cast matters because isalnum is undefined for negative values.
    if (!std::isalnum(static_cast<unsigned char>(written.front())) && written.front() != '_') {
        written = written.substr(1, written.size() - 2);
    }
    return Text::asciiLowercased(written) == Text::asciiLowercased(name);
}

} // namespace

std::vector<std::string> CatalogPackageStore::otherSchemaObjectNames(std::string_view schema)
{
    // Compared in SQLite's binary collation, so "Trigger" or "View" is no table.
    return m_db.query("SELECT COALESCE(name, '') FROM " + std::string(schema) +
                          ".sqlite_master WHERE COALESCE(type, '') NOT IN ('table', 'index') ORDER BY name;",
                      {}, [](SQLiteStatement& row) { return row.text(0).value_or(""); });
}

std::int64_t CatalogPackageStore::tableCount(std::string_view name)
{
    // SQLite lists virtual tables under the type 'table' as well, so a full-text table is counted
    // here.
    return m_db.scalarInt("SELECT COUNT(*) FROM sqlite_master WHERE name = ? COLLATE NOCASE AND type = 'table';",
                          [&](SQLiteStatement& statement) { bindAll(statement, name); });
}

std::int64_t CatalogPackageStore::schemaObjectCount(std::string_view name)
{
    return m_db.scalarInt("SELECT COUNT(*) FROM sqlite_master WHERE name = ? COLLATE NOCASE;",
                          [&](SQLiteStatement& statement) { bindAll(statement, name); });
}

bool CatalogPackageStore::isFullTextTable(std::string_view name)
{
    const auto definitions = m_db.query(
        "SELECT sql FROM sqlite_master WHERE name = ? COLLATE NOCASE AND type = 'table';",
        [&](SQLiteStatement& statement) { bindAll(statement, name); },
        [](SQLiteStatement& row) { return row.text(0).value_or(""); });
    // Requiring exactly one definition makes a missing table answer false before front() is
    // touched.
    return definitions.size() == 1 && definesFullTextTable(definitions.front(), name);
}

std::int64_t CatalogPackageStore::indexCount(std::string_view name, std::string_view table)
{
    return m_db.scalarInt("SELECT COUNT(*) FROM sqlite_master "
                          "WHERE type = 'index' AND name = ? COLLATE NOCASE AND tbl_name = ? COLLATE NOCASE;",
                          [&](SQLiteStatement& statement) { bindAll(statement, name, table); });
}

CatalogPackageStore::SmokeCounts CatalogPackageStore::smokeCounts()
{
    SmokeCounts counts;
    counts.cards = countOrZero(m_db, "SELECT COUNT(*) FROM cards;");
    counts.fullTextRows = countOrZero(m_db, "SELECT COUNT(*) FROM cards_fts;");
    // The left join leaves s.id NULL when no set matches, so a card whose own set_id is NULL is
    // counted too.
    counts.orphanCards =
        countOrZero(m_db, "SELECT COUNT(*) FROM cards c LEFT JOIN sets s ON s.id = c.set_id WHERE s.id IS NULL;");
    return counts;
}

} // namespace tessavane
