/*
 * Builds a search's SQL text and its parameter values side by side, then loads the found cards as
 * summaries. Each bind call claims the next parameter number and stores a closure, and bindAll
 * replays the closures on the prepared statement. Bind calls must therefore follow the order of
 * the ? marks in the text.
 */
#include "data/stores/catalog/catalog_search_sql.h"

#include "data/database/sqlite_in_list.h"
#include "data/database/sqlite_row_reader.h"
#include "data/database/statement_values.h"
#include "data/stores/catalog/catalog_row_maps.h"
#include "models/catalog/catalog_card.h"

#include <algorithm>
#include <unordered_map>

namespace tessavane {

void CatalogSearchSQL::bindText(std::string value)
{
    const int index = m_index++;
    // The closure owns the text, so the view handed to bind doesn't depend on the caller's string.
    m_binds.emplace_back([value = std::move(value), index](SQLiteStatement& statement) {
        statement.bind(std::string_view(value), index);
    });
}

void CatalogSearchSQL::bindInteger(std::int64_t value)
{
    const int index = m_index++;
    m_binds.emplace_back([value, index](SQLiteStatement& statement) { statement.bind(value, index); });
}

void CatalogSearchSQL::bindPage(std::int64_t limit, std::int64_t offset)
{
    const int index = m_index;
    m_index += 2;
    // Limit and offset take two consecutive numbers. A limit of 0 becomes 1 and an offset of -5
    // becomes 0; SQLite would read a negative limit as no limit.
    m_binds.emplace_back([limit = std::max<std::int64_t>(limit, 1), offset = std::max<std::int64_t>(offset, 0),
                          index](SQLiteStatement& statement) { StatementBinder(statement, index)(limit, offset); });
}

void CatalogSearchSQL::bindAll(SQLiteStatement& statement) const
{
    for (const auto& bind : m_binds) {
        bind(statement);
    }
}

// UNION removes duplicates, so a card found by several indexes is one hit. Table names go into the
// text as they are, because SQL can't bind them; expressions are bound. At least one source is
// required, or the CTE has no SELECT.
void CatalogSearchSQL::appendHits(const std::vector<CatalogHitSource>& sources)
{
    append("WITH hits(card_rowid) AS (");
    for (std::size_t index = 0; index < sources.size(); ++index) {
        const auto& [table, expression] = sources[index];
        append(index == 0 ? "SELECT rowid FROM " : " UNION SELECT rowid FROM ");
        append(table);
        append(" WHERE ");
        append(table);
        append(" MATCH ?");
        bindText(expression);
    }
    // Every index gives its rowids in order, so the union merges the sorted lists instead of filling a lookup table.
    append(" ORDER BY 1) ");
}

namespace CatalogSearchPage {

std::vector<CatalogCardSummary> summaries(SQLiteDatabase& database, const std::vector<std::string>& ids)
{
    return summaries(database, ids, SQL::cardSummarySelect());
}

std::vector<CatalogCardSummary> summaries(SQLiteDatabase& database, const std::vector<std::string>& ids,
                                          const std::string& select)
{
    return summaries(database, ids, select, mapCardSummary);
}

// `select` must end after its joins and use alias c, since the WHERE is appended here.
std::vector<CatalogCardSummary> summaries(SQLiteDatabase& database, const std::vector<std::string>& ids,
                                          const std::string& select,
                                          const std::function<CatalogCardSummary(const SQLiteRowReader&)>& map)
{
    if (ids.empty()) {
        return {};
    }
    // One statement text for every page size, so its prepared form is reused.
    const auto sql = select + " WHERE c.id IN " + std::string(SQLiteInList::sql) + ";";
    const auto list = SQLiteInList(ids).json();
    auto rows = database.query(
        sql, [&](SQLiteStatement& statement) { bindAll(statement, list); }, byColumnName(map));
    // IN returns rows in no promised order, so they are put back in the order of `ids`: ids b, a,
    // x with rows a, b give b, a. Ids without a row are skipped, which can shorten the page. An id
    // must not occur twice, as its row is moved out on the first match.
    std::unordered_map<std::string, std::size_t> positions;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        positions.emplace(rows[index].id.rawValue(), index);
    }
    std::vector<CatalogCardSummary> page;
    page.reserve(rows.size());
    for (const auto& id : ids) {
        if (const auto found = positions.find(id); found != positions.end()) {
            page.push_back(std::move(rows[found->second]));
        }
    }
    return page;
}

} // namespace CatalogSearchPage

} // namespace tessavane
