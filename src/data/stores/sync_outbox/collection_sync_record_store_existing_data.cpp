#include "data/stores/collection_progress/collection_progress_store.h"
#include "data/stores/locations/location_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "data/stores/sync_outbox/sync_record_values.h"
#include "data/stores/wishlist/wishlist_store.h"
#include "models/collection/collection_location.h"

namespace tessavane {

void CollectionSyncRecordStore::enqueueExistingPersonalEntitiesIfNeeded()
{
    const auto lock = m_db.exclusiveAccess();
    enqueueExistingCollectionIfNeeded();
    PricingStore(m_db).publishOwnedMarketObservations(std::nullopt);
    const auto identity = m_outbox.ensureInstallationIdentity();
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
        PersonalSyncRecord record;
        record.recordType = type;
        record.recordName = id;
        record.syncVersion = SyncRecordValues::nextVersion(metadata);
        record.originDeviceID = identity;
        record.updatedAt = ISO8601::nowString();
        record.fields = std::move(fields);
        record.catalog = std::move(catalog);
        record.payloadVersion = 1;
        m_outbox.enqueueOutbox(record, SyncOperation::create);
    };
    for (const auto& location : LocationStore(m_db).allLocations()) {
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
}

} // namespace tessavane
