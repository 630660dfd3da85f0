#include "data/stores/sync_outbox/personal_sync_applier.h"

#include "data/database/statement_values.h"
#include "data/stores/artwork/personal_image_sync_applier.h"
#include "data/stores/collection/collection_activity_recorder.h"
#include "data/stores/collection_progress/collection_progress_store.h"
#include "data/stores/collection_progress/collection_progress_sync_applier.h"
#include "data/stores/locations/location_sync_applier.h"
#include "data/stores/wishlist/wishlist_store.h"

namespace tessavane {

void PersonalSyncApplier::applyRemoteDeletion(std::string_view recordName)
{
    const auto lock = m_db.exclusiveAccess();
    const std::string name(recordName);
    const auto kind = m_db.queryOne("SELECT entity_type FROM sync_entity_metadata WHERE entity_id = ? LIMIT 1;",
                                    bindValues(name), [](SQLiteStatement& row) { return row.text(0); })
                          .value_or(std::nullopt);
    const auto type = kind ? syncEntityTypeFromString(*kind) : std::nullopt;
    if (!type || *type == SyncEntityType::collectionItem) {
        m_collectionSync.applyRemoteDelete(CollectionItemID(name), std::nullopt);
        return;
    }
    const auto tombstone = m_collectionSync.bareTombstone(*type, name);
    switch (*type) {
    case SyncEntityType::location:
        LocationSyncApplier(m_db).applyRemoteLocation(tombstone);
        return;
    case SyncEntityType::wishlistItem:
        WishlistStore(m_db).deleteWishlistItem(WishlistItemID(name), false);
        m_collectionSync.persistIncomingTombstone(tombstone);
        return;
    case SyncEntityType::setGoal:
        CollectionProgressStore(m_db).deleteSetGoal(SetGoalID(name));
        m_collectionSync.persistIncomingTombstone(tombstone);
        return;
    case SyncEntityType::masterProfile:
    case SyncEntityType::masterRule:
        CollectionProgressSyncApplier(m_db).applyRemoteMasterRule(tombstone);
        return;
    case SyncEntityType::activity:
        CollectionActivityRecorder(m_db).applyRemoteActivity(tombstone);
        return;
    case SyncEntityType::personalImage:
        // The photo's row goes, and whichever copy showed it loses it, as with a tombstone record.
        PersonalImageSyncApplier(m_db).applyPersonalImageMetadata(tombstone);
        return;
    case SyncEntityType::unidentifiedScan:
    case SyncEntityType::quantityEvent:
        m_collectionSync.applyRemoteDelete(CollectionItemID(name), tombstone);
        return;
    case SyncEntityType::battleDeck:
        m_db.run("DELETE FROM battle_decks WHERE id = ?;", bindValues(name));
        m_collectionSync.persistIncomingTombstone(tombstone);
        return;
    case SyncEntityType::cardFlag:
    case SyncEntityType::userCreatedCard:
        m_collectionSync.persistIncomingTombstone(tombstone);
        return;
    case SyncEntityType::marketObservation:
        return;
    case SyncEntityType::cardVariant:
        m_outbox.upsertEntityMetadata(tombstone, true);
        m_outbox.markEntitySynced(SyncEntityType::cardVariant, name, tombstone.syncVersion);
        return;
    case SyncEntityType::collectionItem:
        return;
    }
}

} // namespace tessavane
