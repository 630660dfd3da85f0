/*
 * Answers a memory pressure event by having the database release memory, and reports whether it
 * did. At normal pressure, or once the database is gone, the idle report is returned untouched.
 */
#include "data/database/sqlite_memory_participant.h"

#include "data/database/sqlite_database.h"

#include <utility>

namespace tessavane {

SQLiteMemoryParticipant::SQLiteMemoryParticipant(std::weak_ptr<SQLiteDatabase> database)
    : m_database(std::move(database))
{
}

MemoryPressureCleanupReport SQLiteMemoryParticipant::handleMemoryPressure(const MemoryPressureEvent& event)
{
    MemoryPressureCleanupReport report{std::string(participantID), 0, 0, "sqlite-connection-idle"};
    // The locked pointer keeps the database alive until the release has finished.
    const auto database = m_database.lock();
    if (event.level == MemoryPressureLevel::normal || !database) {
        return report;
    }
    database->releaseMemory();
    report.itemsReleased = 1;
    report.detail = "sqlite-connection-released";
    return report;
}

} // namespace tessavane
