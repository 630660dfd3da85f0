#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_value;

namespace tessavane {

// Which keys of the watched tables the commits of one connection changed: each changed row's key column, as it
// held before the change and after it. A value made from the file's content at one commit can then be brought up to
// date by remaking what those keys describe instead of all of it. Rolled-back work is forgotten; work a savepoint
// rolled back is kept, which only names keys that did not change. Used through SQLiteDatabase, which installs it
// on every connection it opens for writing, and only under that connection's lock.
class SQLiteChangeJournal {
public:
    // Keys kept across the commits; older commits are forgotten, and a question reaching back to them has no answer.
    static constexpr std::size_t keptKeys = 50'000;

    using ChangedKeys = std::unordered_map<std::string, std::unordered_set<std::string>>;

    SQLiteChangeJournal() = default;
    ~SQLiteChangeJournal();
    SQLiteChangeJournal(const SQLiteChangeJournal&) = delete;
    SQLiteChangeJournal& operator=(const SQLiteChangeJournal&) = delete;

    // Starts recording the connection's changes; what it recorded for an earlier connection is forgotten.
    void attach(sqlite3* connection);
    // Stops before the connection closes.
    void detach();

    // From the next change on, records the table's rows by `keyName`, the column at `keyColumn` of `columnCount`
    // (none: any change to the table leaves every key unknown). Watching again updates the column's place.
    void watch(const std::string& table, const std::optional<std::string>& keyName, std::optional<int> keyColumn,
               int columnCount);
    // True once the table is watched by that key's name.
    bool isWatching(const std::string& table, const std::optional<std::string>& keyName) const;

    // Commits of the attached connection that wrote to its main file.
    std::uint64_t commits() const;
    // The keys by table changed by the commits after the first `since`; none when the journal cannot tell: a table
    // was watched only after them, a table watched without a key changed, or their keys were forgotten.
    std::optional<ChangedKeys> changedSince(std::uint64_t since) const;

private:
    struct Watched {
        std::string table;
        std::optional<std::string> keyName;
        std::optional<int> keyColumn;
        int columnCount = 0;
        std::uint64_t since = 0;
    };
    struct Change {
        std::uint64_t commit = 0;
        std::size_t watched = 0;
        std::string key;
    };

    static void preUpdate(void* context, sqlite3* connection, int operation, const char* database, const char* table,
                          long long oldRowid, long long newRowid);
    static int committing(void* context);
    static void rolledBack(void* context);

    void record(sqlite3* connection, int operation, const char* table);
    void recordKey(std::size_t watched, sqlite3_value* value);
    void commit();
    void rollBack();

    mutable std::mutex m_mutex;
    sqlite3* m_connection = nullptr;
    std::vector<Watched> m_watched;
    std::vector<std::pair<std::size_t, std::string>> m_pending;
    bool m_pendingUnknown = false;
    std::deque<Change> m_changes;
    std::uint64_t m_commits = 0;
    // Commits up to these are beyond what the journal can answer for.
    std::uint64_t m_forgottenThrough = 0;
    std::uint64_t m_lastUnknownCommit = 0;
};

} // namespace tessavane
