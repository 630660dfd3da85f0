/*
 * Checks how a collection item's photo is attached, replaced, removed and edited. Files are really
 * written, into a temporary folder, while items, image records and scans live in in-memory fakes.
 * An attached photo leaves three traces that must agree: the file under the item's own folder, an
 * image record with its size and checksum, and the item's link to that record. Tests seed the
 * fakes directly, call the service and then read the fakes and the file back.
 */
#include "foundation/checksum/checksum.h"
#include "foundation/errors/app_error.h"
#include "services/collection/collection_item_photo_service.h"
#include "support/encoded_pictures/encoded_pictures.h"
#include "support/test_environment.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace tessavane {
namespace {

using Bytes = CollectionItemPhotoService::Bytes;

// An extension other than ".png" yields a JPEG. OpenCV takes rows before columns, so height comes
// first in the matrix although width comes first here. The filled rectangle keeps the picture from
// being a single flat colour.
Bytes encodedImage(int width, int height, const char* extension)
{
    cv::Mat image(height, width, CV_8UC3, cv::Scalar(40, 120, 200));
    cv::rectangle(image, cv::Point(width / 4, height / 4), cv::Point(width / 2, height / 2), cv::Scalar(0, 0, 0), -1);
    return std::string_view(extension) == ".png" ? testing::pngOf(image) : testing::jpegOf(image);
}

class FakeCollection final : public CollectionItemPhotoService::CollectionStore {
public:
    std::optional<CollectionItemRecord> collectionItemRecord(const CollectionItemID& id) override
    {
        const auto found = items.find(id.rawValue());
        if (found == items.end()) {
            return std::nullopt;
        }
        CollectionItemRecord record;
        record.item = found->second;
        return record;
    }
    void updateCollectionItem(const CollectionItem& item) override
    {
        ++updates;
        // Inserts when the id is unknown, so an unwanted write for a missing item would show up in
        // items as well as in the counter.
        items[item.id.rawValue()] = item;
    }

    std::map<std::string, CollectionItem> items;
    // Counts writes even when nothing in the item changed, which lets tests prove that no write
    // took place. The fixture seeds its item directly in the map, so each test starts at zero.
    int updates = 0;
};

class FakeImages final : public CollectionItemPhotoService::ImageStore {
public:
    // Keyed by id, so replacing a photo under the same id leaves one record, while a new id would
    // leave two.
    void upsert(const CardImageRecord& record) override { records[record.id.rawValue()] = record; }
    void queuePhotoSync(const ImageID& id) override { queued.push_back(id.rawValue()); }
    // Notes the id even when no such record exists, so deleted lists calls and not successful
    // removals.
    void deletePhoto(const ImageID& id) override
    {
        records.erase(id.rawValue());
        deleted.push_back(id.rawValue());
    }
    std::map<std::string, CardImageRecord> records;
    // The photos queued for sync, each time; those deleted.
    std::vector<std::string> queued;
    std::vector<std::string> deleted;
};

class FakeScans final : public CollectionItemPhotoService::ScanStore {
public:
    std::optional<ScanHistoryRecord> scan(const ScanID& id) override
    {
        const auto found = scans.find(id.rawValue());
        return found == scans.end() ? std::nullopt : std::optional(found->second);
    }
    // Scans linked to no item never match. When two share a createdAt, the one with the smaller id
    // stays, because the map is walked in id order and only a strictly later time replaces it.
    std::optional<ScanHistoryRecord> latestScan(const CollectionItemID& itemID) override
    {
        std::optional<ScanHistoryRecord> latest;
        for (const auto& [id, scan] : scans) {
            if (scan.collectionItemID == itemID && (!latest || scan.createdAt > latest->createdAt)) {
                latest = scan;
            }
        }
        return latest;
    }
    // Creates the scan when it is missing, so an empty map after a call shows that the service did
    // not write back a deleted scan.
    void updateScan(const ScanHistoryRecord& record) override { scans[record.id.rawValue()] = record; }
    std::map<std::string, ScanHistoryRecord> scans;
};

class FakeScanPersistence final : public CollectionItemPhotoService::ScanImageReplacer {
public:
    void replaceOriginalImage(const ScanID& scanID, const Bytes& data) override
    {
        // Keeps only the size of the picture, enough to show that data was handed over.
        replaced.emplace_back(scanID, data.size());
    }
    std::vector<std::pair<ScanID, std::size_t>> replaced;
};

class CollectionItemPhotoServiceTest : public ::testing::Test {
protected:
    CollectionItemPhotoServiceTest()
        : store(folder.path())
        , service(collection, images, scans, store)
    {
        CollectionItem item;
        item.id = CollectionItemID("item-1");
        item.cardID = CardID("card-1");
        item.scannedAt = earlierScan;
        collection.items["item-1"] = item;
    }

    // Spells out the folder layout by hand instead of asking the service, so a change of the
    // layout makes these tests fail.
    std::filesystem::path photoFile(const std::string& id = "item-1") const
    {
        return folder.path() / "Images" / "Collection" / id / "front.jpg";
    }
    // Looks the item up on each call, because the service replaces the stored value; a copy taken
    // earlier would miss its writes.
    const CollectionItem& item() { return collection.items.at("item-1"); }

    // Two days back, so it cannot be mistaken for a scan time stamped while a test runs.
    const Timestamp earlierScan = std::chrono::system_clock::now() - std::chrono::hours(48);
    // Members are built in the order they are declared. The store needs the folder's path and the
    // service needs the fakes and the store, so the service has to stay last.
    testing::TemporaryDirectory folder;
    FakeCollection collection;
    FakeImages images;
    FakeScans scans;
    LocalImageStore store;
    CollectionItemPhotoService service;
};

TEST_F(CollectionItemPhotoServiceTest, SmallPhotoIsStoredAsGivenRecordedAndLinked)
{
    const auto jpeg = encodedImage(300, 420, ".jpg");
    // The two flags are whether to replace an existing photo and whether this is a scan photo; the
    // last argument names the scan to link.
    service.attach(jpeg, CollectionItemID("item-1"), false, false, std::nullopt);

    const auto stored = testing::readFile(photoFile());
    // Equal byte for byte: a photo within the size limit is not encoded again, which would cost
    // quality.
    EXPECT_EQ(stored, std::string(jpeg.begin(), jpeg.end()));
    ASSERT_EQ(images.records.size(), 1u);
    const auto& record = images.records.begin()->second;
    EXPECT_EQ(record.kind, ImageKind::collectionPhoto);
    EXPECT_EQ(record.cardID, CardID("card-1"));
    EXPECT_EQ(record.provider, "local");
    EXPECT_EQ(record.localRelativePath, "Images/Collection/item-1/front.jpg");
    EXPECT_EQ(record.checksumSHA256, Checksum::sha256(stored));
    EXPECT_EQ(record.width, 300);
    EXPECT_EQ(record.height, 420);
    EXPECT_EQ(record.mimeType, "image/jpeg");
    EXPECT_EQ(item().userPhotoImageID, record.id);
    // Not a scan photo: the earlier scan time stays.
    EXPECT_EQ(item().scannedAt, earlierScan);
}

TEST_F(CollectionItemPhotoServiceTest, LargePhotoIsScaledToTheLongestSideAndReencoded)
{
    service.attach(encodedImage(2000, 1000, ".png"), CollectionItemID("item-1"), false, false, std::nullopt);

    const auto stored = testing::readFile(photoFile());
    const auto decoded = testing::decodedBGR(Bytes(stored.begin(), stored.end()));
    // The longest side is limited to 1575. The height follows as 1000 * 1575 / 2000 = 787.5,
    // rounded up to 788.
    EXPECT_EQ(decoded.cols, 1575);
    EXPECT_EQ(decoded.rows, 788);
    EXPECT_EQ(static_cast<unsigned char>(stored[0]), 0xFF); // JPEG, not the PNG handed in
    // The record describes the stored file, not the picture handed in, which was 2000 wide.
    EXPECT_EQ(images.records.begin()->second.width, 1575);
}

TEST_F(CollectionItemPhotoServiceTest, ExistingPhotoIsKeptUnlessReplacing)
{
    service.attach(encodedImage(100, 140, ".jpg"), CollectionItemID("item-1"), false, false, std::nullopt);
    const auto firstRecord = images.records.begin()->second;
    const auto firstFile = testing::readFile(photoFile());

    // A different picture, but without the replace flag: neither the file nor the record may
    // change.
    service.attach(encodedImage(200, 280, ".jpg"), CollectionItemID("item-1"), false, false, std::nullopt);
    EXPECT_EQ(testing::readFile(photoFile()), firstFile);
    EXPECT_EQ(images.records.begin()->second, firstRecord);

    service.attach(encodedImage(200, 280, ".jpg"), CollectionItemID("item-1"), true, false, std::nullopt);
    ASSERT_EQ(images.records.size(), 1u);
    const auto& replaced = images.records.begin()->second;
    // The id survives the replacement, so the item's existing link stays valid.
    EXPECT_EQ(replaced.id, firstRecord.id);
    EXPECT_NE(testing::readFile(photoFile()), firstFile);
    EXPECT_NE(replaced.checksumSHA256, firstRecord.checksumSHA256);
    EXPECT_EQ(replaced.width, 200);
    // Not strictly later, because both writes can fall on the same clock reading.
    EXPECT_GE(replaced.updatedAt, firstRecord.updatedAt);
    // Queued when attached and again when replaced, so the cloud takes the new photo; not when kept.
    EXPECT_EQ(images.queued, (std::vector<std::string>{firstRecord.id.rawValue(), firstRecord.id.rawValue()}));
}

TEST_F(CollectionItemPhotoServiceTest, ScanPhotoStampsScanTimeAndLinksTheScan)
{
    ScanHistoryRecord scan;
    scan.id = ScanID("scan-1");
    scans.scans["scan-1"] = scan;
    // Taken before the call, so a scan time at or after it can only have been stamped by attach.
    // The fixture's older time would fail the check.
    const auto before = std::chrono::system_clock::now();

    service.attach(encodedImage(100, 140, ".jpg"), CollectionItemID("item-1"), false, true, ScanID("scan-1"));

    ASSERT_TRUE(item().scannedAt.has_value());
    EXPECT_GE(*item().scannedAt, before);
    const auto& linked = scans.scans.at("scan-1");
    EXPECT_EQ(linked.collectionItemID, CollectionItemID("item-1"));
    EXPECT_EQ(linked.cardID, CardID("card-1"));
    EXPECT_EQ(linked.selectedCardID, CardID("card-1"));
}

TEST_F(CollectionItemPhotoServiceTest, QuietEndsWriteNothing)
{
    // Empty data and an unknown item both end without an error, even with the replace flag set,
    // and before any folder is created.
    service.attach({}, CollectionItemID("item-1"), true, false, std::nullopt);
    service.attach(encodedImage(50, 70, ".jpg"), CollectionItemID("item-gone"), true, false, std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Images"));
    EXPECT_TRUE(images.records.empty());
    EXPECT_EQ(collection.updates, 0);

    // A scan deleted meanwhile: the item is still updated and nothing fails.
    service.attach(encodedImage(50, 70, ".jpg"), CollectionItemID("item-1"), true, true, ScanID("scan-deleted"));
    EXPECT_EQ(collection.updates, 1);
    EXPECT_TRUE(scans.scans.empty());
}

TEST_F(CollectionItemPhotoServiceTest, IdentifiersThatCouldLeaveTheirFolderAreRefused)
{
    // As a folder name, ".." would put the photo at Images/front.jpg, outside Collection, and
    // "a/b" would nest it one level deeper. Such ids throw, whereas a well-formed id of an unknown
    // item merely ends quietly.
    for (const char* id : {"..", "../item-1", "a/b", "", "."}) {
        EXPECT_THROW(service.attach(encodedImage(50, 70, ".jpg"), CollectionItemID(id), true, false, std::nullopt),
                     AppError)
            << id;
        // Removal builds the same path from the id, so it has to refuse the same ids before
        // deleting anything.
        EXPECT_THROW(service.remove(CollectionItemID(id)), AppError) << id;
        EXPECT_THROW(service.removeFile(CollectionItemID(id)), AppError) << id;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Images"));
    EXPECT_TRUE(images.records.empty());
    EXPECT_EQ(collection.updates, 0);
}

TEST_F(CollectionItemPhotoServiceTest, RemoveUnlinksThePhotoAndDeletesItsRecordWithItsDeletionQueued)
{
    service.attach(encodedImage(100, 140, ".jpg"), CollectionItemID("item-1"), false, false, std::nullopt);
    // Copied before the removal, which clears the link it is read from.
    const auto photo = *item().userPhotoImageID;
    const int updates = collection.updates;

    service.remove(CollectionItemID("item-1"));

    EXPECT_FALSE(std::filesystem::exists(photoFile()));
    EXPECT_FALSE(item().userPhotoImageID.has_value());
    EXPECT_EQ(item().scannedAt, earlierScan);
    // Unlinking takes exactly one write of the item, and the scan time is left as it was.
    EXPECT_EQ(collection.updates, updates + 1);
    EXPECT_TRUE(images.records.empty());
    EXPECT_EQ(images.deleted, std::vector<std::string>{photo.rawValue()});
}

TEST_F(CollectionItemPhotoServiceTest, RemoveDeletesStrayFilesWithoutWritingTheItem)
{
    // The file exists but the item has no linked photo. The file is deleted all the same, and the
    // item is not written since there is no link to clear.
    testing::writeFile(photoFile(), "stray");
    service.remove(CollectionItemID("item-1"));
    EXPECT_FALSE(std::filesystem::exists(photoFile()));
    EXPECT_EQ(collection.updates, 0);

    testing::writeFile(photoFile("item-gone"), "orphan");
    // Works for an item that no longer exists too, so its leftover file does not stay behind.
    service.remove(CollectionItemID("item-gone"));
    EXPECT_FALSE(std::filesystem::exists(photoFile("item-gone")));

    // Nothing to delete is no error.
    EXPECT_NO_THROW(service.removeFile(CollectionItemID("item-1")));
}

TEST_F(CollectionItemPhotoServiceTest, EditedImageReplacesTheScanOriginalOnlyWithScanPersistence)
{
    ScanHistoryRecord scan;
    scan.id = ScanID("scan-1");
    scan.collectionItemID = CollectionItemID("item-1");
    scans.scans["scan-1"] = scan;

    // The scan is linked to the item, yet without a scan persistence its original is left alone
    // and no replaced scan is reported. The item's scan time does not move either.
    const auto plain = service.saveEditedImage(encodedImage(100, 140, ".jpg"), CollectionItemID("item-1"));
    EXPECT_FALSE(plain.replacedScanID.has_value());
    EXPECT_EQ(item().scannedAt, earlierScan);

    FakeScanPersistence persistence;
    // Declared after persistence, which it holds by pointer, so it is destroyed first. It shares
    // the fixture's fakes and therefore works on the photo saved just above.
    CollectionItemPhotoService withScans(collection, images, scans, store, &persistence);
    const auto edited = withScans.saveEditedImage(encodedImage(120, 160, ".jpg"), CollectionItemID("item-1"));
    EXPECT_EQ(edited.replacedScanID, ScanID("scan-1"));
    ASSERT_EQ(persistence.replaced.size(), 1u);
    EXPECT_EQ(persistence.replaced.front().first, ScanID("scan-1"));
    // Once the scan's original is replaced, the edited picture counts as a scan photo and the item
    // gets a new scan time.
    EXPECT_NE(item().scannedAt, earlierScan);
    // The record changed from 100 to 120 wide: saving an edit replaces the existing photo without
    // being asked to.
    EXPECT_EQ(images.records.begin()->second.width, 120);
}

TEST_F(CollectionItemPhotoServiceTest, AttachmentPrefersBytesThenAValidFile)
{
    const auto jpeg = encodedImage(60, 80, ".jpg");
    testing::writeFile(folder.path() / "Images" / "Scans" / "s" / "original.jpg",
                       std::string(jpeg.begin(), jpeg.end()));
    testing::writeFile(folder.path() / "Images" / "Scans" / "s" / "broken.jpg", "not an image");

    CollectionScanAttachment attachment;
    // Not a picture, yet returned unchanged: bytes given directly are not decoded first, and the
    // path is ignored while they are present.
    attachment.imageData = {1, 2, 3};
    attachment.relativePath = "Images/Scans/s/original.jpg";
    EXPECT_EQ(attachment.resolvedImageData(store), (Bytes{1, 2, 3}));

    attachment.imageData.clear();
    EXPECT_EQ(attachment.resolvedImageData(store), jpeg);
    // A file does have to be a readable picture, unlike the bytes above. The broken one gives
    // nothing instead of passing bad data on.
    attachment.relativePath = "Images/Scans/s/broken.jpg";
    EXPECT_FALSE(attachment.resolvedImageData(store).has_value());
    // A path leading out of the store's folder gives nothing here and does not throw, in contrast
    // to the item ids refused by the service.
    attachment.relativePath = "../outside.jpg";
    EXPECT_FALSE(attachment.resolvedImageData(store).has_value());
    attachment.relativePath.reset();
    EXPECT_FALSE(attachment.resolvedImageData(store).has_value());
}

} // namespace
} // namespace tessavane
