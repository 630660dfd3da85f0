#pragma once

#include "data/database/sqlite_database.h"
#include "data/database/sqlite_in_list.h"
#include "data/database/sqlite_statement.h"

#include <concepts>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace tessavane {

namespace StatementValuesDetail {
template <typename Value> struct IsOptional : std::false_type {
};
template <typename Value> struct IsOptional<std::optional<Value>> : std::true_type {
};
} // namespace StatementValuesDetail

// Binds values to consecutive parameters, numbering them itself. Besides every type SQLiteStatement::bind takes,
// a typed identifier binds its raw text, std::nullopt and an absent optional bind NULL, and an SQLiteInList binds
// its one JSON parameter.
class StatementBinder {
public:
    explicit StatementBinder(SQLiteStatement& statement, int first = 1)
        : m_statement(statement)
        , m_next(first)
    {
    }

    template <typename... Values> StatementBinder& operator()(const Values&... values)
    {
        (bindOne(values), ...);
        return *this;
    }

    // Every value of a range, in order.
    template <typename Range> StatementBinder& each(const Range& values)
    {
        for (const auto& value : values) {
            bindOne(value);
        }
        return *this;
    }

    // The parameter the next value goes to.
    int next() const { return m_next; }

private:
    template <typename Value> void bindOne(const Value& value)
    {
        if constexpr (std::is_same_v<Value, std::nullopt_t>) {
            m_statement.bindNull(m_next++);
        } else if constexpr (StatementValuesDetail::IsOptional<Value>::value) {
            if (value) {
                bindOne(*value);
            } else {
                m_statement.bindNull(m_next++);
            }
        } else if constexpr (std::is_same_v<Value, SQLiteInList>) {
            m_statement.bind(value.json(), m_next++);
        } else if constexpr (requires {
                                 {
                                     value.rawValue()
                                     } -> std::convertible_to<std::string_view>;
                             }) {
            m_statement.bind(std::string_view(value.rawValue()), m_next++);
        } else if constexpr (std::is_same_v<Value, bool>) {
            m_statement.bind(value, m_next++);
        } else if constexpr (std::is_integral_v<Value>) {
            m_statement.bind(static_cast<std::int64_t>(value), m_next++);
        } else if constexpr (std::is_floating_point_v<Value>) {
            m_statement.bind(static_cast<double>(value), m_next++);
        } else if constexpr (std::is_same_v<Value, Blob> || std::is_same_v<Value, const char*> ||
                             std::is_same_v<Value, char*>) {
            m_statement.bind(value, m_next++);
        } else {
            static_assert(std::is_convertible_v<const Value&, std::string_view>, "no SQLite binding for this type");
            m_statement.bind(std::string_view(value), m_next++);
        }
    }

    SQLiteStatement& m_statement;
    int m_next;
};

// Binds the values to parameters 1, 2, 3... in order.
template <typename... Values> void bindAll(SQLiteStatement& statement, const Values&... values)
{
    StatementBinder binder(statement);
    binder(values...);
}

// A binder for SQLiteDatabase::query, run and scalarInt that binds copies of the values to parameters 1, 2, 3...
// A string_view or C string still refers to the caller's text, which must outlive the call.
template <typename... Values> SQLiteBinder bindValues(Values... values)
{
    return [... values = std::move(values)](SQLiteStatement& statement) { bindAll(statement, values...); };
}

} // namespace tessavane
