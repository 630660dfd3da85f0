#include "data/database/sqlite_database.h"

#include "data/database/sqlite_committed_readers.h"
#include "data/database/sqlite_log_file_vfs.h"
#include "data/database/sqlite_page_cache.h"
#include "data/database/sqlite_step_budget.h"
#include "data/database/sqlite_text_set.h"
#include "data/database/sqlite_wal_checkpointer.h"
#include "foundation/errors/app_error.h"
#include "foundation/files/atomic_file.h"
#include "foundation/files/file_uri.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sqlite3.h>
#include <stdexcept>

namespace tessavane {
namespace {

// Room for every statement of the busiest write (a copy's insert runs about 30) several times over.
constexpr std::size_t statementCacheCapacity = 128;
// In KiB: the page cache of a read-write connection. Room for the index pages a copy's insert touches at a large
// collection; a scan of the catalog passes through it without growing it further.
constexpr std::int64_t readWriteCacheKiB = 32768;
// In KiB: the page cache of a committed reader. Its reads are scans and index probes over the catalog; the pages pass
// through it instead of staying mapped, so several readers at once keep only this much each.
constexpr std::int64_t readerCacheKiB = 8192;

// SQLite keeps its temporary files in the user's temporary folder instead of the working directory.
void pointTemporaryFolderOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::error_code error;
        const auto folder = std::filesystem::temp_directory_path(error).string();
        if (error || folder.empty()) {
            return;
        }
        auto* copy = static_cast<char*>(sqlite3_malloc(static_cast<int>(folder.size() + 1)));
        if (!copy) {
            return;
        }
        std::memcpy(copy, folder.c_str(), folder.size() + 1);
        sqlite3_temp_directory = copy;
    });
}

// Defensive mode on and trusted schema off, both read back through the out-parameter before the file's schema is
// read at all; the refusal's wording when either does not take.
const char* refusedUntrustedSettings(sqlite3* handle)
{
    int defensive = 0;
    int trustedSchema = 1;
    if (sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, &defensive) != SQLITE_OK || defensive != 1) {
        return "untrusted-open-defensive-mode-refused";
    }
    if (sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &trustedSchema) != SQLITE_OK ||
        trustedSchema != 0) {
        return "untrusted-open-trusted-schema-refused";
    }
    return nullptr;
}

SQLiteError openError(sqlite3* handle, const char* fallback)
{
    if (!handle) {
        return SQLiteError(1, 1, fallback, std::nullopt, std::nullopt);
    }
    const char* message = sqlite3_errmsg(handle);
    return SQLiteError(sqlite3_errcode(handle), sqlite3_extended_errcode(handle), message ? message : fallback,
                       std::nullopt, std::nullopt);
}

// Every connection this class opens is used only under its own lock: its own calls take it, and a statement it
// makes holds it until the statement is finalized or handed back (SQLiteStatement). SQLite's per-connection mutex
// would only lock a second time around every call, column reads included, so connections open without it. The
// checkpointer's hook runs inside a commit, on the committing thread under the lock; its checkpoints use a
// connection of their own, and SQLite's process-wide mutexes (page cache, files) stay on.
constexpr int connectionThreadingFlag = SQLITE_OPEN_NOMUTEX;

// The content stamp after a read of the file, so it counts what other connections committed up to now.
std::optional<SQLiteDatabase::ContentStamp> currentContentStamp(SQLiteDatabase& database)
{
    if (database.transactionDepth() == 0) {
        static_cast<void>(database.scalarInt("PRAGMA data_version;"));
    }
    return database.contentStamp();
}

// A connection opened with the flags, or the open's error thrown with the handle already closed.
sqlite3* openedHandle(const char* target, int flags, const char* failure)
{
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(target, &handle, flags | connectionThreadingFlag, nullptr) != SQLITE_OK || !handle) {
        auto error = openError(handle, failure);
        sqlite3_close_v2(handle);
        throw error;
    }
    return handle;
}

// Each only takes before SQLite's first use in the process, the cache before the file layer. Without memory
// statistics an allocation takes no process-wide lock, so connections read on several threads at once at full speed.
void prepareSQLite()
{
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    SQLitePageCache::install();
    SQLiteLogFileVFS::install();
}

std::string savepointName(std::int64_t level)
{
    return "tessavane_level_" + std::to_string(level);
}

void sqliteDatabaseRemoveQuietly(const std::filesystem::path& path)
{
    std::error_code ignored;
    for (const auto* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::filesystem::remove(path.string() + suffix, ignored);
    }
}

// Refuses a staged replacement that is not a database this program runs on; the error says why.
void checkReplacement(const std::filesystem::path& staged)
{
    SQLiteDatabase candidate(staged);
    try {
        candidate.openUntrusted();
    } catch (const SQLiteError& error) {
        throw AppError::database("replacement-not-a-database: " + error.errorDescription());
    } catch (const AppError& error) {
        throw AppError::database("replacement-not-a-database: " + error.detail());
    }
    std::string quickCheck;
    try {
        quickCheck = candidate
                         .queryOne("PRAGMA quick_check;", {},
                                   [](SQLiteStatement& row) { return row.text(0).value_or("failed"); })
                         .value_or("failed");
    } catch (const SQLiteError& error) {
        quickCheck = error.errorDescription();
    }
    if (quickCheck != "ok") {
        throw AppError::database("replacement-failed-quick-check: " + quickCheck);
    }
    if (!candidate.hasAcceptedInstalledSchema()) {
        throw AppError::database("replacement-schema-version-refused-" + std::to_string(candidate.schemaVersion()));
    }
}

} // namespace

SQLiteDatabase::SQLiteDatabase(std::filesystem::path path)
    : m_path(std::move(path))
    , m_statements(std::make_shared<SQLiteStatementCache>(statementCacheCapacity))
{
}

SQLiteDatabase::~SQLiteDatabase()
{
    close();
}

void SQLiteDatabase::open()
{
    std::lock_guard lock(m_mutex);
    if (m_connection) {
        return;
    }
    if (m_path.has_parent_path()) {
        std::filesystem::create_directories(m_path.parent_path());
    }
    prepareSQLite();
    sqlite3* handle =
        openedHandle(m_path.c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "Unable to open SQLite database");
    adoptHandle(handle);
    pointTemporaryFolderOnce();
    try {
        configureReadWriteConnection();
        // Only here: a file opened untrusted keeps SQLite's own checkpoints, so no second connection opens it
        // without defensive mode.
        m_checkpointer = SQLiteWALCheckpointer::takeOver(m_connection, m_path);
    } catch (...) {
        closeHandle();
        throw;
    }
    m_log.info("Opened SQLite database");
}

void SQLiteDatabase::configureReadWriteConnection()
{
    if (m_recordsChangedKeys) {
        m_journal.attach(m_connection);
    }
    execute("PRAGMA foreign_keys = ON;");
    execute("PRAGMA journal_mode = WAL;");
    execute("PRAGMA synchronous = NORMAL;");
    execute("PRAGMA temp_store = MEMORY;");
    execute("PRAGMA busy_timeout = 5000;");
    // Not mapped: every page a scan of the catalog touched would stay in the resident set for as long as the
    // connection lives. Reads come from the system's file cache into a page cache of bounded size instead.
    execute("PRAGMA mmap_size = 0;");
    execute("PRAGMA cache_size = -" + std::to_string(readWriteCacheKiB) + ";");
    execute("PRAGMA wal_autocheckpoint = " + std::to_string(SQLiteWALCheckpointer::checkpointPages) + ";");
}

void SQLiteDatabase::openScratch(std::int64_t cacheKiB)
{
    std::lock_guard lock(m_mutex);
    if (m_connection) {
        throw std::logic_error("a scratch database needs a closed instance");
    }
    prepareSQLite();
    pointTemporaryFolderOnce();
    // An empty name makes SQLite create the file in its temporary folder and remove it on close.
    sqlite3* handle = openedHandle("", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "Unable to open a scratch database");
    adoptHandle(handle);
    try {
        // Nothing in it outlives the connection, so nothing needs to reach the disk in order.
        execute("PRAGMA synchronous = OFF;");
        execute("PRAGMA temp_store = FILE;");
        execute("PRAGMA cache_size = -" + std::to_string(cacheKiB) + ";");
    } catch (...) {
        closeHandle();
        throw;
    }
}

void SQLiteDatabase::openReadOnly()
{
    std::lock_guard lock(m_mutex);
    if (m_connection) {
        return;
    }
    prepareSQLite();
    const auto uri = fileURI(m_path) + "?immutable=1";
    sqlite3* handle =
        openedHandle(uri.c_str(), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, "Unable to open SQLite database read-only");
    adoptHandle(handle);
    pointTemporaryFolderOnce();
    try {
        configureReadOnlyConnection();
    } catch (...) {
        closeHandle();
        throw;
    }
}

void SQLiteDatabase::configureReadOnlyConnection()
{
    execute("PRAGMA query_only = ON;");
    execute("PRAGMA busy_timeout = 5000;");
}

std::optional<std::filesystem::path> SQLiteDatabase::committedReaderFile() const
{
    const char* file = sqlite3_db_filename(m_connection, "main");
    if (!file || *file == '\0' || m_stepBudget || sqlite3_get_autocommit(m_connection) == 0) {
        return std::nullopt;
    }
    return std::filesystem::path(file);
}

std::unique_ptr<SQLiteDatabase> SQLiteDatabase::openCommittedReader()
{
    std::optional<std::filesystem::path> file;
    {
        std::lock_guard lock(m_mutex);
        requireConnection();
        file = committedReaderFile();
    }
    if (!file) {
        return nullptr;
    }
    // A reader's statements hold its lock while this connection runs others, so its lock is never taken inside this
    // one's.
    auto reader = std::make_unique<SQLiteDatabase>(*file);
    reader->openReaderConnection();
    std::lock_guard lock(m_mutex);
    requireConnection();
    if (!committedReaderFile()) {
        return nullptr;
    }
    if (!m_openedReaders) {
        m_openedReaders = std::make_shared<SQLiteCommittedReaders>();
    }
    reader->m_readerList = m_openedReaders;
    m_openedReaders->add(*reader);
    return reader;
}

bool SQLiteDatabase::endCommittedReaders(std::chrono::milliseconds patience)
{
    std::lock_guard lock(m_mutex);
    return !m_openedReaders || m_openedReaders->endAll(patience);
}

void SQLiteDatabase::refuseFurtherStatements()
{
    m_refusesStatements = true;
    if (m_connection) {
        sqlite3_interrupt(m_connection);
    }
}

bool SQLiteDatabase::closeIfIdle()
{
    std::unique_lock lock(m_mutex, std::try_to_lock);
    if (!lock) {
        return false;
    }
    if (m_connection) {
        closeHandle();
    }
    return true;
}

void SQLiteDatabase::openReaderConnection()
{
    std::lock_guard lock(m_mutex);
    prepareSQLite();
    // Not query_only: that would also refuse the temporary tables a reader gathers rows in.
    sqlite3* handle = openedHandle(m_path.c_str(), SQLITE_OPEN_READONLY, "Unable to open SQLite database for reading");
    adoptHandle(handle);
    try {
        execute("PRAGMA busy_timeout = 5000;");
        execute("PRAGMA temp_store = MEMORY;");
        // Not mapped: every page a scan touched would stay resident until the reader closes, once per reader.
        execute("PRAGMA mmap_size = 0;");
        execute("PRAGMA cache_size = -" + std::to_string(readerCacheKiB) + ";");
    } catch (...) {
        closeHandle();
        throw;
    }
}

void SQLiteDatabase::openUntrusted()
{
    std::lock_guard lock(m_mutex);
    openUntrustedAt(m_path.c_str(), SQLITE_OPEN_READWRITE, "Unable to open SQLite database",
                    SQLiteStepBudget::copyOperationSteps, [this] { configureReadWriteConnection(); });
    m_log.info("Opened untrusted SQLite database");
}

void SQLiteDatabase::openUntrustedReadOnly()
{
    const auto uri = fileURI(m_path) + "?immutable=1";
    openUntrustedAt(uri.c_str(), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, "Unable to open SQLite database read-only",
                    SQLiteStepBudget::operationSteps, [this] { configureReadOnlyConnection(); });
}

void SQLiteDatabase::openUntrustedSharedReadOnly()
{
    openUntrustedAt(m_path.c_str(), SQLITE_OPEN_READONLY, "Unable to open SQLite database for reading",
                    SQLiteStepBudget::operationSteps, [this] { configureReadOnlyConnection(); });
}

void SQLiteDatabase::openUntrustedAt(const char* target, int flags, const char* failure, std::int64_t operationSteps,
                                     const std::function<void()>& configure)
{
    std::lock_guard lock(m_mutex);
    if (m_connection) {
        throw AppError::database("untrusted-open-needs-a-closed-connection");
    }
    prepareSQLite();
    adoptUntrusted(openedHandle(target, flags, failure), operationSteps, configure);
}

// Takes a freshly opened handle whose defensive settings are still to be proven; closes it on any failure.
void SQLiteDatabase::adoptUntrusted(sqlite3* handle, std::int64_t operationSteps,
                                    const std::function<void()>& configure)
{
    if (const char* refused = refusedUntrustedSettings(handle)) {
        sqlite3_close_v2(handle);
        throw AppError::database(refused);
    }
    adoptHandle(handle);
    m_stepBudget = std::make_shared<SQLiteStepBudget>(m_connection, m_untrustedOperationSteps.value_or(operationSteps));
    pointTemporaryFolderOnce();
    try {
        if (scalarInt("PRAGMA trusted_schema;") != 0) {
            throw AppError::database("untrusted-open-trusted-schema-refused");
        }
        configure();
    } catch (...) {
        closeHandle();
        throw;
    }
}

void SQLiteDatabase::adoptHandle(sqlite3* handle)
{
    static std::atomic<std::uint64_t> opened{0};
    if (SQLiteTextSet::install(handle) != SQLITE_OK) {
        auto error = openError(handle, "Unable to prepare SQLite database functions");
        sqlite3_close_v2(handle);
        throw error;
    }
    m_connection = handle;
    m_connectionNumber = ++opened;
}

std::optional<SQLiteDatabase::ContentStamp> SQLiteDatabase::contentStamp()
{
    std::lock_guard lock(m_mutex);
    requireConnection();
    if (sqlite3_get_autocommit(m_connection) == 0) {
        return std::nullopt;
    }
    unsigned int dataVersion = 0;
    if (sqlite3_file_control(m_connection, "main", SQLITE_FCNTL_DATA_VERSION, &dataVersion) != SQLITE_OK) {
        return std::nullopt;
    }
    // The pager's data version moves with every commit to the file, this connection's own included.
    return ContentStamp{.connection = m_connectionNumber, .dataVersion = dataVersion};
}

std::optional<SQLiteDatabase::ChangeMark> SQLiteDatabase::changeMark()
{
    std::lock_guard lock(m_mutex);
    requireConnection();
    const auto stamp = currentContentStamp(*this);
    if (!stamp) {
        return std::nullopt;
    }
    return ChangeMark{.stamp = *stamp, .commits = m_journal.commits()};
}

void SQLiteDatabase::watchChanges(const std::string& table, const std::optional<std::string>& keyColumn)
{
    std::lock_guard lock(m_mutex);
    if (m_journal.isWatching(table, keyColumn)) {
        return;
    }
    std::optional<int> keyPlace;
    int columnCount = 0;
    auto columns = prepare("SELECT name FROM pragma_table_info(?) ORDER BY cid;");
    columns.bind(std::string_view(table), 1);
    while (columns.step()) {
        if (keyColumn && columns.text(0) == *keyColumn) {
            keyPlace = columnCount;
        }
        ++columnCount;
    }
    // A key column the table lacks records nothing by key: every change is unknown.
    m_journal.watch(table, keyColumn, keyPlace, columnCount);
}

std::optional<SQLiteChangeJournal::ChangedKeys> SQLiteDatabase::changedKeysSince(const ChangeMark& mark)
{
    std::lock_guard lock(m_mutex);
    requireConnection();
    const auto now = currentContentStamp(*this);
    if (!now || now->connection != mark.stamp.connection) {
        return std::nullopt;
    }
    // Each commit of this connection moves the data version by one; a larger move is another connection's work.
    const std::uint32_t versionMoves = now->dataVersion - mark.stamp.dataVersion;
    if (versionMoves != m_journal.commits() - mark.commits) {
        return std::nullopt;
    }
    return m_journal.changedSince(mark.commits);
}

void SQLiteDatabase::close()
{
    std::lock_guard lock(m_mutex);
    if (!m_connection) {
        return;
    }
    // A reader leaves its writer's list as it closes, so the writer never ends a handle already gone.
    if (m_readerList) {
        m_readerList->close(*this, [this] { closeHandle(); });
        return;
    }
    closeHandle();
}

void SQLiteDatabase::releaseMemory()
{
    std::lock_guard lock(m_mutex);
    if (!m_connection) {
        return;
    }
    sqlite3_db_release_memory(m_connection);
    const auto mapped = scalarInt("PRAGMA mmap_size;");
    if (mapped > 0) {
        execute("PRAGMA mmap_size = 0;");
        execute("PRAGMA mmap_size = " + std::to_string(mapped) + ";");
    }
}

void SQLiteDatabase::closeHandle()
{
    // First, so the writer's connection is the last one and its close folds the log into the file.
    m_checkpointer.reset();
    m_journal.detach();
    // Statements still lent out are finalized when their holders drop them.
    m_statements->clear();
    // While the connection is still whole: a statement lent out may keep it open past this call.
    if (m_stepBudget) {
        m_stepBudget->uninstall();
        m_stepBudget.reset();
    }
    // The plain close first takes down the virtual tables, which keep prepared statements of their own (FTS5 holds
    // several per table), and refuses only while statements of ours are alive.
    int result = sqlite3_close(m_connection);
    if (result == SQLITE_BUSY) {
        m_log.notice("Closing SQLite database with statements still alive; it closes when the last is finalized");
        result = sqlite3_close_v2(m_connection);
    }
    if (result != SQLITE_OK) {
        const char* message = sqlite3_errmsg(m_connection);
        m_log.error("Closing SQLite database failed (" + std::to_string(result) +
                    "): " + (message ? message : "unknown error"));
    }
    m_connection = nullptr;
}

void SQLiteDatabase::setUntrustedStepBudget(std::int64_t steps)
{
    std::lock_guard lock(m_mutex);
    m_untrustedOperationSteps = steps;
}

void SQLiteDatabase::stopRecordingChangedKeys()
{
    std::lock_guard lock(m_mutex);
    m_recordsChangedKeys = false;
}

std::int64_t SQLiteDatabase::currentSQLOperationCount() const
{
    std::lock_guard lock(m_mutex);
    return m_sqlOperationCount;
}

void SQLiteDatabase::resetSQLOperationCount()
{
    std::lock_guard lock(m_mutex);
    m_sqlOperationCount = 0;
}

void SQLiteDatabase::requireConnection() const
{
    if (m_refusesStatements) {
        throw AppError::database("reader-ended");
    }
    if (!m_connection) {
        throw AppError::database("Database is not open");
    }
    // SQLite rolls a whole transaction back by itself on a full disk or an I/O error. A caller that caught that
    // failure and went on would have its later statements autocommit one by one: from then on each fails, until
    // the transaction is ended.
    if (m_transactionDepth > 0 && sqlite3_get_autocommit(m_connection) != 0) {
        throw AppError::database("transaction-rolled-back");
    }
}

void SQLiteDatabase::execute(std::string_view sql)
{
    std::lock_guard lock(m_mutex);
    ++m_sqlOperationCount;
    requireConnection();
    if (m_stepBudget) {
        m_stepBudget->beginOperation();
    }
    const std::string text(sql);
    char* errorText = nullptr;
    const int result = sqlite3_exec(m_connection, text.c_str(), nullptr, nullptr, &errorText);
    std::optional<std::string> message;
    if (errorText) {
        message = errorText;
        sqlite3_free(errorText);
    }
    if (result == SQLITE_OK) {
        return;
    }
    if (result == SQLITE_INTERRUPT && m_stepBudget && m_stepBudget->ranOut()) {
        throw m_stepBudget->ranOutError(std::nullopt, std::nullopt);
    }
    if (message) {
        throw SQLiteError(result, result, *message, std::nullopt, std::nullopt);
    }
    const char* connectionMessage = sqlite3_errmsg(m_connection);
    throw SQLiteError(sqlite3_errcode(m_connection), sqlite3_extended_errcode(m_connection),
                      connectionMessage ? connectionMessage : "sqlite3_exec failed", std::nullopt, std::nullopt);
}

SQLiteStatement SQLiteDatabase::prepare(std::string_view sql)
{
    std::lock_guard lock(m_mutex);
    ++m_sqlOperationCount;
    requireConnection();
    if (m_stepBudget) {
        m_stepBudget->beginOperation();
    }
    const auto cached = m_statements->acquire(sql);
    if (cached.handle) {
        return SQLiteStatement(cached.handle, m_statements, m_stepBudget, std::unique_lock(m_mutex));
    }
    const std::string text(sql);
    sqlite3_stmt* handle = nullptr;
    const unsigned int flags = cached.mayKeep ? SQLITE_PREPARE_PERSISTENT : 0;
    const int result = sqlite3_prepare_v3(m_connection, text.c_str(), -1, flags, &handle, nullptr);
    if (result == SQLITE_OK && handle) {
        if (!cached.mayKeep) {
            return SQLiteStatement(handle, {}, m_stepBudget, std::unique_lock(m_mutex));
        }
        m_statements->keep(sql, handle);
        return SQLiteStatement(handle, m_statements, m_stepBudget, std::unique_lock(m_mutex));
    }
    if (handle) {
        sqlite3_finalize(handle);
    }
    const char* message = sqlite3_errmsg(m_connection);
    throw SQLiteError(sqlite3_errcode(m_connection), sqlite3_extended_errcode(m_connection),
                      message ? message : "Failed to prepare statement", text, "prepare");
}

void SQLiteDatabase::run(std::string_view sql, const SQLiteBinder& bind)
{
    std::lock_guard lock(m_mutex);
    auto statement = prepare(sql);
    if (bind) {
        bind(statement);
    }
    statement.step();
}

std::int64_t SQLiteDatabase::scalarInt(std::string_view sql, const SQLiteBinder& bind)
{
    const auto values = query(sql, bind, [](SQLiteStatement& row) { return row.int64(0); });
    return values.empty() ? 0 : values.front();
}

std::int64_t SQLiteDatabase::schemaVersion()
{
    return scalarInt("PRAGMA user_version;");
}

void SQLiteDatabase::setSchemaVersion(std::int64_t version)
{
    execute("PRAGMA user_version = " + std::to_string(version) + ";");
}

bool SQLiteDatabase::isConnectionOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_connection != nullptr;
}

std::int64_t SQLiteDatabase::transactionDepth() const
{
    std::lock_guard lock(m_mutex);
    return m_transactionDepth;
}

std::int64_t SQLiteDatabase::lastChangeCount() const
{
    std::lock_guard lock(m_mutex);
    requireConnection();
    return sqlite3_changes64(m_connection);
}

void SQLiteDatabase::checkpointWAL()
{
    // The log's own thread may still be copying pages after a large commit; a checkpoint beside it answers busy.
    if (m_checkpointer) {
        m_checkpointer->waitUntilIdle();
    }
    // SQLite answers a checkpoint that another connection kept from finishing with busy = 1 rather than an error;
    // the file then lacks committed pages that a copy or swap of it would lose.
    const auto busy = queryOne("PRAGMA wal_checkpoint(FULL);", {},
                               [](SQLiteStatement& row) { return row.optionalInt64(0).value_or(0); });
    if (busy.value_or(0) != 0) {
        throw AppError::database("checkpoint-busy");
    }
}

std::string SQLiteDatabase::integrityCheck(std::int64_t untrustedCacheKiB)
{
    if (m_stepBudget) {
        // A file from outside is never mapped: the check would read again every page it revisits unless the cache
        // holds them, as the cache of a read-write connection does.
        execute("PRAGMA cache_size = -" + std::to_string(untrustedCacheKiB) + ";");
    }
    // No connection maps the file, so the check's pages pass through the bounded page cache and do not stay.
    const auto rows =
        query("PRAGMA integrity_check;", {}, [](SQLiteStatement& row) { return row.text(0).value_or("failed"); });
    return rows.empty() ? std::string("failed") : rows.front();
}

std::int64_t SQLiteDatabase::foreignKeyViolationCount()
{
    const auto rows = query("PRAGMA foreign_key_check;", {}, [](SQLiteStatement&) { return 1; });
    return static_cast<std::int64_t>(rows.size());
}

void SQLiteDatabase::replaceFile(const std::filesystem::path& source)
{
    std::lock_guard lock(m_mutex);
    checkpointWAL();
    close();
    // The copy lands beside the live file and is checked there, so any failure before the rename leaves the
    // current database whole.
    try {
        AtomicFile staged(m_path);
        try {
            staged.copyFrom(source);
            checkReplacement(staged.temporaryPath());
        } catch (...) {
            sqliteDatabaseRemoveQuietly(staged.temporaryPath());
            throw;
        }
        for (const auto* suffix : {"-wal", "-shm"}) {
            const std::filesystem::path companion = m_path.string() + suffix;
            if (std::filesystem::exists(companion)) {
                std::filesystem::remove(companion);
            }
        }
        staged.commit();
    } catch (...) {
        try {
            open();
        } catch (const std::exception& reopenError) {
            m_log.error("Reopening the database after a failed replace failed", reopenError);
        } catch (...) {
            m_log.error("Reopening the database after a failed replace failed");
        }
        throw;
    }
    open();
}

void SQLiteDatabase::beginTransactionLevel()
{
    // Through prepare, so these few texts come from the statement cache like every other query.
    if (m_transactionDepth == 0) {
        run("BEGIN IMMEDIATE;");
    } else {
        run("SAVEPOINT " + savepointName(m_transactionDepth) + ";");
    }
    ++m_transactionDepth;
}

void SQLiteDatabase::commitTransactionLevel()
{
    if (m_transactionDepth <= 1) {
        run("COMMIT;");
    } else {
        run("RELEASE " + savepointName(m_transactionDepth - 1) + ";");
    }
    --m_transactionDepth;
}

void SQLiteDatabase::rollbackTransactionLevel()
{
    if (m_transactionDepth <= 1) {
        m_transactionDepth = 0;
        if (m_connection && sqlite3_get_autocommit(m_connection) == 0) {
            try {
                execute("ROLLBACK;");
            } catch (...) {
            }
        }
        return;
    }
    if (!m_connection || sqlite3_get_autocommit(m_connection) != 0) {
        // SQLite already ended the outer transaction: nothing is left to roll back to.
        --m_transactionDepth;
        return;
    }
    const auto name = savepointName(m_transactionDepth - 1);
    try {
        // ROLLBACK TO keeps the savepoint open; the RELEASE ends it without touching the outer work.
        execute("ROLLBACK TO " + name + "; RELEASE " + name + ";");
    } catch (const std::exception& error) {
        m_log.error("Rolling back a nested transaction failed", error);
    }
    --m_transactionDepth;
}

} // namespace tessavane
