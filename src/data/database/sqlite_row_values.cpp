/*
 * Copies a result row out of SQLite and writes it back through a generated INSERT. The reader
 * fills names and values in the same column order, and both the placeholder list and the binding
 * rely on it, so the two vectors must keep equal length and order.
 */
#include "data/database/sqlite_row_values.h"

#include "data/database/sql_identifier.h"
#include "foundation/text/sql_placeholders.h"

#include <sqlite3.h>

namespace tessavane {
namespace {

SQLiteRowValues::Value columnValue(sqlite3_stmt* handle, int column)
{
    // The type is asked for before the value, because SQLite leaves it undefined once an accessor
    // has converted the column.
    switch (sqlite3_column_type(handle, column)) {
    case SQLITE_INTEGER:
        return static_cast<std::int64_t>(sqlite3_column_int64(handle, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(handle, column);
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(handle, column));
        // The explicit length keeps NUL bytes inside the text.
        return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(handle, column)));
    }
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(handle, column));
        // An empty blob comes as a null pointer with length 0, which gives an empty Blob and not
        // the monostate of NULL.
        return Blob(bytes, bytes + sqlite3_column_bytes(handle, column));
    }
    default:
        return std::monostate{};
    }
}

} // namespace

SQLiteRowValues SQLiteRowValues::read(SQLiteStatement& statement)
{
    SQLiteRowValues row;
    const int count = statement.columnCount();
    for (int column = 0; column < count; ++column) {
        row.columns.emplace_back(sqlite3_column_name(statement.handle(), column));
        row.values.push_back(columnValue(statement.handle(), column));
    }
    return row;
}

std::string SQLiteRowValues::insertSQL(std::string_view table) const
{
    std::string names;
    for (const auto& column : columns) {
        names += (names.empty() ? "" : ", ") + SQLIdentifier::quoted(column);
    }
    return "INSERT INTO " + SQLIdentifier::quoted(table) + " (" + names + ") VALUES (" +
           SQLPlaceholders::list(columns.size()) + ");";
}

void SQLiteRowValues::bindValues(SQLiteStatement& statement) const
{
    for (std::size_t index = 0; index < values.size(); ++index) {
        // SQLite numbers parameters from 1, so index 0 goes to parameter 1.
        const int parameter = static_cast<int>(index) + 1;
        std::visit(
            [&](const auto& value) {
                using Type = std::decay_t<decltype(value)>;
                // No bind overload takes a monostate, so the choice has to be made at compile
                // time.
                if constexpr (std::is_same_v<Type, std::monostate>) {
                    statement.bindNull(parameter);
                } else {
                    statement.bind(value, parameter);
                }
            },
            values[index]);
    }
}

} // namespace tessavane
