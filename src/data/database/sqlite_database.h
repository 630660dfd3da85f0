#pragma once

#include "data/database/sqlite_change_journal.h"
#include "data/database/sqlite_error.h"
#include "data/database/sqlite_statement.h"
#include "data/database/sqlite_statement_cache.h"
#include "foundation/logging/app_logger.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

struct sqlite3;

namespace tessavane {
class SQLiteCommittedReaders;
class SQLiteStepBudget;
class SQLiteWALCheckpointer;
} // namespace tessavane

namespace tessavane {

using SQLiteBinder = std::function<void(SQLiteStatement&)>;

// Owns one SQLite connection and runs one caller at a time: statements, transactions and the schema installer.
// The queries of each area live in that area's store (data/stores/<area>/), which works over this connection.
class SQLiteDatabase {
public:
    explicit SQLiteDatabase(std::filesystem::path path);
    ~SQLiteDatabase();
    SQLiteDatabase(const SQLiteDatabase&) = delete;
    SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

    // Both opens throw, leaving the instance closed, when a setting of the connection does not take (a file that
    // is not a database, a folder the write-ahead log cannot go in): no statement runs without them.
    void open();
    // Immutable read-only connection for files nothing else writes while they are read.
    void openReadOnly();
    // A second connection to this file that reads what this one has committed, for reads run beside it on other
    // threads. None when there is no file to share, the file is untrusted, or this connection holds uncommitted
    // work the reader would not see. The reader is read-only but may hold temporary tables. While the caller holds
    // this connection's exclusive access nothing in the process writes, so both read one state of the file.
    std::unique_ptr<SQLiteDatabase> openCommittedReader();
    // Ends the readers openCommittedReader made that are still open, for a caller about to move the file away: each
    // refuses every statement from now on (AppError::database("reader-ended")), a running one is interrupted, and
    // one idle between its reads is closed at once. Waits up to `patience` for those reading to be let go; whether
    // none is left open. The caller holds this connection's exclusive access, so no new reader opens meanwhile.
    bool endCommittedReaders(std::chrono::milliseconds patience);
    // A private database of this connection's own in a temporary file SQLite deletes when it closes (the path is not
    // used), for rows too many to hold in memory: its page cache is `cacheKiB` and its sorts spill to files. Requires
    // a closed instance.
    void openScratch(std::int64_t cacheKiB);
    // Closes with sqlite3_close_v2: with statements still alive the connection closes when the last is finalized.
    void close();
    // Gives back what the connection holds only to be quick: the unused pages of its cache, and the resident pages
    // of its file mapping (the mapping is made again, empty, and fills as it is read). Nothing when closed.
    void releaseMemory();
    // For a file we did not create (download, snapshot, backup): defensive mode and no trusted schema, both
    // verified before any statement reads the file; then the read-write setup of open(). Never creates the file.
    // Throws, leaving the instance closed, when either setting does not take; requires a closed instance. Every
    // operation on the connection is bounded by a SQLiteStepBudget (SQLiteStepBudget::copyOperationSteps: the
    // connection copies the user's rows into the file): one that runs past it fails as damaged.
    void openUntrusted();
    // The same two settings on an immutable read-only connection: for checking a file we did not create without
    // writing to it (its journal mode and bytes stay as they were), each operation within
    // SQLiteStepBudget::operationSteps. Requires a closed instance.
    void openUntrustedReadOnly();
    // The same two settings on a read-only connection that shares the file with a writer (not immutable): a read
    // transaction it holds sees the file as committed when it began, whatever the writer commits meanwhile. Requires a
    // closed instance.
    void openUntrustedSharedReadOnly();
    // Test seam: the steps each operation may take on the connections this instance opens untrusted from now on,
    // read-only or not.
    void setUntrustedStepBudget(std::int64_t steps);
    // For a file being staged, whose changes nobody asks about (changedKeysSince then has no answer): connections
    // opened from now on keep no change journal, whose hook would also make SQLite empty a whole table row by row.
    void stopRecordingChangedKeys();

    std::int64_t currentSQLOperationCount() const;
    void resetSQLOperationCount();

    void execute(std::string_view sql);
    // A statement for the text, reset with no parameters bound. Statements are kept by their text and reused; one
    // whose text is still held elsewhere (a nested query) is prepared afresh and finalized when dropped.
    SQLiteStatement prepare(std::string_view sql);

    template <typename Map>
    auto query(std::string_view sql, const SQLiteBinder& bind, Map&& map)
        -> std::vector<std::invoke_result_t<Map&, SQLiteStatement&>>;
    template <typename Map>
    auto queryOne(std::string_view sql, const SQLiteBinder& bind, Map&& map)
        -> std::optional<std::invoke_result_t<Map&, SQLiteStatement&>>;
    void run(std::string_view sql, const SQLiteBinder& bind = {});
    std::int64_t scalarInt(std::string_view sql, const SQLiteBinder& bind = {});

    // Runs the body in one write transaction. A nested call runs in a savepoint: its failure rolls back only its
    // own work, and the outer body may catch it and go on.
    template <typename Body> auto transaction(Body&& body) -> std::invoke_result_t<Body&>;
    // Runs the body in the open transaction when there is one, else in a transaction of its own. For a batch of many
    // writes: a savepoint held across them would have each statement under it walk SQLite's in-memory savepoint
    // journal, which grows with every page the batch writes. Inside an open transaction a failure is rolled back by
    // that transaction's owner.
    template <typename Body> auto joiningTransaction(Body&& body) -> std::invoke_result_t<Body&>;

    std::int64_t schemaVersion();
    void setSchemaVersion(std::int64_t version);
    const std::filesystem::path& filePath() const { return m_path; }
    bool isConnectionOpen() const;
    // A full checkpoint; throws AppError::database("checkpoint-busy") when it could not copy every page.
    void checkpointWAL();
    // On an untrusted connection (never mapped) the page cache is first set to `untrustedCacheKiB`, so that the pages
    // the check revisits are read once.
    std::string integrityCheck(std::int64_t untrustedCacheKiB = defaultUntrustedCheckCacheKiB);
    static constexpr std::int64_t defaultUntrustedCheckCacheKiB = 131072;
    std::int64_t foreignKeyViolationCount();
    // Replaces the file by a copy of `source` (copied beside it, then renamed over it) and reopens. The copy must
    // open untrusted, pass quick_check and carry an installed schema; otherwise the live file stays and the
    // connection is reopened on it, whatever step failed.
    void replaceFile(const std::filesystem::path& source);

    // Changes whenever the file's content may have: a commit on this connection or, as of this connection's last
    // read, on another one; a reopen. Rows of the connection's temporary tables do not count. None inside a
    // transaction, whose work may yet be rolled back.
    struct ContentStamp {
        std::uint64_t connection = 0;
        std::uint32_t dataVersion = 0;

        friend bool operator==(const ContentStamp&, const ContentStamp&) = default;
    };
    std::optional<ContentStamp> contentStamp();

    // Where the content stands for a value made from it that may later be brought up to date from what changed
    // since (changedKeysSince). None inside a transaction.
    struct ChangeMark {
        ContentStamp stamp;
        std::uint64_t commits = 0;

        friend bool operator==(const ChangeMark&, const ChangeMark&) = default;
    };
    std::optional<ChangeMark> changeMark();
    // From now on, this connection's commits record the values the changed rows of `table` held and hold in
    // `keyColumn`; without one, any change to the table leaves what changed unknown. Watching again by the same
    // column reads nothing: a column moved by a later change of the table's shape leaves its changes unknown.
    void watchChanges(const std::string& table, const std::optional<std::string>& keyColumn);
    // The keys of watched tables changed between the mark and now, by table (a table without a change is absent).
    // None when it cannot be told: another connection wrote, the file was reopened, a table was watched only after
    // the mark or without a key column and changed, or too much changed to be kept (SQLiteChangeJournal).
    std::optional<SQLiteChangeJournal::ChangedKeys> changedKeysSince(const ChangeMark& mark);

    // Holds the connection for a sequence of calls that must not interleave with other callers.
    std::unique_lock<std::recursive_mutex> exclusiveAccess() const { return std::unique_lock(m_mutex); }
    std::int64_t transactionDepth() const;
    // Rows changed by the most recent INSERT, UPDATE or DELETE on this connection.
    std::int64_t lastChangeCount() const;

    // ---- Schema installer (sqlite_database_schema.cpp) ----
    // The caller repairs derived tables afterwards (CatalogStore::repairEmptyCardsSearchIndexIfPresent).
    // Installs, updates, adopts or refuses the open file; throws AppError::database for a refused version.
    void ensureSchema(std::string_view applicationVersion);
    void recordMigration(std::int64_t version, std::string_view name, std::string_view applicationVersion);
    bool isInstalledProductionCatalog(std::int64_t userVersion);
    // True when ensureSchema would adopt the open file as it is: the baseline version or an installed production
    // catalog. An empty file (version 0) is not one.
    bool hasAcceptedInstalledSchema();
    void acceptInstalledProductionCatalog(std::string_view applicationVersion);

private:
    friend class SQLiteCommittedReaders;

    void requireConnection() const;
    // The file a committed reader would open: one on disk, with no step budget and no transaction open on this
    // connection; under its lock.
    std::optional<std::filesystem::path> committedReaderFile() const;
    // For SQLiteCommittedReaders, on a reader: from now on every statement is refused and the running one stops.
    void refuseFurtherStatements();
    // Closes the reader when no statement of it is alive (a statement holds its connection's lock); whether it did.
    bool closeIfIdle();
    void configureReadWriteConnection();
    void configureReadOnlyConnection();
    void openReaderConnection();
    // Opens `target` with `flags` on a closed instance and adopts it as untrusted; `failure` names a refused open.
    void openUntrustedAt(const char* target, int flags, const char* failure, std::int64_t operationSteps,
                         const std::function<void()>& configure);
    void adoptUntrusted(sqlite3* handle, std::int64_t operationSteps, const std::function<void()>& configure);
    void closeHandle();
    void adoptHandle(sqlite3* handle);
    void beginTransactionLevel();
    void commitTransactionLevel();
    void rollbackTransactionLevel();

    mutable std::recursive_mutex m_mutex;
    std::filesystem::path m_path;
    sqlite3* m_connection = nullptr;
    std::shared_ptr<SQLiteStatementCache> m_statements;
    // Attached to every connection opened for writing, unless stopRecordingChangedKeys was called.
    SQLiteChangeJournal m_journal;
    bool m_recordsChangedKeys = true;
    std::unique_ptr<SQLiteWALCheckpointer> m_checkpointer;
    // Only on connections to untrusted files.
    std::shared_ptr<SQLiteStepBudget> m_stepBudget;
    std::optional<std::int64_t> m_untrustedOperationSteps;
    // The readers this connection opened, while any was.
    std::shared_ptr<SQLiteCommittedReaders> m_openedReaders;
    // On a reader: the list of its writer that it is in, and whether the writer ended it.
    std::shared_ptr<SQLiteCommittedReaders> m_readerList;
    std::atomic<bool> m_refusesStatements = false;
    // Numbers every connection any instance opens, so a reopened file never repeats a content stamp.
    std::uint64_t m_connectionNumber = 0;
    std::int64_t m_transactionDepth = 0;
    std::int64_t m_sqlOperationCount = 0;
    AppLogger m_log{AppLogCategory::database};
};

template <typename Map>
auto SQLiteDatabase::query(std::string_view sql, const SQLiteBinder& bind, Map&& map)
    -> std::vector<std::invoke_result_t<Map&, SQLiteStatement&>>
{
    std::lock_guard lock(m_mutex);
    auto statement = prepare(sql);
    if (bind) {
        bind(statement);
    }
    std::vector<std::invoke_result_t<Map&, SQLiteStatement&>> rows;
    while (statement.step()) {
        rows.push_back(map(statement));
    }
    return rows;
}

template <typename Map>
auto SQLiteDatabase::queryOne(std::string_view sql, const SQLiteBinder& bind, Map&& map)
    -> std::optional<std::invoke_result_t<Map&, SQLiteStatement&>>
{
    auto rows = query(sql, bind, std::forward<Map>(map));
    if (rows.empty()) {
        return std::nullopt;
    }
    return std::move(rows.front());
}

template <typename Body> auto SQLiteDatabase::transaction(Body&& body) -> std::invoke_result_t<Body&>
{
    using Result = std::invoke_result_t<Body&>;
    std::lock_guard lock(m_mutex);
    beginTransactionLevel();
    try {
        if constexpr (std::is_void_v<Result>) {
            body();
            commitTransactionLevel();
        } else {
            Result result = body();
            commitTransactionLevel();
            return result;
        }
    } catch (...) {
        rollbackTransactionLevel();
        throw;
    }
}

template <typename Body> auto SQLiteDatabase::joiningTransaction(Body&& body) -> std::invoke_result_t<Body&>
{
    std::lock_guard lock(m_mutex);
    if (m_transactionDepth > 0) {
        return body();
    }
    return transaction(std::forward<Body>(body));
}

} // namespace tessavane
