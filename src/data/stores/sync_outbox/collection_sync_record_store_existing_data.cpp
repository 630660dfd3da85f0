/*
 * Queues local personal data that has neither been synced nor queued so far. A pass handles owned
 * copies first, then market observations and variant enrichment, then locations, wishlist items
 * and set goals one by one, and last flags, photos and decks through a query that returns just the
 * names still to be sent. Both routes apply the same two tests, a last synced version in the
 * metadata and an outbox row still outstanding, so their status lists have to agree.
 */
#include "data/database/statement_values.h"
#include "data/stores/collection_progress/collection_progress_store.h"
#include "data/stores/locations/location_store.h"
#include "data/stores/owned_variants/owned_variant_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "data/stores/sync_outbox/sync_outbox_next_record.h"
#include "data/stores/sync_outbox/sync_record_values.h"
#include "data/stores/wishlist/wishlist_store.h"
#include "models/collection/collection_location.h"

namespace tessavane {

void CollectionSyncRecordStore::enqueueExistingPersonalEntitiesIfNeeded()
{
    // Held for the whole pass, so nothing can be queued between the test for an outstanding row
    // and the enqueue. enqueueExistingCollectionIfNeeded takes it again on the same thread, so the
    // access must stay re-entrant.
    const auto lock = m_db.exclusiveAccess();
    enqueueExistingCollectionIfNeeded();
    PricingStore(m_db).publishOwnedMarketObservations(std::nullopt);
    OwnedVariantStore(m_db).publishOwnedVariantEnrichment(std::nullopt);
    const auto identity = m_outbox.ensureInstallationIdentity();
    // The same three statuses stand in the SQL of enqueueExistingRecordsIfNeeded. A row in another
    // status does not hold an entity back.
    const std::vector<std::string> outstanding{"pending", "failed", "inFlight"};
    // Synced before (acknowledged) or already queued: left alone.
    const auto queueIfNeeded = [&](SyncEntityType type, const std::string& id, SyncFieldMap fields,
                                   std::optional<PortableCatalogIdentity> catalog) {
        const auto metadata = m_outbox.entityMetadataRaw(type, id);
        if (metadata && metadata->lastSynced) {
            return;
        }
        if (m_outbox.outstandingOutboxCount(type, id, outstanding) > 0) {
            return;
        }
        auto record = nextOutboxRecord(type, id, metadata);
        record.originDeviceID = identity;
        record.updatedAt = ISO8601::nowString();
        record.fields = std::move(fields);
        record.catalog = std::move(catalog);
        m_outbox.enqueueOutbox(record, SyncOperation::create);
    };
    for (const auto& location : LocationStore(m_db).allLocations()) {
        // The main location is skipped, so this pass queues no record for it.
        if (location.id == CollectionLocation::mainID) {
            continue;
        }
        queueIfNeeded(SyncEntityType::location, location.id.rawValue(), LocationStore::locationFields(location),
                      std::nullopt);
    }
    for (const auto& item : WishlistStore(m_db).wishlistItems()) {
        queueIfNeeded(SyncEntityType::wishlistItem, item.id.rawValue(),
                      WishlistStore::wishlistFields(item.priority, item.targetPrice, item.targetCurrency, item.notes),
                      catalogIdentity(item.cardID, item.cardName, item.setName));
    }
    for (const auto& goal : CollectionProgressStore(m_db).setGoals()) {
        queueIfNeeded(SyncEntityType::setGoal, goal.id.rawValue(), CollectionProgressStore::setGoalFields(goal),
                      std::nullopt);
    }
    // Flags travel under the name their change is queued with.
    enqueueExistingRecordsIfNeeded(SyncEntityType::cardFlag,
                                   "SELECT 'flag-' || card_id FROM collection_card_flags WHERE is_favorite = 1");
    // These conditions match the ones forEachPersonalImageRecord reads with; a name let through
    // here but refused there would yield no record.
    enqueueExistingRecordsIfNeeded(SyncEntityType::personalImage,
                                   "SELECT id FROM card_images WHERE kind = 'collectionPhoto' AND checksum_sha256 IS "
                                   "NOT NULL AND local_relative_path IS NOT NULL");
    enqueueExistingRecordsIfNeeded(SyncEntityType::battleDeck, "SELECT id FROM battle_decks");
}

// namesSQL becomes the body of a one-column CTE, so it must be a complete SELECT without a closing
// semicolon, and ?1 is taken by the type's name. Card 42 with a favorite flag gives the name
// flag-42, which is then compared with entity_id in both sync tables.
void CollectionSyncRecordStore::enqueueExistingRecordsIfNeeded(SyncEntityType type, const std::string& namesSQL)
{
    // One read finds them, as for the copies: most passes find none.
    const auto names = m_db.query(
        "WITH local(name) AS (" + namesSQL +
            ")\nSELECT DISTINCT name FROM local\n"
            "WHERE NOT EXISTS (SELECT 1 FROM sync_entity_metadata WHERE entity_type = ?1 AND entity_id = local.name "
            "AND last_synced_version IS NOT NULL)\n"
            "AND NOT EXISTS (SELECT 1 FROM sync_outbox WHERE entity_id = local.name AND entity_type = ?1 AND status "
            "IN ('pending', 'failed', 'inFlight'));",
        bindValues(std::string(toString(type))), [](SQLiteStatement& row) { return row.text(0).value_or(""); });
    for (const auto& name : names) {
        const auto metadata = m_outbox.entityMetadataRaw(type, name);
        auto record = liveLocalRecord(type, name, metadata);
        // A name without a live record is passed over and leaves no outbox row, so the next pass
        // finds it again.
        if (!record) {
            continue;
        }
        // The local tables hold it: it goes out live whatever deletion its metadata remembers.
        record->deleted = false;
        record->deletedAt.reset();
        // A record built on localRecordShell holds the version the metadata already has, or 1
        // without metadata; a queued change needs the following one.
        record->syncVersion = SyncRecordValues::nextVersion(metadata);
        m_outbox.enqueueOutbox(*record, SyncOperation::create);
    }
}

} // namespace tessavane
