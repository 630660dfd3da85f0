/*
 * Keeps raw pointers to open readers under one mutex; close removes a pointer and wakes endAll,
 * which waits for the list to empty.
 */
#include "data/database/sqlite_committed_readers.h"

#include "data/database/sqlite_database.h"

#include <algorithm>

namespace tessavane {

void SQLiteCommittedReaders::add(SQLiteDatabase& reader)
{
    std::lock_guard lock(m_mutex);
    m_open.push_back(&reader);
}

void SQLiteCommittedReaders::close(SQLiteDatabase& reader, const std::function<void()>& close)
{
    std::lock_guard lock(m_mutex);
    close();
    // Only a reader still listed wakes the waiter.
    if (std::erase(m_open, &reader) > 0) {
        m_closed.notify_all();
    }
}

bool SQLiteCommittedReaders::endAll(std::chrono::milliseconds patience)
{
    std::unique_lock lock(m_mutex);
    for (auto* reader : m_open) {
        reader->refuseFurtherStatements();
    }
    std::erase_if(m_open, [](SQLiteDatabase* reader) { return reader->closeIfIdle(); });
    // Waiting releases the mutex, which lets busy readers get into close and leave the list.
    return m_closed.wait_for(lock, patience, [&] { return m_open.empty(); });
}

} // namespace tessavane
