#pragma once

#include "data/database/sqlite_database.h"
#include "models/cloud_sync/personal_sync_record.h"
#include "models/phone_collection_sync/local_collection_peer_times.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tessavane {

// The times of the phone's records that this side took as their arrival (peer_bounded_times), so that the same
// time sent again is read as it was then.
class PeerBoundedTimeStore {
public:
    explicit PeerBoundedTimeStore(SQLiteDatabase& database)
        : m_db(database)
    {
    }

    // "<type>:<id>" of every entity with a time kept; read once per batch, since nearly always there is none.
    std::unordered_set<std::string> entitiesWithTimes();
    static std::string entityKey(SyncEntityType type, std::string_view id);
    std::vector<PeerBoundedTime> times(SyncEntityType type, std::string_view id);
    // Keeps what bounding the entity's record newly took and forgets what it no longer sends so.
    void keep(SyncEntityType type, std::string_view id, const PeerTimesReading& reading);
    // Forgets the times of every entity of these kinds (their records are gone).
    void forgetKinds(const std::vector<SyncEntityType>& types);

private:
    SQLiteDatabase& m_db;
};

} // namespace tessavane
