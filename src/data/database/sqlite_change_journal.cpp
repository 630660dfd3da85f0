/*
 * Collects changed keys through three SQLite hooks and answers which keys changed after a given
 * commit count. The preupdate hook adds keys to a pending list, the commit hook moves that list
 * into the history under a new commit number, and the rollback hook drops it. When the keys of a
 * commit can't be told, only its number is kept, and questions reaching back before it get no
 * answer. All state sits behind one mutex that is not recursive. Tables are watched after attach,
 * which clears the watch list.
 */
#include "data/database/sqlite_change_journal.h"

#include <cstring>
#include <sqlite3.h>
#include <string_view>

namespace tessavane {

SQLiteChangeJournal::~SQLiteChangeJournal()
{
    // The hooks hold a raw pointer to this object, so they must be gone before it is; the
    // connection must still be open here.
    detach();
}

void SQLiteChangeJournal::attach(sqlite3* connection)
{
    // Before the lock is taken, because detach locks the same mutex.
    detach();
    std::lock_guard lock(m_mutex);
    m_connection = connection;
    m_watched.clear();
    m_pending.clear();
    m_pendingUnknown = false;
    m_changes.clear();
    m_commits = 0;
    m_forgottenThrough = 0;
    m_lastUnknownCommit = 0;
    // The preupdate hook sees every row a statement changes, those of foreign-key actions and REPLACE conflicts
    // included, and while it is set SQLite never empties a table without visiting its rows.
    sqlite3_preupdate_hook(connection, &SQLiteChangeJournal::preUpdate, this);
    sqlite3_commit_hook(connection, &SQLiteChangeJournal::committing, this);
    sqlite3_rollback_hook(connection, &SQLiteChangeJournal::rolledBack, this);
}

void SQLiteChangeJournal::detach()
{
    std::lock_guard lock(m_mutex);
    if (!m_connection) {
        return;
    }
    sqlite3_preupdate_hook(m_connection, nullptr, nullptr);
    sqlite3_commit_hook(m_connection, nullptr, nullptr);
    sqlite3_rollback_hook(m_connection, nullptr, nullptr);
    // The counts and recorded keys stay readable until the next attach.
    m_connection = nullptr;
}

void SQLiteChangeJournal::watch(const std::string& table, const std::optional<std::string>& keyName,
                                std::optional<int> keyColumn, int columnCount)
{
    std::lock_guard lock(m_mutex);
    for (auto& watched : m_watched) {
        // Updated in place: pending and recorded changes refer to entries by index, so entries are
        // never moved or removed while a connection is attached.
        if (watched.table == table) {
            watched.keyName = keyName;
            watched.keyColumn = keyColumn;
            watched.columnCount = columnCount;
            return;
        }
    }
    // The changes of an open transaction made before the watch began are not recorded: no answer covers its commit.
    const bool inTransaction = m_connection && sqlite3_get_autocommit(m_connection) == 0;
    // With 4 commits counted and a transaction open, the watch starts at 5: changedSince(4) has no
    // answer, changedSince(5) has one.
    m_watched.push_back({table, keyName, keyColumn, columnCount, m_commits + (inTransaction ? 1 : 0)});
}

bool SQLiteChangeJournal::isWatching(const std::string& table, const std::optional<std::string>& keyName) const
{
    std::lock_guard lock(m_mutex);
    for (const auto& watched : m_watched) {
        if (watched.table == table && watched.keyName == keyName) {
            return true;
        }
    }
    return false;
}

std::uint64_t SQLiteChangeJournal::commits() const
{
    std::lock_guard lock(m_mutex);
    return m_commits;
}

std::optional<SQLiteChangeJournal::ChangedKeys> SQLiteChangeJournal::changedSince(std::uint64_t since) const
{
    std::lock_guard lock(m_mutex);
    // Each bound is the last commit that can't be covered, so asking from exactly that commit
    // still works: with 7 forgotten, since 7 needs only commit 8 onward, while since 6 is refused.
    if (since > m_commits || since < m_forgottenThrough || m_lastUnknownCommit > since) {
        return std::nullopt;
    }
    for (const auto& watched : m_watched) {
        if (watched.since > since) {
            return std::nullopt;
        }
    }
    ChangedKeys keys;
    // Changes lie in commit order, so the walk from the newest can stop at the first one that is
    // too old.
    for (auto change = m_changes.rbegin(); change != m_changes.rend() && change->commit > since; ++change) {
        keys[m_watched[change->watched].table].insert(change->key);
    }
    return keys;
}

void SQLiteChangeJournal::preUpdate(void* context, sqlite3* connection, int operation, const char* database,
                                    const char* table, long long, long long)
{
    // Tables of the same name in the temporary or an attached database are not the watched ones.
    if (database && std::strcmp(database, "main") == 0) {
        static_cast<SQLiteChangeJournal*>(context)->record(connection, operation, table);
    }
}

int SQLiteChangeJournal::committing(void* context)
{
    static_cast<SQLiteChangeJournal*>(context)->commit();
    // Any other value would make SQLite turn the commit into a rollback.
    return 0;
}

void SQLiteChangeJournal::rolledBack(void* context)
{
    static_cast<SQLiteChangeJournal*>(context)->rollBack();
}

void SQLiteChangeJournal::record(sqlite3* connection, int operation, const char* table)
{
    std::lock_guard lock(m_mutex);
    for (std::size_t index = 0; index < m_watched.size(); ++index) {
        const auto& watched = m_watched[index];
        if (watched.table != table) {
            continue;
        }
        if (m_pendingUnknown) {
            return;
        }
        // A different column count means the table was altered since the watch, so the stored
        // position may now name another column.
        if (!watched.keyColumn || sqlite3_preupdate_count(connection) != watched.columnCount) {
            m_pendingUnknown = true;
            m_pending.clear();
            return;
        }
        sqlite3_value* value = nullptr;
        // An insert has no old row and a delete no new one. An update has both: changing a key
        // from A to B records A and B.
        if (operation != SQLITE_INSERT && sqlite3_preupdate_old(connection, *watched.keyColumn, &value) == SQLITE_OK &&
            value) {
            recordKey(index, value);
        }
        value = nullptr;
        if (operation != SQLITE_DELETE && sqlite3_preupdate_new(connection, *watched.keyColumn, &value) == SQLITE_OK &&
            value) {
            recordKey(index, value);
        }
        return;
    }
}

// Called from record with the mutex already held, so it must not lock.
void SQLiteChangeJournal::recordKey(std::size_t watched, sqlite3_value* value)
{
    // The text is fetched before the byte count, which then measures that converted text. An SQL
    // NULL key gives no text and is not recorded.
    const auto* key = sqlite3_value_text(value);
    if (!key || m_pendingUnknown) {
        return;
    }
    // By its length: a key holding a NUL is not another key's.
    const std::string_view text(reinterpret_cast<const char*>(key),
                                static_cast<std::size_t>(sqlite3_value_bytes(value)));
    // Catches the common update that keeps its key. Only the latest entry is compared; other
    // repeats take up room in the list and merge in the set changedSince builds.
    if (!m_pending.empty() && m_pending.back().first == watched && m_pending.back().second == text) {
        return;
    }
    if (m_pending.size() >= keptKeys) {
        // More than the journal keeps: the commit's keys are unknown.
        m_pendingUnknown = true;
        m_pending.clear();
        return;
    }
    m_pending.emplace_back(watched, text);
}

void SQLiteChangeJournal::commit()
{
    std::lock_guard lock(m_mutex);
    // A commit that wrote only temporary tables leaves the file, and its data version, as it was.
    if (!m_connection || sqlite3_txn_state(m_connection, "main") != SQLITE_TXN_WRITE) {
        m_pending.clear();
        m_pendingUnknown = false;
        return;
    }
    ++m_commits;
    // The commit still gets its number, so questions from before it are refused and those from it
    // onward can be answered.
    if (m_pendingUnknown) {
        m_lastUnknownCommit = m_commits;
    }
    for (auto& [watched, key] : m_pending) {
        m_changes.push_back({m_commits, watched, std::move(key)});
    }
    m_pending.clear();
    m_pendingUnknown = false;
    while (m_changes.size() > keptKeys) {
        // Losing one key makes its whole commit unanswerable. Two commits of 30,000 keys each
        // exceed the limit by 10,000: the first commit loses that many, and only questions from
        // commit 1 onward keep an answer.
        m_forgottenThrough = m_changes.front().commit;
        m_changes.pop_front();
    }
}

void SQLiteChangeJournal::rollBack()
{
    std::lock_guard lock(m_mutex);
    // Commit numbers and recorded changes stay, since nothing reached the file.
    m_pending.clear();
    m_pendingUnknown = false;
}

} // namespace tessavane
