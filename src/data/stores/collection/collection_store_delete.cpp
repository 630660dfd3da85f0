/*
 * Deletes and duplicates collection items, keeping photo, search, activity and sync rows in step
 * with the item row. A deletion first reads what later steps need, then removes dependent rows and
 * the item, then the photo, and finally records activity and sync state, all in one transaction
 * under exclusive access. Batch deletion runs that same path once per id inside an outer
 * transaction. Duplication reads the source and inserts a reduced copy under a new id.
 */
#include "data/database/statement_values.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/collection/collection_activity_recorder.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/collection/collection_sync_applier.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "foundation/errors/app_error.h"
#include "foundation/ids/uuid.h"
#include "foundation/storage/storage_path.h"
#include "foundation/time/iso8601.h"

#include <chrono>

namespace tessavane {

namespace {

// A fresh row with what identifies the copy and where it is kept; personal prices, grading and trade data stay behind.
CollectionItem duplicateOf(const CollectionItem& source)
{
    CollectionItem copy;
    // The new id keeps the copy separate from its source in every table keyed by item id.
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
    // Quantity does not follow the source: duplicating a row that holds 4 adds a row that holds 1.
    // The photo id is not carried over either, so the two rows never share an image.
    copy.quantity = 1;
    copy.valuationSourcePreference = ItemValuationPreference::automatic;
    copy.gradedValuationMode = GradedValuationMode::unavailable;
    copy.createdAt = std::chrono::system_clock::now();
    // Reuses the first clock reading so both timestamps are exactly equal on a new row.
    copy.updatedAt = copy.createdAt;
    return copy;
}

} // namespace

// Finds the relative path of an item's photo, or nothing if the item row is absent. The LEFT JOIN
// keeps the row when no image is linked, so such an item still reaches the fallback path.
std::optional<std::string> CollectionStore::copyPhotoFile(const CollectionItemID& id)
{
    const auto photo = m_db.queryOne("SELECT ci.user_photo_image_id, i.local_relative_path FROM collection_items ci\n"
                                     "LEFT JOIN card_images i ON i.id = ci.user_photo_image_id WHERE ci.id = ?;",
                                     bindValues(id.rawValue()),
                                     [](SQLiteStatement& row) { return std::pair(row.text(0), row.text(1)); });
    if (!photo) {
        return std::nullopt;
    }
    if (photo->first && photo->second && !photo->second->empty()) {
        return photo->second;
    }
    // The id becomes a directory name below, so one that is not a plain file name yields no path.
    // An id of "abc" gives Images/Collection/abc/front.jpg; whether that file exists is not
    // checked here.
    if (!StoragePath::isSafeFileName(id.rawValue())) {
        return std::nullopt;
    }
    return "Images/Collection/" + id.rawValue() + "/front.jpg";
}

// Removes a photo's image row once no item uses it, leaving a deletion record behind. The image
// file itself is not touched.
void CollectionStore::deleteCopyPhoto(const ImageID& imageID, bool enqueueSync)
{
    const auto lock = m_db.exclusiveAccess();
    const auto bindImage = bindValues(imageID.rawValue());
    m_db.transaction([&] {
        // Only images of kind collectionPhoto qualify, and one remaining reference is enough to
        // keep the row. The return leaves just the lambda, before anything has been written.
        if (m_db.scalarInt("SELECT COUNT(*) FROM card_images WHERE id = ? AND kind = 'collectionPhoto';", bindImage) ==
                0 ||
            m_db.scalarInt("SELECT COUNT(*) FROM collection_items WHERE user_photo_image_id = ?;", bindImage) > 0) {
            return;
        }
        // Either way the deletion is recorded before the row goes: as an outgoing removal, or as a
        // tombstone stored through the applier when nothing should be enqueued.
        if (enqueueSync) {
            CollectionSyncRecordStore(m_db).enqueuePersonalImageRemoval(imageID.rawValue());
        } else {
            CollectionSyncApplier applier(m_db);
            applier.persistIncomingTombstone(applier.bareTombstone(SyncEntityType::personalImage, imageID.rawValue()));
        }
        m_db.run("DELETE FROM card_images WHERE id = ?;", bindImage);
    });
}

// Deletes one item and returns the path of a photo file that no longer has a database row naming
// it, so the caller can deal with the file. Throws not-found for an unknown id, and rethrows any
// failure after logging it.
std::optional<std::string> CollectionStore::deleteCollectionItem(const CollectionItemID& id, bool enqueueSync,
                                                                 CollectionActivitySource source)
{
    const auto lock = m_db.exclusiveAccess();
    // Declared outside the try block so the catch handler can log which step was running when the
    // exception was thrown.
    std::string phase = "begin";
    const auto bindID = [&](SQLiteStatement& s) { bindAll(s, id.rawValue()); };
    std::optional<std::string> left;
    try {
        m_db.transaction([&] {
            phase = "load_existing";
            const auto previous = collectionItem(id);
            // Refused before any write: no activity, delete record or conflict change for an id we never had.
            if (!previous) {
                throw AppError::notFound("collection item");
            }
            // Must be read now: the lookup joins the item and image rows, and both may be gone
            // further down.
            const auto photoFile = copyPhotoFile(id);
            const auto photoID = previous->userPhotoImageID;
            phase = "sync_snapshot";
            std::optional<PersonalSyncRecord> snapshot;
            if (enqueueSync) {
                // The sync record is built from the live item, so it has to be taken before the
                // deletes.
                snapshot = CollectionSyncRecordStore(m_db).localSyncRecord(id);
            }
            phase = "detach_scan_history";
            m_db.run("UPDATE scan_history SET collection_item_id = NULL WHERE collection_item_id = ?;", bindID);
            phase = "delete_quantity_events";
            m_db.run("DELETE FROM collection_quantity_events WHERE collection_item_id = ?;", bindID);
            phase = "delete_fts";
            removeCollectionSearchRow(id);
            phase = "delete_item";
            m_db.run("DELETE FROM collection_items WHERE id = ?;", bindID);
            // A photo belongs to its copy: it goes with it, on every device the deletion reaches.
            phase = "delete_photo";
            // Runs after the item row is deleted, because the item's own reference would otherwise
            // count as a use and keep the photo.
            if (photoID) {
                deleteCopyPhoto(*photoID, enqueueSync);
            }
            phase = "rewrite_stack";
            rewriteCollectionStack(previous->cardID, previous->cardVariantID);
            phase = "record_activity";
            CollectionActivityRecorder(m_db).recordCollectionActivity(
                CollectionActivityEntry{
                    .itemID = id,
                    .cardID = previous->cardID,
                    .eventType = CollectionActivityType::cardRemoved,
                    .quantityDelta = -previous->quantity,
                    .source = source,
                },
                source != CollectionActivitySource::system);
            phase = "enqueue_sync_delete";
            // Turns the earlier snapshot into a delete record, with one shared timestamp and a
            // version one above the snapshot's, so 4 becomes 5.
            if (snapshot) {
                const auto now = ISO8601::nowString();
                snapshot->deleted = true;
                snapshot->deletedAt = now;
                snapshot->syncVersion += 1;
                snapshot->updatedAt = now;
                SyncOutboxStore(m_db).enqueueOutbox(*snapshot, SyncOperation::remove);
            }
            // Runs even when no sync record was enqueued, as the item that the conflicts refer to
            // is gone in both cases.
            CloudSyncStateStore(m_db).supersedeOpenConflicts(SyncEntityType::collectionItem, id.rawValue());
            // Checked last, so that the image row deleted above no longer counts as naming the
            // file.
            if (photoFile && !ArtworkStore(m_db).unnamedLocalFiles({*photoFile}).empty()) {
                left = photoFile;
            }
        });
    } catch (const std::exception& error) {
        m_log.error("collection_item_delete_failed item=" + id.rawValue() + " phase=" + phase +
                        " enqueue_sync=" + (enqueueSync ? "true" : "false"),
                    error);
        throw;
    }
    return left;
}

// Deletes several items as one unit. An id listed twice throws not-found on its second visit,
// since the first removed the row, and the exception leaves the outer transaction as well.
void CollectionStore::deleteCollectionItems(const std::vector<CollectionItemID>& ids)
{
    if (ids.empty()) {
        return;
    }
    const auto lock = m_db.exclusiveAccess();
    m_db.transaction([&] {
        for (const auto& id : ids) {
            deleteCollectionItem(id, true, CollectionActivitySource::manual);
        }
    });
}

CollectionItemID CollectionStore::duplicateCollectionItem(const CollectionItemID& id)
{
    // Held across the read and the insert so the source cannot change between them.
    const auto lock = m_db.exclusiveAccess();
    const auto source = collectionItem(id);
    if (!source) {
        throw AppError::notFound("collection item");
    }
    const auto copy = duplicateOf(*source);
    // A fresh copy carries no capture, so it is always written.
    static_cast<void>(insertCollectionItem(copy, CollectionActivitySource::manual, {}));
    return copy.id;
}

} // namespace tessavane
