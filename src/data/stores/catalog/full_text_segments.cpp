/*
 * Counts the segments of an FTS5 table and merges them when there are too many, after checking the
 * table name that is pasted into the SQL.
 */
#include "data/stores/catalog/full_text_segments.h"

#include "data/stores/catalog/tcg_type_sql.h"

#include <stdexcept>
#include <string>

namespace tessavane::FullTextSegments {
namespace {

std::string checkedTable(std::string_view table)
{
    // The column check accepts one dot, but "main.cards_fts" is refused here because the name also
    // serves as a column name.
    if (!isPlainSQLColumnReference(table) || table.find('.') != std::string_view::npos) {
        throw std::invalid_argument("Not a plain SQL table name: " + std::string(table));
    }
    return std::string(table);
}

} // namespace

std::int64_t count(SQLiteDatabase& database, std::string_view table)
{
    // Every segment has at least one row in the table's page index.
    const auto name = checkedTable(table);
    return database.scalarInt("SELECT COUNT(DISTINCT segid) FROM " + name + "_idx;");
}

bool mergeWhenFragmented(SQLiteDatabase& database, std::string_view table)
{
    if (count(database, table) <= mergedAbove) {
        return false;
    }
    const auto name = checkedTable(table);
    // Inserting into the column named after the table is how FTS5 takes commands; no row is added.
    database.execute("INSERT INTO " + name + " (" + name + ") VALUES ('optimize');");
    return true;
}

} // namespace tessavane::FullTextSegments
