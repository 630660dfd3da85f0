#pragma once

#include "data/database/sqlite_database.h"
#include "data/database/sqlite_statement.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

struct CatalogCardSummary;
class SQLiteRowReader;

// One index a search's hits come from: a full-text table and the MATCH expression over it. Every such index keeps
// its rows at their cards' rowids.
struct CatalogHitSource {
    std::string_view table;
    std::string expression;
};

// SQL text of a catalog search built piece by piece, with one bind action per placeholder group in placeholder
// order, so the positions always follow the final text.
class CatalogSearchSQL {
public:
    explicit CatalogSearchSQL(std::string sql = {})
        : m_sql(std::move(sql))
    {
    }

    void append(std::string_view text) { m_sql += text; }
    // Binds the value at the next position.
    void bindText(std::string value);
    void bindInteger(std::int64_t value);
    // LIMIT and OFFSET at the next two positions: a limit below 1 counts as 1, a negative offset as 0.
    void bindPage(std::int64_t limit, std::int64_t offset);

    const std::string& sql() const { return m_sql; }
    int nextIndex() const { return m_index; }
    // Runs every bind action in list order.
    void bindAll(SQLiteStatement& statement) const;
    // "WITH hits(card_rowid) AS (...) ": the rowids the sources match, united as integers without reading a row.
    void appendHits(const std::vector<CatalogHitSource>& sources);

private:
    std::string m_sql;
    std::vector<std::function<void(SQLiteStatement&)>> m_binds;
    int m_index = 1;
};

namespace CatalogSearchPage {

// The card-summary rows of a page of card ids, in the page's order; ids without a row are left out. `select` is a
// card-summary select (SQL::cardSummarySelect or a variant of it).
std::vector<CatalogCardSummary> summaries(SQLiteDatabase& database, const std::vector<std::string>& ids);
std::vector<CatalogCardSummary> summaries(SQLiteDatabase& database, const std::vector<std::string>& ids,
                                          const std::string& select);
// The same with the rows mapped by `map` (mapCardSummary or a map that reads the select's further columns).
std::vector<CatalogCardSummary> summaries(SQLiteDatabase& database, const std::vector<std::string>& ids,
                                          const std::string& select,
                                          const std::function<CatalogCardSummary(const SQLiteRowReader&)>& map);

} // namespace CatalogSearchPage

} // namespace tessavane
