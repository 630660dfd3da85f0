#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace tessavane {

class SQLiteDatabase;

// The readers a connection opened beside it (SQLiteDatabase::openCommittedReader), known until each closes, so that
// whoever is about to move the file away can end them first: a read transaction left open keeps the log from being
// folded into the file, and the file moved without its log loses the newest commits.
class SQLiteCommittedReaders {
public:
    void add(SQLiteDatabase& reader);
    // `close` closes the reader's connection, run under this list's lock so that endAll never meets a handle closing.
    void close(SQLiteDatabase& reader, const std::function<void()>& close);
    // Every reader from now on refuses further statements and its running one is interrupted; one idle between its
    // reads is closed here, one reading ends when its owner lets it go. Whether all are closed within `patience`.
    bool endAll(std::chrono::milliseconds patience);

private:
    std::mutex m_mutex;
    std::condition_variable m_closed;
    std::vector<SQLiteDatabase*> m_open;
};

} // namespace tessavane
