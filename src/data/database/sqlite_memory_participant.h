#pragma once

#include "models/memory/memory_pressure_participating.h"

#include <memory>
#include <string>
#include <string_view>

namespace tessavane {

class SQLiteDatabase;

// The main database's connection as the memory service sees it: above normal pressure (the application going to the
// background among them) its spare cache pages and the resident pages of its file mapping are given back. Holds the
// database weakly, so it never keeps it alive.
class SQLiteMemoryParticipant final : public MemoryPressureParticipating {
public:
    static constexpr std::string_view participantID = "sqlite-connection";

    explicit SQLiteMemoryParticipant(std::weak_ptr<SQLiteDatabase> database);

    std::string memoryParticipantID() const override { return std::string(participantID); }
    MemoryPressureCleanupReport handleMemoryPressure(const MemoryPressureEvent& event) override;

private:
    std::weak_ptr<SQLiteDatabase> m_database;
};

} // namespace tessavane
