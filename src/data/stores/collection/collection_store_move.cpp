/*
 * Places copies at a location, page and slot, or takes them out of one when no location is given.
 * Each move updates the row, refreshes its search entry, records the activity and queues a sync
 * entry inside one transaction. The list form repeats the single move within an outer transaction.
 */
#include "data/database/statement_values.h"
#include "data/stores/collection/collection_activity_recorder.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "foundation/errors/app_error.h"
#include "foundation/time/iso8601.h"

namespace tessavane {

void CollectionStore::moveCollectionItem(const CollectionItemID& id, const std::optional<LocationID>& locationID,
                                         std::optional<std::int64_t> page, std::optional<std::int64_t> slot,
                                         CollectionActivitySource source)
{
    // Stays empty without a location, which stores NULL.
    std::optional<std::string> locationText;
    if (locationID) {
        locationText = locationID->rawValue();
    }
    const auto lock = m_db.exclusiveAccess();
    // One transaction, so a failure part-way never leaves a moved row without its search row, activity or sync.
    m_db.transaction([&] {
        // Read before the update to prove that the copy exists and to supply the card id for the
        // activity row.
        const auto previous = collectionItem(id);
        if (!previous) {
            throw AppError::notFound("collection item");
        }
        // Page and slot are written exactly as passed, so leaving them out clears the old position
        // even if the location stays the same.
        m_db.run(
            "UPDATE collection_items SET location_id = ?, page = ?, slot = ?, updated_at = ? WHERE id = ?;",
            [&](SQLiteStatement& s) { bindAll(s, locationText, page, slot, ISO8601::nowString(), id.rawValue()); });
        // The location path is searchable.
        reindexCollectionItem(id);
        CollectionActivityRecorder(m_db).recordCollectionActivity(
            CollectionActivityEntry{
                .itemID = id,
                .cardID = previous->cardID,
                .eventType = CollectionActivityType::cardMoved,
                .source = source,
            },
            source != CollectionActivitySource::system);
        // Page and slot travel with the location, so only the location is stamped.
        CollectionSyncRecordStore(m_db).enqueueLocalCollectionChange(id, SyncOperation::update, {"locationID"});
    });
}

void CollectionStore::moveCollectionItems(const std::vector<CollectionItemID>& ids,
                                          const std::optional<LocationID>& locationID, std::optional<std::int64_t> page,
                                          std::optional<std::int64_t> slot)
{
    if (ids.empty()) {
        return;
    }
    const auto lock = m_db.exclusiveAccess();
    // The outer transaction makes the list all or nothing: an unknown id throws from the single
    // move and ends the whole batch.
    m_db.transaction([&] {
        for (const auto& id : ids) {
            // Every copy in the list receives the same page and slot.
            moveCollectionItem(id, locationID, page, slot, CollectionActivitySource::manual);
        }
    });
}

} // namespace tessavane
