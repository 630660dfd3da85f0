#pragma once

#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3_stmt;

namespace tessavane {

// The prepared statements of one connection, kept by their SQL text so a repeated query is not prepared again. A
// statement is lent to one holder at a time and comes back reset with its parameters cleared; the least recently
// used idle ones are finalized beyond the capacity.
class SQLiteStatementCache {
public:
    struct Lookup {
        // The idle statement for the text, now lent out; null when there is none.
        sqlite3_stmt* handle = nullptr;
        // False while the text's statement is lent out: a second holder gets a statement of its own.
        bool mayKeep = true;
    };

    explicit SQLiteStatementCache(std::size_t capacity);
    ~SQLiteStatementCache();
    SQLiteStatementCache(const SQLiteStatementCache&) = delete;
    SQLiteStatementCache& operator=(const SQLiteStatementCache&) = delete;

    Lookup acquire(std::string_view sql);
    // Keeps a statement just prepared for `sql` (after a lookup that allowed it), lent out to its preparer.
    void keep(std::string_view sql, sqlite3_stmt* handle);
    // Takes a lent statement back; one the cache no longer holds (cleared meanwhile) is finalized.
    void release(sqlite3_stmt* handle);
    // Finalizes the idle statements and forgets the lent ones, which are finalized when they come back.
    void clear();
    std::size_t size() const;

private:
    struct Entry {
        std::string sql;
        sqlite3_stmt* handle;
        bool lent;
    };
    using Entries = std::list<Entry>;

    void trim();
    void forget(Entries::iterator entry);

    const std::size_t m_capacity;
    mutable std::mutex m_mutex;
    // Most recently used first.
    Entries m_entries;
    std::unordered_map<std::string_view, Entries::iterator> m_bySQL;
    std::unordered_map<sqlite3_stmt*, Entries::iterator> m_byHandle;
};

} // namespace tessavane
