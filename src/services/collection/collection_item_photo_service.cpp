#include "services/collection/collection_item_photo_service.h"

#include "foundation/errors/app_error.h"
#include "foundation/storage/storage_path.h"
#include "services/recognition/image_processing/card_image_storage_policy.h"

#include <chrono>
#include <exception>

namespace tessavane {
namespace {

CardImageRecord photoRecord(const CollectionItem& item, const std::string& path, const std::string& checksum,
                            const std::optional<std::pair<int, int>>& size, Timestamp now)
{
    CardImageRecord record;
    // A replaced photo keeps its record.
    record.id = item.userPhotoImageID.value_or(ImageID(UUID::random().lowercasedString()));
    record.cardID = item.cardID;
    record.kind = ImageKind::collectionPhoto;
    record.provider = "local";
    record.localRelativePath = path;
    record.checksumSHA256 = checksum;
    if (size) {
        record.width = size->first;
        record.height = size->second;
    }
    record.mimeType = "image/jpeg";
    record.createdAt = now;
    record.updatedAt = now;
    return record;
}

bool isOwnPhotoFile(const std::optional<std::string>& path)
{
    return path && LocalImageStore::isCollectionPhotoPath(*path);
}

} // namespace

CollectionItemPhotoService::CollectionItemPhotoService(CollectionStore& collection, ImageStore& images,
                                                       ScanStore& scans, const LocalImageStore& imageCache,
                                                       ScanImageReplacer* scanPersistence)
    : m_collection(collection)
    , m_images(images)
    , m_scans(scans)
    , m_imageCache(imageCache)
    , m_scanPersistence(scanPersistence)
{
}

std::string CollectionItemPhotoService::photoRelativePath(const CollectionItemID& itemID)
{
    // The identifier becomes a folder name, so it must not be able to name another place.
    if (!StoragePath::isSafeFileName(itemID.rawValue())) {
        throw AppError::cache("Invalid storage path");
    }
    return "Images/Collection/" + itemID.rawValue() + "/front.jpg";
}

std::string CollectionItemPhotoService::photoPath(const CollectionItemRecord& record)
{
    if (record.item.userPhotoImageID && record.userPhotoPath && !record.userPhotoPath->empty()) {
        return *record.userPhotoPath;
    }
    return photoRelativePath(record.item.id);
}

std::string CollectionItemPhotoService::heldPhotoPath(const CollectionItemID& itemID)
{
    const auto record = m_collection.collectionItemRecord(itemID);
    return record ? photoPath(*record) : photoRelativePath(itemID);
}

void CollectionItemPhotoService::attach(const Bytes& data, const CollectionItemID& itemID, bool replaceExisting,
                                        bool scanned, const std::optional<ScanID>& scanID)
{
    if (data.empty()) {
        return;
    }
    const auto path = photoRelativePath(itemID);
    const auto optimized = CardImageStoragePolicy::optimizeCapturedJPEG(data, maximumPixelSize, jpegQuality);
    const auto record = m_collection.collectionItemRecord(itemID);
    if (!record) {
        return;
    }
    const auto& item = record->item;
    if (item.userPhotoImageID && !replaceExisting) {
        return;
    }
    const auto checksum = m_imageCache.storeLocal(optimized, path);
    const auto now = std::chrono::system_clock::now();
    const auto imageRecord = photoRecord(item, path, checksum, LocalImageStore::dimensions(optimized), now);
    m_images.upsert(imageRecord);
    const auto updated = item.replacingUserPhoto(imageRecord.id, scanned ? std::optional(now) : item.scannedAt);
    m_collection.updateCollectionItem(updated);
    if (scanID) {
        linkScan(*scanID, updated);
    }
    // Queued once the copy names it, so the record sent says which copy it shows.
    m_images.queuePhotoSync(imageRecord.id);
    // The photo it replaced lay elsewhere (it came from a phone): its file goes, or nothing would name it. The new
    // photo is in place by now, so a file that cannot be deleted does not fail the replacement.
    if (item.userPhotoImageID && isOwnPhotoFile(record->userPhotoPath) && *record->userPhotoPath != path) {
        try {
            m_imageCache.removeLocal(*record->userPhotoPath);
        } catch (const std::exception&) {
        }
    }
}

void CollectionItemPhotoService::linkScan(const ScanID& scanID, const CollectionItem& item)
{
    auto scan = m_scans.scan(scanID);
    if (!scan) {
        return;
    }
    scan->collectionItemID = item.id;
    scan->cardID = item.cardID;
    scan->selectedCardID = item.cardID;
    m_scans.updateScan(*scan);
}

CollectionItemPhotoService::EditResult CollectionItemPhotoService::saveEditedImage(const Bytes& data,
                                                                                   const CollectionItemID& itemID)
{
    const auto latest = m_scans.latestScan(itemID);
    if (latest && m_scanPersistence != nullptr) {
        m_scanPersistence->replaceOriginalImage(latest->id, data);
        attach(data, itemID, true, true, latest->id);
        return EditResult{latest->id};
    }
    attach(data, itemID, true, false, std::nullopt);
    return EditResult{};
}

void CollectionItemPhotoService::remove(const CollectionItemID& itemID)
{
    const auto fixed = photoRelativePath(itemID);
    const auto record = m_collection.collectionItemRecord(itemID);
    if (!record) {
        removeFile(itemID);
        return;
    }
    const auto stored = photoPath(*record);
    m_imageCache.removeLocal(isOwnPhotoFile(stored) ? stored : fixed);
    if (record->item.userPhotoImageID) {
        m_collection.updateCollectionItem(record->item.replacingUserPhoto(std::nullopt, std::nullopt));
        // A record naming a file that is gone would keep naming the next photo's.
        m_images.deletePhoto(*record->item.userPhotoImageID);
    }
}

void CollectionItemPhotoService::removeFile(const CollectionItemID& itemID)
{
    const auto path = heldPhotoPath(itemID);
    m_imageCache.removeLocal(isOwnPhotoFile(path) ? path : photoRelativePath(itemID));
}

std::optional<CollectionItemPhotoService::Bytes> CollectionItemPhotoService::readFile(const CollectionItemID& itemID)
{
    return m_imageCache.readLocal(heldPhotoPath(itemID));
}

void CollectionItemPhotoService::restoreFile(const Bytes& data, const CollectionItemID& itemID)
{
    const auto path = heldPhotoPath(itemID);
    static_cast<void>(m_imageCache.storeLocal(data, isOwnPhotoFile(path) ? path : photoRelativePath(itemID)));
}

std::optional<std::vector<std::uint8_t>>
CollectionScanAttachment::resolvedImageData(const LocalImageStore& imageCache) const
{
    if (!imageData.empty()) {
        return imageData;
    }
    if (!relativePath || relativePath->empty() || !imageCache.validImageExists(*relativePath)) {
        return std::nullopt;
    }
    return imageCache.readLocal(*relativePath);
}

} // namespace tessavane
