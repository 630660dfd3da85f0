/*
 * One object answers the three store interfaces of the photo service by passing each call to a
 * store class built for that call over the same database. It keeps no records of its own, so a
 * write through one interface and a read through another meet only in the database.
 */
#pragma once

#include "data/stores/artwork/artwork_store.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/scanning/scan_store.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "services/collection/collection_item_photo_service.h"

namespace tessavane::testing {

// The photo service's stores over one database, as the copy's page runs the service for its Replace and Remove
// buttons.
class DatabasePhotoStores final : public CollectionItemPhotoService::CollectionStore,
                                  public CollectionItemPhotoService::ImageStore,
                                  public CollectionItemPhotoService::ScanStore {
public:
    // The database is held by reference and not owned, so it must outlive this object.
    explicit DatabasePhotoStores(SQLiteDatabase& database)
        : m_db(database)
    {
    }
    std::optional<CollectionItemRecord> collectionItemRecord(const CollectionItemID& id) override
    {
        // Inside this class the bare name CollectionStore finds the inherited interface, so the
        // concrete store has to be named through its namespace. The scan store is written the same
        // way for the same reason.
        return tessavane::CollectionStore(m_db).collectionItemRecord(id);
    }
    void updateCollectionItem(const CollectionItem& item) override
    {
        tessavane::CollectionStore(m_db).updateCollectionItem(item, {});
    }
    void upsert(const CardImageRecord& record) override { ArtworkStore(m_db).upsertImage(record); }
    void queuePhotoSync(const ImageID& id) override
    {
        CollectionSyncRecordStore(m_db).enqueuePersonalImageChange(id.rawValue());
    }
    void deletePhoto(const ImageID& id) override { tessavane::CollectionStore(m_db).deleteCopyPhoto(id, true); }
    std::optional<ScanHistoryRecord> scan(const ScanID& id) override { return tessavane::ScanStore(m_db).scan(id); }
    std::optional<ScanHistoryRecord> latestScan(const CollectionItemID& id) override
    {
        return tessavane::ScanStore(m_db).latestScan(id);
    }
    void updateScan(const ScanHistoryRecord& record) override { tessavane::ScanStore(m_db).updateScan(record); }

private:
    // The only state: the three interfaces share it.
    SQLiteDatabase& m_db;
};

} // namespace tessavane::testing
