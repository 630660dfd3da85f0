/*
 * Removes collection copies, one or many, and clones a copy into a new row. A deletion reads the
 * row, clears what refers to it, drops it, then records the activity and any sync entry, all in
 * one transaction. The batch wraps the single deletion in an outer transaction, so each item runs
 * in a savepoint. The connection's recursive mutex lets these calls nest on one thread.
 */
#include "data/database/sqlite_database.h"
#include "foundation/errors/app_error.h"
#include "foundation/ids/uuid.h"
#include "foundation/time/iso8601.h"

#include <chrono>

namespace tessavane {

namespace {

// A fresh row with what identifies the copy and where it is kept; personal prices, grading and trade data stay behind.
CollectionItem duplicateOf(const CollectionItem& source)
{
    CollectionItem copy;
    copy.id = CollectionItemID(UUID::random().lowercasedString());
    copy.cardID = source.cardID;
    copy.cardVariantID = source.cardVariantID;
    copy.conditionID = source.conditionID;
    copy.language = source.language;
    copy.languageID = source.languageID;
    copy.purchaseCurrency = source.purchaseCurrency;
    copy.locationID = source.locationID;
    copy.binder = source.binder;
    copy.page = source.page;
    copy.slot = source.slot;
    copy.notes = source.notes;
    // A source row of quantity 4 still yields a copy of quantity 1.
    copy.quantity = 1;
    copy.valuationSourcePreference = ItemValuationPreference::automatic;
    copy.gradedValuationMode = GradedValuationMode::unavailable;
    copy.createdAt = std::chrono::system_clock::now();
    copy.updatedAt = copy.createdAt;
    return copy;
}

} // namespace

void SQLiteDatabase::deleteCollectionItem(const CollectionItemID& id, bool enqueueSync, CollectionActivitySource source)
{
    std::lock_guard lock(m_mutex);
    // Declared outside the transaction so the catch block can read it; after a failure it names
    // the last step begun.
    std::string phase = "begin";
    const auto bindID = [&](SQLiteStatement& s) { s.bind(id.rawValue(), 1); };
    try {
        transaction([&] {
            phase = "load_existing";
            const auto previous = collectionItemsRaw(id);
            // Refused before any write: no activity, delete record or conflict change for an id we never had.
            if (!previous) {
                throw AppError::notFound("collection item");
            }
            phase = "sync_snapshot";
            // Taken while the row still exists; it stays empty when enqueueSync is false, which
            // skips the outbox step below.
            std::optional<PersonalSyncRecord> snapshot;
            if (enqueueSync) {
                snapshot = localSyncRecord(id);
            }
            phase = "detach_scan_history";
            // History rows outlive the copy, so only their link to it is cleared.
            run("UPDATE scan_history SET collection_item_id = NULL WHERE collection_item_id = ?;", bindID);
            phase = "delete_quantity_events";
            run("DELETE FROM collection_quantity_events WHERE collection_item_id = ?;", bindID);
            phase = "delete_fts";
            run("DELETE FROM collection_fts WHERE item_id = ?;", bindID);
            phase = "delete_item";
            run("DELETE FROM collection_items WHERE id = ?;", bindID);
            phase = "record_activity";
            // The whole quantity is negated: removing a row of 3 records -3. The row is gone by
            // now, so its values come from previous.
            recordCollectionActivity(
                CollectionActivityEntry{
                    .itemID = id,
                    .cardID = previous->cardID,
                    .eventType = CollectionActivityType::cardRemoved,
                    .quantityDelta = -previous->quantity,
                    .source = source,
                },
                source != CollectionActivitySource::system);
            phase = "enqueue_sync_delete";
            if (snapshot) {
                const auto now = ISO8601::nowString();
                // The snapshot becomes the delete record: version 7 goes out as 8, with one
                // timestamp for deletion and update.
                snapshot->deleted = true;
                snapshot->deletedAt = now;
                snapshot->syncVersion += 1;
                snapshot->updatedAt = now;
                enqueueOutbox(*snapshot, SyncOperation::remove, true);
            }
            supersedeOpenConflicts(SyncEntityType::collectionItem, id.rawValue());
        });
    } catch (const std::exception& error) {
        m_log.error("collection_item_delete_failed item=" + id.rawValue() + " phase=" + phase +
                        " enqueue_sync=" + (enqueueSync ? "true" : "false"),
                    error);
        // The transaction has already undone this item's work; rethrowing makes an enclosing batch
        // roll back too.
        throw;
    }
}

void SQLiteDatabase::deleteCollectionItems(const std::vector<CollectionItemID>& ids)
{
    if (ids.empty()) {
        return;
    }
    std::lock_guard lock(m_mutex);
    // An unknown id, or one listed twice, throws and undoes the deletions before it.
    transaction([&] {
        for (const auto& id : ids) {
            deleteCollectionItem(id, true, CollectionActivitySource::manual);
        }
    });
}

CollectionItemID SQLiteDatabase::duplicateCollectionItem(const CollectionItemID& id)
{
    // Held from the read to the insert, so no other caller of this connection changes the source
    // in between.
    std::lock_guard lock(m_mutex);
    const auto source = collectionItemsRaw(id);
    if (!source) {
        throw AppError::notFound("collection item");
    }
    const auto copy = duplicateOf(*source);
    insertCollectionItem(copy, CollectionActivitySource::manual, true, true);
    return copy.id;
}

} // namespace tessavane
