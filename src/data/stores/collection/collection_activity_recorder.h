#pragma once

#include "data/database/sqlite_database.h"
#include "data/stores/sync/sync_outbox_store.h"
#include "models/collection/collection_activity.h"
#include "models/sync/personal_sync_record.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// Writes the collection's activity history and, for the entries sync carries, their "activity" records.
class CollectionActivityRecorder {
public:
    explicit CollectionActivityRecorder(SQLiteDatabase& database)
        : m_db(database)
        , m_outbox(database)
    {
    }

    // Writes one collection_activity row and returns its id. With queuesSyncRecord the entry becomes an "activity"
    // entity: while cloud sync is on its record is queued; while it is off only its metadata is written, and the
    // backfill queues it once sync is on.
    std::string recordCollectionActivity(const CollectionActivityEntry& entry, bool queuesSyncRecord);
    // Each entry as recordCollectionActivity records it with its sync record, in one transaction (joining an open
    // one) with the identity and the sync switch read once.
    void recordCollectionActivities(const std::vector<CollectionActivityEntry>& entries);

    // A values map as its row stores it; none for an empty map.
    static std::optional<std::string> activityValuesJSON(const std::map<std::string, std::string>& values);
    // One activity entry as its sync record carries it.
    static SyncFieldMap activityFields(const std::string& eventType, const std::string& createdAt,
                                       const std::optional<std::string>& itemID,
                                       const std::optional<std::string>& cardID,
                                       const std::optional<std::int64_t>& quantityDelta, const SyncFieldMap& oldValues,
                                       const SyncFieldMap& newValues);

private:
    // The entry's collection_activity row under a fresh id, and its sync record without an origin.
    PersonalSyncRecord writeActivityRow(const CollectionActivityEntry& entry);
    bool cloudSyncEnabled();

    SQLiteDatabase& m_db;
    SyncOutboxStore m_outbox;
};

} // namespace tessavane
