#pragma once

#include "data/database/sqlite_database.h"
#include "data/stores/collection/collection_sync_applier.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"

#include <cstdint>
#include <string_view>

namespace tessavane {

// The appliers that reach into several areas: a deletion known by name alone, and the records parked until their
// card arrived. Each writes through its kind's applier; nothing is queued.
class PersonalSyncApplier {
public:
    explicit PersonalSyncApplier(SQLiteDatabase& database)
        : m_db(database)
        , m_outbox(database)
        , m_collectionSync(database)
    {
    }

    // A deletion the change feed reports by name alone: the kind comes from the entity's metadata (an owned copy
    // when it has none) (personal_sync_applier.cpp).
    void applyRemoteDeletion(std::string_view recordName);
    // Applies every parked owned copy and wishlist entry whose card now resolves to exactly one catalog card, each
    // checked as a copy new here is; returns how many were applied and removed (personal_sync_applier_parked.cpp).
    // One the store still refuses stays parked.
    std::int64_t reassociatePendingCatalogLinks();

private:
    // Whether the record was written.
    bool applyHeldBack(const PersonalSyncRecord& record);

    SQLiteDatabase& m_db;
    SyncOutboxStore m_outbox;
    CollectionSyncApplier m_collectionSync;
};

} // namespace tessavane
