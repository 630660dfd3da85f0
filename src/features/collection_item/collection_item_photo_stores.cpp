/*
 * Hands each store call straight to the repository behind it, on the caller's thread and without
 * caching or checks, so a repository's exception reaches the photo service unchanged.
 */
#include "features/collection_item/collection_item_photo_stores.h"

#include "data/repositories/catalog_repositories.h"
#include "data/repositories/collection_repository.h"
#include "data/repositories/scan_repository.h"

namespace tessavane {

std::optional<CollectionItemRecord>
CollectionItemPhotoStores::Collection::collectionItemRecord(const CollectionItemID& id)
{
    // The repository pointer is used unchecked here and in the methods below, so it must be set
    // before the first call.
    return m_repository->item(id);
}

void CollectionItemPhotoStores::Collection::updateCollectionItem(const CollectionItem& item)
{
    // The names differ between the two sides: this store's read and write are the repository's
    // item() and update().
    m_repository->update(item);
}

void CollectionItemPhotoStores::Images::upsert(const CardImageRecord& record)
{
    m_repository->upsert(record);
}

void CollectionItemPhotoStores::Images::queuePhotoSync(const ImageID& id)
{
    m_repository->queuePhotoSync(id);
}

void CollectionItemPhotoStores::Images::deletePhoto(const ImageID& id)
{
    m_repository->deletePhoto(id);
}

std::optional<ScanHistoryRecord> CollectionItemPhotoStores::Scans::scan(const ScanID& id)
{
    return m_repository->scan(id);
}

std::optional<ScanHistoryRecord> CollectionItemPhotoStores::Scans::latestScan(const CollectionItemID& collectionItemID)
{
    return m_repository->latestScan(collectionItemID);
}

void CollectionItemPhotoStores::Scans::updateScan(const ScanHistoryRecord& record)
{
    m_repository->updateScan(record);
}

} // namespace tessavane
