#pragma once

#include "data/database/sqlite_database.h"
#include "data/stores/collection/collection_sync_applier.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "models/cloud_sync/personal_sync_record.h"

namespace tessavane {

// Writes the set goals and the custom master-set rules the cloud or the phone sends; nothing is queued.
class CollectionProgressSyncApplier {
public:
    explicit CollectionProgressSyncApplier(SQLiteDatabase& database)
        : m_db(database)
        , m_outbox(database)
        , m_collectionSync(database)
    {
    }

    // A goal whose set is not in the catalog leaves no trace.
    void applyRemoteSetGoal(const PersonalSyncRecord& record);
    // The custom master-set profile's rules, replaced whole; other profiles are ignored.
    void applyRemoteMasterRule(const PersonalSyncRecord& record);

private:
    SQLiteDatabase& m_db;
    SyncOutboxStore m_outbox;
    CollectionSyncApplier m_collectionSync;
};

} // namespace tessavane
