#pragma once

#include "data/database/sqlite_database.h"
#include "data/stores/collection/collection_sync_applier.h"
#include "models/cloud_sync/personal_sync_record.h"

namespace tessavane {

// Writes the cards' favourite flags the cloud or the phone sends; nothing is queued.
class CardFlagSyncApplier {
public:
    explicit CardFlagSyncApplier(SQLiteDatabase& database)
        : m_db(database)
        , m_collectionSync(database)
    {
    }

    // A card this catalog does not hold has no flag to change.
    void applyRemoteCardFlag(const PersonalSyncRecord& record);

private:
    SQLiteDatabase& m_db;
    CollectionSyncApplier m_collectionSync;
};

} // namespace tessavane
