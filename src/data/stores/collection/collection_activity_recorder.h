#pragma once

#include "data/database/sqlite_database.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "models/cloud_sync/collection_activity_history.h"
#include "models/cloud_sync/personal_sync_record.h"
#include "models/collection/collection_activity.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// Writes the collection's activity history and, for the entries sync carries, their "activity" records; applies the
// entries other devices send, queues this device's entries sync has not carried yet and repairs imported history.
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

    // ---- Activity entries from elsewhere, their backfill and repair (collection_activity_recorder_sync.cpp) ----
    // Writes or deletes an entry another device sent and marks it synced; nothing is queued.
    void applyRemoteActivity(const PersonalSyncRecord& record);
    // Entries whose live metadata survived their row, for the engine to fetch again.
    std::vector<std::string> orphanActivityRecordNames();
    // Queues the entries of this device whose time is not in their newest queued payload.
    void enqueueActivityCreatedAtBackfill();
    // Retires fabricated "cardAdded" entries and moves items' creation times back to their earliest addition.
    AdditionHistoryRepair repairImportedAdditionHistory();

private:
    // The entry's collection_activity row under a fresh id, and its sync record without an origin.
    PersonalSyncRecord writeActivityRow(const CollectionActivityEntry& entry);
    bool cloudSyncEnabled();
    void noteActivityDelivery(const PersonalSyncRecord& record);
    bool activityTimestampIsLocalOrigin(std::string_view id);
    bool retireFabricatedActivity(const std::string& id);

    SQLiteDatabase& m_db;
    SyncOutboxStore m_outbox;
};

} // namespace tessavane
