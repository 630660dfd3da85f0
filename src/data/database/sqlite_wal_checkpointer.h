#pragma once

#include "foundation/logging/app_logger.h"

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

struct sqlite3;

namespace tessavane {

// Copies the write-ahead log back into the database file on a thread and connection of its own, so a commit never
// waits for a checkpoint. Passive checkpoints only: it never blocks the writer or a reader, and whatever it could
// not copy is copied by the next request.
class SQLiteWALCheckpointer {
public:
    // ~32 MB of log between checkpoints instead of SQLite's 4 MB: a page that many small writes touch is copied
    // back once, not once per thousand pages logged.
    static constexpr int checkpointPages = 8192;

    // Takes the checkpoints of the writer's connection over: SQLite's own are switched off and every commit that
    // leaves the log past `checkpointPages` asks this thread for one. Destroy it before closing that connection.
    static std::unique_ptr<SQLiteWALCheckpointer> takeOver(sqlite3* writer, std::filesystem::path path);

    explicit SQLiteWALCheckpointer(std::filesystem::path path);
    // Stops the thread, waiting for a checkpoint in progress, and closes its connection.
    ~SQLiteWALCheckpointer();
    SQLiteWALCheckpointer(const SQLiteWALCheckpointer&) = delete;
    SQLiteWALCheckpointer& operator=(const SQLiteWALCheckpointer&) = delete;

    // Returns at once; requests made while one is pending or running fold into one more checkpoint.
    void requestCheckpoint();
    // Blocks until every request made so far has been served.
    void waitUntilIdle();
    // Whether a request is still pending or being served.
    bool isBehind() const;
    std::int64_t completedCheckpoints() const;

private:
    void run();
    void checkpointOnce();

    std::filesystem::path m_path;
    sqlite3* m_connection = nullptr;
    sqlite3* m_writer = nullptr;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_requested = false;
    bool m_running = false;
    bool m_stopping = false;
    std::int64_t m_completed = 0;
    AppLogger m_log{AppLogCategory::database};
    std::thread m_thread;
};

} // namespace tessavane
