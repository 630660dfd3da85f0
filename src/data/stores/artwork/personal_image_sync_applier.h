#pragma once

#include "data/database/sqlite_database.h"
#include "data/stores/collection/collection_sync_applier.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "models/cloud_sync/personal_sync_record.h"

namespace tessavane {

// Writes the personal images the cloud or the phone sends: their card_images rows and copies' photo links.
class PersonalImageSyncApplier {
public:
    explicit PersonalImageSyncApplier(SQLiteDatabase& database)
        : m_db(database)
        , m_outbox(database)
        , m_collectionSync(database)
    {
    }

    // The image's row and its copy's photo link; a tombstone removes both.
    void applyPersonalImageMetadata(const PersonalSyncRecord& record);

private:
    SQLiteDatabase& m_db;
    SyncOutboxStore m_outbox;
    CollectionSyncApplier m_collectionSync;
};

} // namespace tessavane
