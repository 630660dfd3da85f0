#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace tessavane {

// The values of an IN list as one JSON array parameter, so one statement takes any number of them whatever
// SQLite's parameter limit, and ORDER BY, LIMIT and aggregates see the whole list at once. Write
// `column IN ` + SQLiteInList::sql in the statement and bind the list (StatementBinder or bind(list.json(), n)).
// Text keeps its bytes as they are; one holding a NUL, which SQLite's JSON reads back cut there, throws SQLiteError
// (operation "bind") when added. An element may also be a row of values, read in SQL as `value ->> 0`, `value ->> 1`...
class SQLiteInList {
public:
    static constexpr std::string_view sql = "(SELECT value FROM json_each(?))";

    SQLiteInList() = default;
    template <typename Range> explicit SQLiteInList(const Range& values)
    {
        for (const auto& value : values) {
            add(value);
        }
    }

    // Text, an integer or a typed identifier; an absent optional is JSON null.
    template <typename Value> void add(const Value& value)
    {
        separate();
        append(value);
    }
    // One element holding the values as an array; an absent optional is JSON null.
    template <typename... Values> void addRow(const Values&... values)
    {
        separate();
        m_elements += '[';
        bool first = true;
        ((m_elements += first ? "" : ",", first = false, append(values)), ...);
        m_elements += ']';
    }

    bool empty() const { return m_count == 0; }
    std::size_t size() const { return m_count; }
    // The JSON array text bound to the statement's parameter.
    std::string json() const { return "[" + m_elements + "]"; }

private:
    void separate();
    void appendText(std::string_view text);
    void appendNumber(std::int64_t number);
    template <typename Value> void append(const Value& value)
    {
        if constexpr (requires {
                          value.has_value();
                          *value;
                      }) {
            if (value) {
                append(*value);
            } else {
                m_elements += "null";
            }
        } else if constexpr (requires {
                                 {
                                     value.rawValue()
                                     } -> std::convertible_to<std::string_view>;
                             }) {
            appendText(value.rawValue());
        } else if constexpr (std::is_integral_v<Value> && !std::is_same_v<Value, bool>) {
            appendNumber(static_cast<std::int64_t>(value));
        } else {
            appendText(std::string_view(value));
        }
    }

    std::string m_elements;
    std::size_t m_count = 0;
};

} // namespace tessavane
