#pragma once

#include "data/database/sqlite_database.h"
#include "data/stores/collection/collection_sync_applier.h"
#include "models/cloud_sync/personal_sync_record.h"

namespace tessavane {

// Writes the wishlist entries the cloud or the phone sends, parking one until its card resolves; nothing is queued.
class WishlistSyncApplier {
public:
    explicit WishlistSyncApplier(SQLiteDatabase& database)
        : m_db(database)
        , m_collectionSync(database)
    {
    }

    void applyRemoteWishlist(const PersonalSyncRecord& record);

private:
    SQLiteDatabase& m_db;
    CollectionSyncApplier m_collectionSync;
};

} // namespace tessavane
