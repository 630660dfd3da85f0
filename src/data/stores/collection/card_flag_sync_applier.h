#pragma once

#include "data/database/sqlite_database.h"
#include "data/stores/collection/collection_sync_applier.h"
#include "models/cloud_sync/personal_sync_record.h"

#include <optional>
#include <string>

namespace tessavane {

// Writes the cards' favourite flags the cloud or the phone sends; nothing is queued.
class CardFlagSyncApplier {
public:
    explicit CardFlagSyncApplier(SQLiteDatabase& database)
        : m_db(database)
        , m_collectionSync(database)
    {
    }

    // A card this catalog does not hold has no flag to change. With `changedAt` (a peer's change time) the change is
    // dated then and reaches only the copies not changed since (CollectionStore::setCardFavoriteFlagAsOf).
    void applyRemoteCardFlag(const PersonalSyncRecord& record,
                             const std::optional<std::string>& changedAt = std::nullopt);

private:
    SQLiteDatabase& m_db;
    CollectionSyncApplier m_collectionSync;
};

} // namespace tessavane
