#pragma once

#include "data/database/sqlite_database.h"
#include "data/stores/collection/collection_sync_applier.h"
#include "models/cloud_sync/personal_sync_record.h"

#include <cstdint>
#include <string>

namespace tessavane {

// Writes the locations the cloud or the phone sends, parking a location until its parent exists; nothing is queued.
class LocationSyncApplier {
public:
    explicit LocationSyncApplier(SQLiteDatabase& database)
        : m_db(database)
        , m_collectionSync(database)
    {
    }

    // Applies the location, or parks it until its parent exists; then applies the children parked for it.
    void applyRemoteLocation(const PersonalSyncRecord& record);
    // Applies the parked locations whose parent exists now, each at most once; returns how many.
    std::int64_t reassociatePendingParents();

private:
    void insertPendingParentLink(const PersonalSyncRecord& record, const std::string& parentID);
    void applyRemoteLocation(const PersonalSyncRecord& record, std::int64_t& applied);
    void reassociatePendingParents(std::int64_t& applied);

    SQLiteDatabase& m_db;
    CollectionSyncApplier m_collectionSync;
};

} // namespace tessavane
