#include "data/database/sqlite_text_set.h"

#include "data/database/sqlite_statement.h"

#include <sqlite3.h>

namespace tessavane {

namespace {

constexpr const char* functionName = "tessavane_text_set_has";
// SQLite hands a bound pointer only to a caller that names its type, so no other parameter can pass for a set.
constexpr const char* pointerType = "tessavane-text-set";

void textSetHas(sqlite3_context* context, int, sqlite3_value** arguments)
{
    const auto* held =
        static_cast<const std::shared_ptr<const SQLiteTextSet>*>(sqlite3_value_pointer(arguments[0], pointerType));
    const auto* text = sqlite3_value_text(arguments[1]);
    if (!held || !*held || !text) {
        sqlite3_result_int(context, 0);
        return;
    }
    const std::string_view value(reinterpret_cast<const char*>(text),
                                 static_cast<std::size_t>(sqlite3_value_bytes(arguments[1])));
    sqlite3_result_int(context, (*held)->has(value) ? 1 : 0);
}

} // namespace

std::string SQLiteTextSet::contains(std::string_view column)
{
    return std::string(functionName) + "(?, " + std::string(column) + ")";
}

int SQLiteTextSet::install(sqlite3* connection)
{
    // Direct only: no schema object (view, trigger, index) of a file can call it.
    return sqlite3_create_function_v2(connection, functionName, 2, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, textSetHas,
                                      nullptr, nullptr, nullptr);
}

void SQLiteTextSet::bind(SQLiteStatement& statement, const std::shared_ptr<const SQLiteTextSet>& set, int index)
{
    // The statement holds its own share of the set until the parameter is bound again or the statement ends, so a
    // cached statement never points at a set already gone.
    statement.bindPointer(
        new std::shared_ptr<const SQLiteTextSet>(set), pointerType,
        [](void* pointer) { delete static_cast<std::shared_ptr<const SQLiteTextSet>*>(pointer); }, index);
}

bool SQLiteTextSet::has(std::string_view wanted) const
{
    if (m_slots.empty()) {
        return false;
    }
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = std::hash<std::string_view>{}(wanted)&mask; m_slots[slot] != 0; slot = (slot + 1) & mask) {
        if (text(m_slots[slot] - 1) == wanted) {
            return true;
        }
    }
    return false;
}

void SQLiteTextSet::addText(std::string_view text)
{
    m_texts += text;
    m_ends.push_back(m_texts.size());
}

std::string_view SQLiteTextSet::text(std::size_t place) const
{
    const std::size_t begin = place == 0 ? 0 : m_ends[place - 1];
    return std::string_view(m_texts).substr(begin, m_ends[place] - begin);
}

void SQLiteTextSet::index()
{
    // At most half full, so a probe ends after a slot or two.
    std::size_t capacity = 4;
    while (capacity < 2 * m_ends.size()) {
        capacity *= 2;
    }
    m_slots.assign(capacity, 0);
    const std::size_t mask = capacity - 1;
    for (std::size_t place = 0; place < m_ends.size(); ++place) {
        const auto value = text(place);
        std::size_t slot = std::hash<std::string_view>{}(value)&mask;
        while (m_slots[slot] != 0 && text(m_slots[slot] - 1) != value) {
            slot = (slot + 1) & mask;
        }
        m_slots[slot] = place + 1;
    }
}

} // namespace tessavane
