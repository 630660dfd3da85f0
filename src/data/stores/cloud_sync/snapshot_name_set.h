#pragma once

#include "data/database/sqlite_database.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessavane {

// The names of the owned copies a server's snapshot holds, live or deleted, gathered page by page in a temporary
// table of the connection, so what only this computer holds is found without keeping a collection's names in
// memory. The table is emptied when made and dropped when the set goes.
class SnapshotNameSet {
public:
    explicit SnapshotNameSet(SQLiteDatabase& database);
    ~SnapshotNameSet();
    SnapshotNameSet(const SnapshotNameSet&) = delete;
    SnapshotNameSet& operator=(const SnapshotNameSet&) = delete;

    // A name met again takes its latest state.
    void add(const std::vector<std::string>& live, const std::vector<std::string>& deleted);
    void clear();
    std::int64_t liveCount();
    // Of the live names, those of copies this computer deleted and has still to send the deletion of.
    std::int64_t liveCountDeletedHere();
    // Up to `limit` ids of owned copies after `after` (in id order) that the set does not name.
    std::vector<std::string> copiesNotNamed(const std::string& after, std::int64_t limit);

private:
    SQLiteDatabase& m_db;
};

} // namespace tessavane
