#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/ids/uuid.h"
#include "models/catalog/card_image_record.h"
#include "models/collection/collection_item.h"
#include "models/collection/collection_item_record.h"
#include "models/recognition/scan_history_record.h"
#include "services/images/local_image_store.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// The user's own photo of an owned copy: one JPEG per item, written at "Images/Collection/<item>/front.jpg" under
// the storage root, recorded as a collectionPhoto image, linked to the item and, for scan photos, to the scan, and
// queued for sync whenever it is attached, replaced or removed. A photo that came from elsewhere (a phone) lies where
// its image row says; it is read, replaced and removed there.
// Operations run in a fixed order and throw the first failing step's error; nothing is rolled back, and a later
// attach to the same item reuses the same file and, once linked, the same image record.
class CollectionItemPhotoService {
public:
    using Bytes = std::vector<std::uint8_t>;

    // What the service reads and writes of owned copies.
    class CollectionStore {
    public:
        virtual ~CollectionStore() = default;
        virtual std::optional<CollectionItemRecord> collectionItemRecord(const CollectionItemID& id) = 0;
        virtual void updateCollectionItem(const CollectionItem& item) = 0;
    };
    // Inserts or rewrites one card_images row; queues a photo for sync as it now stands; deletes a photo's row.
    class ImageStore {
    public:
        virtual ~ImageStore() = default;
        virtual void upsert(const CardImageRecord& record) = 0;
        // A new or replaced photo travels to the cloud and the phone as a new version of its record.
        virtual void queuePhotoSync(const ImageID& id) = 0;
        // The row of a photo no copy shows any more goes, its deletion queued for sync.
        virtual void deletePhoto(const ImageID& id) = 0;
    };
    class ScanStore {
    public:
        virtual ~ScanStore() = default;
        virtual std::optional<ScanHistoryRecord> scan(const ScanID& id) = 0;
        virtual std::optional<ScanHistoryRecord> latestScan(const CollectionItemID& collectionItemID) = 0;
        virtual void updateScan(const ScanHistoryRecord& record) = 0;
    };
    // Replaces a scan's original image (the scan persistence service).
    class ScanImageReplacer {
    public:
        virtual ~ScanImageReplacer() = default;
        virtual void replaceOriginalImage(const ScanID& scanID, const Bytes& data) = 0;
    };

    struct EditResult {
        // The scan whose original image the edit replaced.
        std::optional<ScanID> replacedScanID;

        friend bool operator==(const EditResult&, const EditResult&) = default;
    };

    static constexpr int maximumPixelSize = 1575;
    static constexpr double jpegQuality = 0.88;

    // `scanPersistence` may be null; the stores must outlive the service.
    CollectionItemPhotoService(CollectionStore& collection, ImageStore& images, ScanStore& scans,
                               const LocalImageStore& imageCache, ScanImageReplacer* scanPersistence = nullptr);

    // Empty data, an unknown item, or an existing photo without `replaceExisting` end quietly with nothing written.
    void attach(const Bytes& data, const CollectionItemID& itemID, bool replaceExisting, bool scanned,
                const std::optional<ScanID>& scanID);
    // Replaces the item's photo; with a linked scan and scan persistence, the scan's original image too.
    EditResult saveEditedImage(const Bytes& data, const CollectionItemID& itemID);
    // Deletes the photo file, unlinks it from the item and deletes its image record, queued for sync as deleted.
    void remove(const CollectionItemID& itemID);
    // The three below act on the stored path while the item is held, else on "Images/Collection/<item>/front.jpg".
    // Deletes the photo file alone; a missing file is no error.
    void removeFile(const CollectionItemID& itemID);
    // The photo file's bytes, none without a file; with restoreFile, what keeps a removed copy's photo for an undo.
    std::optional<Bytes> readFile(const CollectionItemID& itemID);
    // Writes the bytes back as the photo file, unchanged; the records are the caller's.
    void restoreFile(const Bytes& data, const CollectionItemID& itemID);

    // "Images/Collection/<item>/front.jpg"; throws AppError::cache("Invalid storage path") for an identifier that
    // cannot be one folder name.
    static std::string photoRelativePath(const CollectionItemID& itemID);
    // Where the record's photo lies: the path its image row keeps, else photoRelativePath (which may throw).
    static std::string photoPath(const CollectionItemRecord& record);

private:
    void linkScan(const ScanID& scanID, const CollectionItem& item);
    // The held item's stored photo path, else the fixed one.
    std::string heldPhotoPath(const CollectionItemID& itemID);

    CollectionStore& m_collection;
    ImageStore& m_images;
    ScanStore& m_scans;
    const LocalImageStore& m_imageCache;
    ScanImageReplacer* m_scanPersistence;
};

// The scan image the scan review hands to the add-to-collection form.
struct CollectionScanAttachment {
    std::optional<ScanID> scanID;
    std::vector<std::uint8_t> imageData;
    std::optional<UUID> captureID;
    // Under the storage root.
    std::optional<std::string> relativePath;

    // The bytes in memory, else those of a valid image file at `relativePath`, else none. Never throws.
    std::optional<std::vector<std::uint8_t>> resolvedImageData(const LocalImageStore& imageCache) const;

    friend bool operator==(const CollectionScanAttachment&, const CollectionScanAttachment&) = default;
};

} // namespace tessavane
