#pragma once

#include "data/database/sqlite_statement.h"

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace tessavane {

// Reads the current row of a statement by column name: the alias, else the column's own name ("name" for
// `c.name`). The names are read once per statement; reads in select order cost one comparison each.
class SQLiteRowReader {
public:
    explicit SQLiteRowReader(const SQLiteStatement& statement);

    // The 0-based index of the named column. Throws SQLiteError when no column, or more than one, has the name.
    int column(std::string_view name) const;
    bool has(std::string_view name) const;

    bool isNull(std::string_view name) const { return m_statement->isNull(column(name)); }
    std::string string(std::string_view name) const { return m_statement->string(column(name)); }
    std::optional<std::string> text(std::string_view name) const { return m_statement->text(column(name)); }
    std::int64_t int64(std::string_view name) const { return m_statement->int64(column(name)); }
    std::optional<std::int64_t> optionalInt64(std::string_view name) const
    {
        return m_statement->optionalInt64(column(name));
    }
    double doubleValue(std::string_view name) const { return m_statement->doubleValue(column(name)); }
    std::optional<double> optionalDouble(std::string_view name) const
    {
        return m_statement->optionalDouble(column(name));
    }
    bool boolean(std::string_view name) const { return m_statement->boolean(column(name)); }
    std::optional<bool> optionalBool(std::string_view name) const { return m_statement->optionalBool(column(name)); }
    std::optional<std::string> url(std::string_view name) const { return m_statement->url(column(name)); }
    std::optional<Timestamp> date(std::string_view name) const { return m_statement->date(column(name)); }
    std::optional<Blob> data(std::string_view name) const { return m_statement->data(column(name)); }
    // A typed identifier from a text column; none when NULL.
    template <typename ID> std::optional<ID> optionalID(std::string_view name) const
    {
        auto value = text(name);
        return value ? std::optional<ID>(ID(std::move(*value))) : std::nullopt;
    }

    const SQLiteStatement& statement() const { return *m_statement; }
    // Follows the statement to its next row; the names stay those read at construction.
    void point(const SQLiteStatement& statement) { m_statement = &statement; }

private:
    const SQLiteStatement* m_statement;
    std::vector<std::string> m_names;
    std::vector<bool> m_repeated;
    mutable std::size_t m_cursor = 0;
};

// A row map for SQLiteDatabase::query and queryOne that reads by name: `map` takes a const SQLiteRowReader&,
// built at the first row of each statement.
template <typename Map> auto byColumnName(Map map)
{
    return [map = std::move(map), reader = std::optional<SQLiteRowReader>()](SQLiteStatement& statement) mutable {
        if (!reader || reader->statement().handle() != statement.handle()) {
            reader.emplace(statement);
        } else {
            reader->point(statement);
        }
        return map(std::as_const(*reader));
    };
}

} // namespace tessavane
