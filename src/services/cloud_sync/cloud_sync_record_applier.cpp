/*
 * Turns a synced record into local writes and looks after the photo files those writes leave
 * behind. applyByKind reads what it needs before the write, hands the record to the applier of its
 * kind and compares afterwards. Paths that may have lost their row gather in m_leftPhotoFiles
 * under the mutex; removeLeftPhotoFiles has to run later, once the writes that left them stand, to
 * delete those no row names. Downloaded picture bytes come in separately through
 * writePersonalImage, which checks name and hash before anything reaches the disk.
 */
#include "services/cloud_sync/cloud_sync_record_applier.h"

#include "data/database/sqlite_database.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/artwork/personal_image_sync_applier.h"
#include "data/stores/catalog/user_created_card_sync_applier.h"
#include "data/stores/collection/card_flag_sync_applier.h"
#include "data/stores/collection/collection_activity_recorder.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/collection/collection_sync_applier.h"
#include "data/stores/collection_progress/collection_progress_sync_applier.h"
#include "data/stores/decks/deck_store.h"
#include "data/stores/locations/location_sync_applier.h"
#include "data/stores/owned_variants/owned_variant_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/stores/wishlist/wishlist_sync_applier.h"
#include "foundation/checksum/checksum.h"
#include "foundation/files/atomic_file.h"
#include "foundation/storage/storage_path.h"
#include "services/cloud_sync/cloud_sync_live_state.h"
#include "services/images/local_image_store.h"

#include <algorithm>

namespace tessavane {
namespace {

constexpr std::string_view downloadedImageFolder = "Images/Collection";

// An absent copy gives nullopt rather than 0, so a copy that appears or goes counts as a quantity
// change even if its quantity is 0.
std::optional<std::int64_t> quantityOf(const std::optional<CollectionItem>& item)
{
    return item ? std::optional(item->quantity) : std::nullopt;
}

// A downloaded image is stored only under its SHA-256 name, so no other name reaches the file system.
bool isImageFileName(const std::string& name)
{
    return name.size() == 64 && std::all_of(name.begin(), name.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

} // namespace

CloudSyncRecordApplier::CloudSyncRecordApplier(SQLiteDatabase& database, CloudSyncLiveState& live,
                                               std::optional<std::filesystem::path> imageRoot)
    : m_database(database)
    , m_live(live)
    , m_imageRoot(std::move(imageRoot))
{
}

void CloudSyncRecordApplier::applyByKind(const PersonalSyncRecord& record)
{
    if (record.recordType == SyncEntityType::personalImage) {
        applyPersonalImage(record);
        return;
    }
    if (record.recordType != SyncEntityType::collectionItem || !record.deleted) {
        applyKind(record);
        return;
    }
    const CollectionItemID copy(record.recordName);
    // Read before the deletion is applied, because afterwards the copy may no longer lead to its
    // file.
    const auto file = CollectionStore(m_database).copyPhotoFile(copy);
    applyKind(record);
    noteFileOfDeletedCopy(copy, file);
}

void CloudSyncRecordApplier::noteFileOfDeletedCopy(const CollectionItemID& copy, const std::optional<std::string>& file)
{
    // Only a copy that is gone leaves its file.
    if (file && !CollectionStore(m_database).collectionItem(copy)) {
        noteLeftPhotoFile(file);
    }
}

void CloudSyncRecordApplier::applyPersonalImage(const PersonalSyncRecord& record)
{
    ArtworkStore artwork(m_database);
    const ImageID id(record.recordName);
    // The row as it was before the write; the comparison below needs the old checksum and path,
    // which applyKind may replace.
    const auto before = artwork.imageRecord(id);
    applyKind(record);
    // Without a file here beforehand there is neither a path to restore nor a file to leave.
    if (!before || !before->localRelativePath) {
        return;
    }
    const auto after = artwork.imageRecord(id);
    // The same picture under another path means the record brought the sender's path. With the
    // same checksum and a path changed from A to B, the row is set back to A, and A is not noted
    // as left.
    if (after && after->checksumSHA256 == before->checksumSHA256 &&
        after->localRelativePath != before->localRelativePath) {
        artwork.markImageLocal(*before->localRelativePath, std::nullopt, std::nullopt, id);
        return;
    }
    // Reached when the row is gone or its picture changed. If the path is still the same, the row
    // goes on naming the file, so nothing is noted.
    if (!after || after->localRelativePath != before->localRelativePath) {
        noteLeftPhotoFile(before->localRelativePath);
    }
}

void CloudSyncRecordApplier::noteLeftPhotoFile(const std::optional<std::string>& relativePath)
{
    if (relativePath && !relativePath->empty()) {
        std::lock_guard lock(m_mutex);
        m_leftPhotoFiles.push_back(*relativePath);
    }
}

void CloudSyncRecordApplier::removeLeftPhotoFiles()
{
    std::vector<std::string> left;
    {
        std::lock_guard lock(m_mutex);
        // The swap empties the shared list under the lock, so the database read and the file
        // removal run without it; paths noted meanwhile wait for the next call.
        left.swap(m_leftPhotoFiles);
    }
    if (left.empty() || !m_imageRoot) {
        return;
    }
    // A noted path is just a candidate. Two photos of the same picture share one file, since files
    // are named by checksum, and it has to stay while either row names it.
    LocalImageStore(*m_imageRoot).removeCollectionPhotos(ArtworkStore(m_database).unnamedLocalFiles(left));
}

void CloudSyncRecordApplier::applyKind(const PersonalSyncRecord& record)
{
    switch (record.recordType) {
    case SyncEntityType::collectionItem: {
        CollectionSyncApplier applier(m_database);
        applier.keepAbsentLocations();
        applier.applyRemoteCollectionItem(record);
        break;
    }
    case SyncEntityType::personalImage:
        PersonalImageSyncApplier(m_database).applyPersonalImageMetadata(record);
        break;
    case SyncEntityType::location:
        LocationSyncApplier(m_database).applyRemoteLocation(record);
        break;
    case SyncEntityType::cardFlag:
        CardFlagSyncApplier(m_database).applyRemoteCardFlag(record);
        break;
    case SyncEntityType::wishlistItem:
        WishlistSyncApplier(m_database).applyRemoteWishlist(record);
        break;
    case SyncEntityType::setGoal:
        CollectionProgressSyncApplier(m_database).applyRemoteSetGoal(record);
        break;
    case SyncEntityType::masterProfile:
    case SyncEntityType::masterRule:
        CollectionProgressSyncApplier(m_database).applyRemoteMasterRule(record);
        break;
    case SyncEntityType::activity:
        CollectionActivityRecorder(m_database).applyRemoteActivity(record);
        break;
    case SyncEntityType::userCreatedCard:
        UserCreatedCardSyncApplier(m_database).applyUserCreatedCardRecord(record);
        break;
    case SyncEntityType::cardVariant:
        OwnedVariantStore(m_database).applyRemoteCardVariant(record);
        break;
    case SyncEntityType::marketObservation:
        PricingStore(m_database).applyRemoteMarketObservation(record);
        break;
    case SyncEntityType::battleDeck:
        DeckStore(m_database).applyRemoteBattleDeck(record);
        break;
    case SyncEntityType::unidentifiedScan:
    case SyncEntityType::quantityEvent:
        // Nothing of this kind becomes an owned copy or a parked link.
        m_log.info("download_skipped kind=" + std::string(toString(record.recordType)));
        return;
    }
}

// The copy is read on both sides of the write to see its effect. A copy going from 2 to 3 counts
// as one updated row and one quantity update; a new copy of quantity 1 counts as one inserted row
// and one quantity update.
void CloudSyncRecordApplier::applyCollectionRecord(const PersonalSyncRecord& record)
{
    CollectionStore collection(m_database);
    const CollectionItemID itemID(record.recordName);
    const auto before = collection.collectionItem(itemID);
    applyByKind(record);
    const auto after = collection.collectionItem(itemID);
    m_live.updateReport([&](CloudSyncPassReport& report) {
        if (before) {
            report.rowsUpdated += 1;
        } else {
            report.rowsInserted += 1;
        }
        if (quantityOf(before) != quantityOf(after)) {
            report.quantityUpdates += 1;
        }
    });
}

void CloudSyncRecordApplier::writePersonalImage(const PersonalSyncRecord& record, const std::vector<std::uint8_t>& data)
{
    if (!m_imageRoot) {
        return;
    }
    // The record's own checksum comes first, then the asset's, then the record name, which passes
    // the next check only where it is itself a 64-digit name.
    const std::string name =
        record.checksum ? *record.checksum : (record.asset ? record.asset->checksum : record.recordName);
    if (!isImageFileName(name)) {
        m_assetLog.error("asset_download_refused reason=name");
        return;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    // The name says what the file holds: bytes that are not the named picture would overwrite another photo's file.
    if (Checksum::sha256(bytes) != name) {
        m_assetLog.error("asset_download_refused reason=checksum");
        return;
    }
    const auto relative = std::string(downloadedImageFolder) + "/" + name;
    const auto target = StoragePath::resolveOrThrow(*m_imageRoot, relative);
    // Written before the row is changed, so the row does not name a file that is still to be
    // written.
    AtomicFile::replace(target, bytes);
    // The photo's row names the file written here, not the sender's own path, where this computer has no file;
    // a file no row takes (its photo deleted meanwhile) goes with the page's other left files.
    ArtworkStore artwork(m_database);
    const ImageID id(record.recordName);
    const auto row = artwork.imageRecord(id);
    // The row takes the file only if it is still a collection photo of this very picture and does
    // not yet name this path.
    if (row && row->kind == ImageKind::collectionPhoto && row->checksumSHA256 == name &&
        row->localRelativePath != relative) {
        noteLeftPhotoFile(row->localRelativePath);
        artwork.markImageLocal(relative, std::nullopt, std::nullopt, id);
    } else {
        // This also covers a row that already names the path. Noting it then does no harm, because
        // removeLeftPhotoFiles passes over files that a row names.
        noteLeftPhotoFile(relative);
    }
}

} // namespace tessavane
