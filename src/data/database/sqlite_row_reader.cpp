/*
 * Turns result column names into indexes, so that a row can be read by name. The constructor
 * copies the names out of the statement and marks those that occur more than once; after that,
 * lookups search the copies and don't ask SQLite again. A successful column() call moves a cursor
 * that the next call starts from.
 */
#include "data/database/sqlite_row_reader.h"

#include "data/database/sqlite_error.h"

#include <sqlite3.h>

namespace tessavane {

SQLiteRowReader::SQLiteRowReader(const SQLiteStatement& statement)
    : m_statement(&statement)
{
    const int count = statement.columnCount();
    m_names.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
        const char* name = sqlite3_column_name(statement.handle(), index);
        m_names.emplace_back(name ? name : "");
    }
    // Repeated names are only marked here: a select that has them still works until column() is
    // asked for one.
    m_repeated.assign(m_names.size(), false);
    for (std::size_t first = 0; first < m_names.size(); ++first) {
        for (std::size_t second = first + 1; second < m_names.size(); ++second) {
            if (m_names[first] == m_names[second]) {
                m_repeated[first] = true;
                m_repeated[second] = true;
            }
        }
    }
}

bool SQLiteRowReader::has(std::string_view name) const
{
    for (const auto& candidate : m_names) {
        if (candidate == name) {
            return true;
        }
    }
    return false;
}

int SQLiteRowReader::column(std::string_view name) const
{
    // Starts after the last column read, so a map that reads in select order finds each name at once.
    const auto count = m_names.size();
    for (std::size_t step = 0; step < count; ++step) {
        // With 3 columns and the cursor at 2, the search visits 2, 0 and 1.
        const auto index = (m_cursor + step) % count;
        if (m_names[index] != name) {
            continue;
        }
        if (m_repeated[index]) {
            throw SQLiteError(SQLITE_ERROR, SQLITE_ERROR, "more than one result column is named " + std::string(name),
                              std::nullopt, "column");
        }
        // After the last column this equals the count, which the modulo wraps back to 0.
        m_cursor = index + 1;
        return static_cast<int>(index);
    }
    throw SQLiteError(SQLITE_ERROR, SQLITE_ERROR, "no result column is named " + std::string(name), std::nullopt,
                      "column");
}

} // namespace tessavane
