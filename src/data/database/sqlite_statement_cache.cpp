/*
 * Lends prepared statements by SQL text and takes them back for reuse. A lookup that finds nothing
 * but allows keeping lets the caller prepare a statement and add it, already lent; its release
 * makes it idle again. The list holds the entries in order of use and two maps point into it, so
 * all three change together under the mutex.
 */
#include "data/database/sqlite_statement_cache.h"

#include <sqlite3.h>

namespace tessavane {

SQLiteStatementCache::SQLiteStatementCache(std::size_t capacity)
    : m_capacity(capacity)
{
}

SQLiteStatementCache::~SQLiteStatementCache()
{
    clear();
}

SQLiteStatementCache::Lookup SQLiteStatementCache::acquire(std::string_view sql)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_bySQL.find(sql);
    if (found == m_bySQL.end()) {
        return {};
    }
    const auto entry = found->second;
    if (entry->lent) {
        return {.handle = nullptr, .mayKeep = false};
    }
    entry->lent = true;
    // Splicing moves the node itself, so the iterators and text views held by the maps stay valid.
    m_entries.splice(m_entries.begin(), m_entries, entry);
    return {.handle = entry->handle, .mayKeep = true};
}

void SQLiteStatementCache::keep(std::string_view sql, sqlite3_stmt* handle)
{
    std::lock_guard lock(m_mutex);
    m_entries.push_front(Entry{std::string(sql), handle, true});
    const auto entry = m_entries.begin();
    // The key views the entry's own string, because the caller's text may be gone after this call.
    m_bySQL.emplace(entry->sql, entry);
    m_byHandle.emplace(handle, entry);
    trim();
}

void SQLiteStatementCache::release(sqlite3_stmt* handle)
{
    std::unique_lock lock(m_mutex);
    const auto found = m_byHandle.find(handle);
    if (found == m_byHandle.end()) {
        lock.unlock();
        sqlite3_finalize(handle);
        return;
    }
    // A failed step's error was reported when it happened; reset only repeats it.
    sqlite3_reset(handle);
    // A reset leaves bindings in place, so without this the next holder would start with the
    // previous one's values.
    sqlite3_clear_bindings(handle);
    found->second->lent = false;
    trim();
}

void SQLiteStatementCache::clear()
{
    std::lock_guard lock(m_mutex);
    for (const auto& entry : m_entries) {
        if (!entry.lent) {
            sqlite3_finalize(entry.handle);
        }
    }
    m_bySQL.clear();
    m_byHandle.clear();
    m_entries.clear();
}

std::size_t SQLiteStatementCache::size() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

void SQLiteStatementCache::trim()
{
    // Lent statements stay until they come back, so the cache may briefly hold more than its capacity.
    auto entry = m_entries.end();
    while (m_entries.size() > m_capacity && entry != m_entries.begin()) {
        --entry;
        if (entry->lent) {
            continue;
        }
        sqlite3_finalize(entry->handle);
        // Steps off the node before it is erased. With capacity 2 and entries A, B, C, D, where D
        // is lent, the walk skips D, drops C, then B, and stops.
        const auto evicted = entry++;
        forget(evicted);
    }
}

void SQLiteStatementCache::forget(Entries::iterator entry)
{
    // The text key is looked up through the entry's string, so the node is erased last.
    m_bySQL.erase(std::string_view(entry->sql));
    m_byHandle.erase(entry->handle);
    m_entries.erase(entry);
}

} // namespace tessavane
