#include "data/database/sqlite_wal_checkpointer.h"

#include <sqlite3.h>

namespace tessavane {
namespace {

// Runs after every commit on the writer's thread, with the log's length in pages.
int logCommitted(void* context, sqlite3* writer, const char* databaseName, int pages)
{
    auto* checkpointer = static_cast<SQLiteWALCheckpointer*>(context);
    if (pages < SQLiteWALCheckpointer::checkpointPages) {
        return SQLITE_OK;
    }
    // Past this, while the thread still works on an earlier request, the log is copied back here and now, so a
    // thread that cannot keep up never lets it grow without bound. A log that one large commit took past it while the
    // thread was idle goes to the thread like any other: copying it here would only hold the committing caller up.
    constexpr int foregroundCheckpointPages = 8 * SQLiteWALCheckpointer::checkpointPages;
    if (pages >= foregroundCheckpointPages && checkpointer->isBehind()) {
        sqlite3_wal_checkpoint_v2(writer, databaseName, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    } else {
        checkpointer->requestCheckpoint();
    }
    return SQLITE_OK;
}

} // namespace

std::unique_ptr<SQLiteWALCheckpointer> SQLiteWALCheckpointer::takeOver(sqlite3* writer, std::filesystem::path path)
{
    auto checkpointer = std::make_unique<SQLiteWALCheckpointer>(std::move(path));
    checkpointer->m_writer = writer;
    sqlite3_wal_autocheckpoint(writer, 0);
    sqlite3_wal_hook(writer, &logCommitted, checkpointer.get());
    return checkpointer;
}

SQLiteWALCheckpointer::SQLiteWALCheckpointer(std::filesystem::path path)
    : m_path(std::move(path))
    , m_thread([this] { run(); })
{
}

SQLiteWALCheckpointer::~SQLiteWALCheckpointer()
{
    if (m_writer) {
        sqlite3_wal_hook(m_writer, nullptr, nullptr);
    }
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
    if (m_connection) {
        sqlite3_close_v2(m_connection);
    }
}

void SQLiteWALCheckpointer::requestCheckpoint()
{
    {
        std::lock_guard lock(m_mutex);
        m_requested = true;
    }
    m_changed.notify_all();
}

void SQLiteWALCheckpointer::waitUntilIdle()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_stopping || (!m_requested && !m_running); });
}

bool SQLiteWALCheckpointer::isBehind() const
{
    std::lock_guard lock(m_mutex);
    return m_requested || m_running;
}

std::int64_t SQLiteWALCheckpointer::completedCheckpoints() const
{
    std::lock_guard lock(m_mutex);
    return m_completed;
}

void SQLiteWALCheckpointer::run()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [this] { return m_stopping || m_requested; });
        if (m_stopping) {
            return;
        }
        m_requested = false;
        m_running = true;
        lock.unlock();
        checkpointOnce();
        lock.lock();
        m_running = false;
        ++m_completed;
        m_changed.notify_all();
    }
}

void SQLiteWALCheckpointer::checkpointOnce()
{
    if (!m_connection) {
        // Never creates the file: the writer's connection made it.
        if (sqlite3_open_v2(m_path.c_str(), &m_connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK) {
            m_log.notice("Background checkpoint could not open the database: " +
                         std::string(m_connection ? sqlite3_errmsg(m_connection) : "out of memory"));
            sqlite3_close_v2(m_connection);
            m_connection = nullptr;
            return;
        }
        // A connection finds the log only when it first reads; before that a checkpoint has nothing to copy.
        sqlite3_exec(m_connection, "PRAGMA schema_version;", nullptr, nullptr, nullptr);
    }
    const int result = sqlite3_wal_checkpoint_v2(m_connection, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (result != SQLITE_OK && result != SQLITE_BUSY) {
        m_log.notice("Background checkpoint failed: " + std::string(sqlite3_errmsg(m_connection)));
    }
}

} // namespace tessavane
