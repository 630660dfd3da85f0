#pragma once

#include "data/database/sqlite_database.h"
#include "data/stores/collection/collection_sync_applier.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "models/cloud_sync/personal_sync_record.h"

namespace tessavane {

// Writes the user-created cards the cloud or the phone sends into the catalog tables; nothing is queued.
class UserCreatedCardSyncApplier {
public:
    explicit UserCreatedCardSyncApplier(SQLiteDatabase& database)
        : m_db(database)
        , m_outbox(database)
        , m_collectionSync(database)
    {
    }

    // Written under the provider "user"; a tombstone leaves the card row and only records the deletion.
    void applyUserCreatedCardRecord(const PersonalSyncRecord& record);

private:
    SQLiteDatabase& m_db;
    SyncOutboxStore m_outbox;
    CollectionSyncApplier m_collectionSync;
};

} // namespace tessavane
