#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace tessavane {

class SQLiteStatement;

// Texts bound as one statement parameter and tested row by row: write SQLiteTextSet::contains("column") in the
// statement and bind the set at the parameter it takes. Unlike an IN list, which SQLite makes into a temporary
// index each time the statement runs, nothing is built per run, so a walk of an index that stops after a page
// tests only the rows it reads against a long list. A text is listed with every byte, NULs included, as
// SQLiteStatement::bind binds it.
class SQLiteTextSet {
public:
    template <typename Range> explicit SQLiteTextSet(const Range& values)
    {
        m_ends.reserve(std::size(values));
        for (const auto& value : values) {
            add(value);
        }
        index();
    }

    // `tessavane_text_set_has(?, <column>)`: 1 when the column's text is in the bound set, 0 otherwise (a NULL
    // column or a parameter that is no set included).
    static std::string contains(std::string_view column);
    // Adds the SQL function to a connection; SQLite's result code.
    static int install(sqlite3* connection);

    static void bind(SQLiteStatement& statement, const std::shared_ptr<const SQLiteTextSet>& set, int index);

    bool has(std::string_view text) const;

private:
    template <typename Value> void add(const Value& value)
    {
        if constexpr (requires { value.rawValue(); }) {
            addText(std::string_view(value.rawValue()));
        } else {
            addText(std::string_view(value));
        }
    }
    void addText(std::string_view text);
    std::string_view text(std::size_t place) const;
    void index();

    // Every text one after another, each ending at its entry of m_ends; an open-addressed table of places in
    // them (0 empty, else place + 1): a few allocations whatever the number of texts, which a page's statement
    // makes and lets go every time.
    std::string m_texts;
    std::vector<std::size_t> m_ends;
    std::vector<std::size_t> m_slots;
};

} // namespace tessavane
