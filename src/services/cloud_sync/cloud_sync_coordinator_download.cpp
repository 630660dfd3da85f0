#include "data/database/sqlite_database.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/artwork/personal_image_sync_applier.h"
#include "data/stores/catalog/user_created_card_sync_applier.h"
#include "data/stores/cloud_sync/snapshot_name_set.h"
#include "data/stores/collection/card_flag_sync_applier.h"
#include "data/stores/collection/collection_activity_recorder.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/collection/collection_sync_applier.h"
#include "data/stores/collection_progress/collection_progress_sync_applier.h"
#include "data/stores/decks/deck_store.h"
#include "data/stores/locations/location_sync_applier.h"
#include "data/stores/owned_variants/owned_variant_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/stores/sync_outbox/personal_sync_applier.h"
#include "data/stores/wishlist/wishlist_sync_applier.h"
#include "foundation/checksum/checksum.h"
#include "foundation/files/atomic_file.h"
#include "foundation/storage/storage_path.h"
#include "foundation/time/iso8601.h"
#include "models/cloud_sync/personal_sync_error.h"
#include "services/cloud_sync/cloud_sync_coordinator.h"
#include "services/cloud_sync/collection_snapshot_reconciler.h"
#include "services/images/local_image_store.h"

#include <cctype>
#include <map>
#include <set>

namespace tessavane {
namespace {

constexpr std::string_view zoneMetadataRecordName = "TessavaneCloudMetadata";
constexpr std::string_view downloadedImageFolder = "Images/Collection";
constexpr std::size_t reconcileQueueBatch = 100;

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

std::pair<std::int64_t, std::int64_t> CloudSyncCoordinator::downloadRemote(const AppSettings& settings,
                                                                           bool transferAssets, bool* feedRestarted)
{
    auto state = m_cloudState.syncState(CloudSyncCoordinator::collectionScope);
    auto token = state.serverChangeToken;
    std::int64_t downloaded = 0;
    std::int64_t conflicts = 0;
    for (int page = 1;; ++page) {
        if (isCancelled()) {
            m_log.info("download_batch");
            return {downloaded, conflicts};
        }
        if (page > downloadPageLimit) {
            throw PersonalSyncError::classified(CloudSyncFailureClass::limitExceeded, std::nullopt,
                                                "change_feed_page_limit");
        }
        const auto fetch = m_options.provider->fetchChanges(token, passCancellation());
        const auto deletions = static_cast<std::int64_t>(
            fetch.deletedRecordNames.size() +
            std::count_if(fetch.records.begin(), fetch.records.end(), [](const auto& r) { return r.deleted; }));
        updateReport([&](CloudSyncPassReport& report) { report.explicitDeletesReceived += deletions; });
        if (fetch.tokenExpired) {
            m_log.info("token_expired");
            if (feedRestarted) {
                *feedRestarted = true;
            }
            token.reset();
            state = m_cloudState.syncState(CloudSyncCoordinator::collectionScope);
            state.serverChangeToken.reset();
            m_cloudState.saveSyncState(state);
            continue;
        }
        const auto stats = applyDownloadPage(fetch, settings, transferAssets);
        downloaded += stats.downloaded;
        conflicts += stats.conflicts;
        if (!stats.completed) {
            m_log.info("download_batch");
            return {downloaded, conflicts};
        }
        state = m_cloudState.syncState(CloudSyncCoordinator::collectionScope);
        state.serverChangeToken = fetch.token;
        m_cloudState.saveSyncState(state);
        {
            std::lock_guard lock(m_mutex);
            m_progress.downloaded = downloaded;
        }
        if (!fetch.moreComing) {
            m_log.info("download_batch");
            return {downloaded, conflicts};
        }
        if (fetch.records.empty() && fetch.deletedRecordNames.empty() && fetch.setAside.empty() &&
            fetch.ownSavesPassed == 0) {
            throw PersonalSyncError::classified(CloudSyncFailureClass::partialFailure, std::nullopt,
                                                "change_feed_stalled");
        }
        token = fetch.token;
    }
}

CloudSyncCoordinator::DownloadPageStats CloudSyncCoordinator::applyDownloadPage(const PersonalSyncFetch& fetch,
                                                                                const AppSettings& settings,
                                                                                bool transferAssets)
{
    const auto device = m_outbox.ensureInstallationIdentity(false);
    auto records = fetch.records;
    sortForApply(records);
    DownloadPageStats stats;
    for (const auto& record : records) {
        if (isCancelled()) {
            stats.completed = false;
            break;
        }
        if (record.recordName == zoneMetadataRecordName) {
            continue;
        }
        if (record.recordType == SyncEntityType::marketObservation) {
            const auto outcome = PricingStore(*m_options.database).applyRemoteMarketObservation(record);
            std::lock_guard lock(m_mutex);
            m_marketObservationPull.count(outcome);
            continue;
        }
        const auto pending =
            m_outbox.outstandingOutboxCount(record.recordType, record.recordName, {"pending", "failed", "inFlight"});
        if (record.recordType == SyncEntityType::collectionItem) {
            downloadOwnedCopy(record, pending, device, stats);
            continue;
        }
        if (pending == 0 || !settleBesideWaitingChange(record, device, stats)) {
            applyByKind(record);
            updateReport([](CloudSyncPassReport& report) { report.rowsUpdated += 1; });
            stats.downloaded += 1;
        }
    }
    // The revisions of the records applied, so a push after a restart updates them instead of conflicting.
    m_options.provider->storePushedState();
    OwnedVariantStore(*m_options.database).retryDeferredMarketObservations(std::nullopt, std::nullopt);
    if (stats.completed) {
        for (const auto& name : fetch.deletedRecordNames) {
            // The name is a copy's or a photo's; either leaves the photo's file.
            const auto copyFile = CollectionStore(*m_options.database).copyPhotoFile(CollectionItemID(name));
            if (const auto image = ArtworkStore(*m_options.database).imageRecord(ImageID(name))) {
                noteLeftPhotoFile(image->localRelativePath);
            }
            PersonalSyncApplier(*m_options.database).applyRemoteDeletion(name);
            noteFileOfDeletedCopy(CollectionItemID(name), copyFile);
            stats.downloaded += 1;
        }
        keepSetAside(fetch);
    }
    if (settings.syncPersonalImages && transferAssets) {
        for (const auto& record : fetch.records) {
            // Only a personal image travels as a file; other records may name a picture without being one.
            if (record.recordType != SyncEntityType::personalImage || (!record.checksum && !record.asset)) {
                continue;
            }
            try {
                const auto data = m_options.provider->fetchAsset(record.recordName, passCancellation());
                if (!data) {
                    continue;
                }
                try {
                    writePersonalImage(record, *data);
                } catch (const std::exception& error) {
                    m_assetLog.error("asset_download", error);
                    continue;
                }
                m_assetLog.info("asset_download");
            } catch (const std::exception& error) {
                m_assetLog.error("asset_download", error);
            }
        }
    }
    removeLeftPhotoFiles();
    return stats;
}

void CloudSyncCoordinator::downloadOwnedCopy(const PersonalSyncRecord& record, std::int64_t pending,
                                             const std::string& device, DownloadPageStats& stats)
{
    auto local = m_store.localSyncRecord(CollectionItemID(record.recordName));
    const bool localCarriedLocation = local && local->fields.contains("locationID");
    if (!local && pending > 0) {
        // Deleted here and not yet taken by the server: the deletion is this computer's side.
        local = m_outbox.outstandingDeletion(record.recordType, record.recordName);
        // A server never agreed with on this copy (one moved to) holds no edit this computer missed, as far as
        // anything can tell: the deletion stands and goes up, over the copy the server holds.
        if (local && !record.deleted && !everAgreedHere(record)) {
            m_options.database->transaction([&] { m_outbox.setSyncedBases({record}); });
            return;
        }
    }
    if (local) {
        local = withImpliedOwnedCopyValues(std::move(*local));
    }
    const auto received = withImpliedOwnedCopyValues(record);
    if (local && local->hasSameSemanticPayload(received)) {
        if (pending > 0 || localEdits(record, 0) == SyncConflictResolver::LocalEdits::present) {
            // What waits to go up, or was never sent from here, is on the server already.
            m_options.database->transaction([&] { acknowledgeAgreed(record); });
            return;
        }
        if (record.originDeviceID == device && local->syncVersion >= record.syncVersion) {
            return;
        }
    }
    const auto edits = localEdits(record, pending);
    auto base = knownBase(local, received, edits, device);
    if (base) {
        base = withImpliedOwnedCopyValues(std::move(*base));
    }
    const auto resolution = m_options.resolver.resolve(local, received, edits, base);
    // The copy, the row that sends the merge on and the agreed copy are written together.
    m_options.database->transaction([&] {
        settleDownloaded(record, received, resolution, {pending, localCarriedLocation}, stats);
    });
}

bool CloudSyncCoordinator::settleBesideWaitingChange(const PersonalSyncRecord& record, const std::string& device,
                                                     DownloadPageStats& stats)
{
    static const std::set<SyncEntityType> judged{SyncEntityType::location,     SyncEntityType::cardFlag,
                                                 SyncEntityType::wishlistItem, SyncEntityType::setGoal,
                                                 SyncEntityType::battleDeck,   SyncEntityType::personalImage};
    if (!judged.contains(record.recordType)) {
        return false;
    }
    auto local = m_outbox.outstandingDeletion(record.recordType, record.recordName);
    if (auto live = m_store.localCollectionRecord(record.recordType, record.recordName); live && !live->deleted) {
        local = std::move(live);
    }
    if (!local) {
        return false;
    }
    const auto resolution =
        m_options.resolver.resolve(local, record, SyncConflictResolver::LocalEdits::present,
                                   isOwnEarlierSave(*local, record, device) ? std::optional(record) : std::nullopt);
    m_options.database->transaction([&] {
        switch (resolution.kind) {
        case SyncResolution::Kind::keepLocal:
            if (local->hasSameSemanticPayload(record)) {
                acknowledgeAgreed(record);
            }
            // Otherwise the waiting change goes up as it is.
            return;
        case SyncResolution::Kind::applyRemote:
            applyByKind(record);
            m_outbox.settleOutstandingOutbox(record.recordType, record.recordName);
            break;
        case SyncResolution::Kind::merged: {
            const auto& merged = *resolution.record;
            applyByKind(merged);
            m_outbox.enqueueOutbox(merged, merged.deleted ? SyncOperation::remove : SyncOperation::update, true);
            break;
        }
        case SyncResolution::Kind::needsReview:
            recordDownloadedReview(resolution, stats);
            return;
        }
        updateReport([](CloudSyncPassReport& report) { report.rowsUpdated += 1; });
        stats.downloaded += 1;
    });
    return true;
}

void CloudSyncCoordinator::acknowledgeAgreed(const PersonalSyncRecord& server)
{
    const auto metadata = m_outbox.entityMetadataRaw(server.recordType, server.recordName);
    m_outbox.settleOutstandingOutbox(server.recordType, server.recordName);
    if (!metadata) {
        m_outbox.upsertEntityMetadata(server, false);
    }
    m_outbox.markEntitySynced(server.recordType, server.recordName, metadata ? metadata->version : server.syncVersion);
    if (server.recordType == SyncEntityType::collectionItem) {
        m_outbox.setSyncedBases({server});
    }
}

void CloudSyncCoordinator::settleDownloaded(const PersonalSyncRecord& record, const PersonalSyncRecord& received,
                                            const SyncResolution& resolution, LocalSide local, DownloadPageStats& stats)
{
    switch (resolution.kind) {
    case SyncResolution::Kind::applyRemote:
    case SyncResolution::Kind::merged: {
        const auto& chosen = *resolution.record;
        applyCollectionRecord(
            withoutImpliedLocation(chosen, record.fields.contains("locationID"), local.carriedLocation));
        // What the server lacks goes up, so every device ends with the merged copy; what waited to go up and lost
        // to the server's copy stays here.
        if (!chosen.hasSameSemanticPayload(received)) {
            m_outbox.enqueueOutbox(chosen, chosen.deleted ? SyncOperation::remove : SyncOperation::update, true);
        } else if (local.pendingRows > 0) {
            m_outbox.settleOutstandingOutbox(record.recordType, record.recordName);
        }
        m_outbox.setSyncedBases({record});
        stats.downloaded += 1;
        break;
    }
    case SyncResolution::Kind::needsReview:
        recordDownloadedReview(resolution, stats);
        break;
    case SyncResolution::Kind::keepLocal:
        m_outbox.setSyncedBases({record});
        break;
    }
}

void CloudSyncCoordinator::recordDownloadedReview(const SyncResolution& resolution, DownloadPageStats& stats)
{
    bool inserted = false;
    recordReviewConflict(resolution.conflictType, *resolution.local, *resolution.remote, inserted);
    if (inserted) {
        m_conflictLog.info("conflict_detected");
        stats.conflicts += 1;
    }
}

void CloudSyncCoordinator::keepSetAside(const PersonalSyncFetch& fetch)
{
    std::vector<std::string> readable = fetch.deletedRecordNames;
    for (const auto& record : fetch.records) {
        readable.push_back(record.recordName);
    }
    m_cloudState.forgetSetAsideRecords(readable);
    if (fetch.setAside.empty()) {
        return;
    }
    m_cloudState.keepSetAsideRecords(fetch.setAside);
    m_log.notice("records_set_aside count=" + std::to_string(fetch.setAside.size()));
}

SyncConflictResolver::LocalEdits CloudSyncCoordinator::localEdits(const PersonalSyncRecord& record,
                                                                  std::int64_t pendingRows)
{
    if (pendingRows > 0) {
        return SyncConflictResolver::LocalEdits::present;
    }
    const auto metadata = m_outbox.entityMetadataRaw(record.recordType, record.recordName);
    const bool acknowledged = metadata && metadata->lastSynced && metadata->version <= *metadata->lastSynced;
    return acknowledged ? SyncConflictResolver::LocalEdits::none : SyncConflictResolver::LocalEdits::present;
}

bool CloudSyncCoordinator::everAgreedHere(const PersonalSyncRecord& record)
{
    const auto metadata = m_outbox.entityMetadataRaw(record.recordType, record.recordName);
    return (metadata && metadata->lastSynced) || m_outbox.syncedBase(record.recordType, record.recordName);
}

bool CloudSyncCoordinator::isOwnEarlierSave(const PersonalSyncRecord& local, const PersonalSyncRecord& received,
                                            const std::string& device)
{
    return !received.deleted && !received.originDeviceID.empty() && received.originDeviceID == device &&
           local.syncVersion >= received.syncVersion;
}

std::optional<PersonalSyncRecord> CloudSyncCoordinator::knownBase(const std::optional<PersonalSyncRecord>& local,
                                                                  const PersonalSyncRecord& received,
                                                                  SyncConflictResolver::LocalEdits edits,
                                                                  const std::string& device)
{
    if (!local) {
        return std::nullopt;
    }
    if (auto stored = m_outbox.syncedBase(local->recordType, local->recordName)) {
        return stored;
    }
    // This computer's own earlier save, read back from a server it moved to again: the copy here came from it.
    if (isOwnEarlierSave(*local, received, device)) {
        return received;
    }
    // Agreed with the server synced with before a reset: still what both sides come from where this server holds
    // that very copy, and what a deletion is judged against.
    if (auto earlier = m_outbox.earlierSyncedBase(local->recordType, local->recordName)) {
        if (received.deleted ||
            withImpliedOwnedCopyValues(*earlier).hasSameSemanticPayload(withImpliedOwnedCopyValues(received))) {
            return earlier;
        }
    }
    // Agreed before bases were kept: a live copy nobody edited since is itself the agreed copy.
    if (edits == SyncConflictResolver::LocalEdits::none && !local->deleted) {
        return local;
    }
    return std::nullopt;
}

void CloudSyncCoordinator::applyByKind(const PersonalSyncRecord& record)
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
    const auto file = CollectionStore(*m_options.database).copyPhotoFile(copy);
    applyKind(record);
    noteFileOfDeletedCopy(copy, file);
}

void CloudSyncCoordinator::noteFileOfDeletedCopy(const CollectionItemID& copy, const std::optional<std::string>& file)
{
    // Only a copy that is gone leaves its file.
    if (file && !CollectionStore(*m_options.database).collectionItem(copy)) {
        noteLeftPhotoFile(file);
    }
}

void CloudSyncCoordinator::applyPersonalImage(const PersonalSyncRecord& record)
{
    ArtworkStore artwork(*m_options.database);
    const ImageID id(record.recordName);
    const auto before = artwork.imageRecord(id);
    applyKind(record);
    if (!before || !before->localRelativePath) {
        return;
    }
    const auto after = artwork.imageRecord(id);
    if (after && after->checksumSHA256 == before->checksumSHA256 &&
        after->localRelativePath != before->localRelativePath) {
        artwork.markImageLocal(*before->localRelativePath, std::nullopt, std::nullopt, id);
        return;
    }
    if (!after || after->localRelativePath != before->localRelativePath) {
        noteLeftPhotoFile(before->localRelativePath);
    }
}

void CloudSyncCoordinator::noteLeftPhotoFile(const std::optional<std::string>& relativePath)
{
    if (relativePath && !relativePath->empty()) {
        std::lock_guard lock(m_mutex);
        m_leftPhotoFiles.push_back(*relativePath);
    }
}

void CloudSyncCoordinator::removeLeftPhotoFiles()
{
    std::vector<std::string> left;
    {
        std::lock_guard lock(m_mutex);
        left.swap(m_leftPhotoFiles);
    }
    if (left.empty() || !m_options.imageRoot) {
        return;
    }
    LocalImageStore(*m_options.imageRoot)
        .removeCollectionPhotos(ArtworkStore(*m_options.database).unnamedLocalFiles(left));
}

void CloudSyncCoordinator::applyKind(const PersonalSyncRecord& record)
{
    switch (record.recordType) {
    case SyncEntityType::collectionItem: {
        CollectionSyncApplier applier(*m_options.database);
        applier.keepAbsentLocations();
        applier.applyRemoteCollectionItem(record);
        break;
    }
    case SyncEntityType::personalImage:
        PersonalImageSyncApplier(*m_options.database).applyPersonalImageMetadata(record);
        break;
    case SyncEntityType::location:
        LocationSyncApplier(*m_options.database).applyRemoteLocation(record);
        break;
    case SyncEntityType::cardFlag:
        CardFlagSyncApplier(*m_options.database).applyRemoteCardFlag(record);
        break;
    case SyncEntityType::wishlistItem:
        WishlistSyncApplier(*m_options.database).applyRemoteWishlist(record);
        break;
    case SyncEntityType::setGoal:
        CollectionProgressSyncApplier(*m_options.database).applyRemoteSetGoal(record);
        break;
    case SyncEntityType::masterProfile:
    case SyncEntityType::masterRule:
        CollectionProgressSyncApplier(*m_options.database).applyRemoteMasterRule(record);
        break;
    case SyncEntityType::activity:
        CollectionActivityRecorder(*m_options.database).applyRemoteActivity(record);
        break;
    case SyncEntityType::userCreatedCard:
        UserCreatedCardSyncApplier(*m_options.database).applyUserCreatedCardRecord(record);
        break;
    case SyncEntityType::cardVariant:
        OwnedVariantStore(*m_options.database).applyRemoteCardVariant(record);
        break;
    case SyncEntityType::marketObservation:
        PricingStore(*m_options.database).applyRemoteMarketObservation(record);
        break;
    case SyncEntityType::battleDeck:
        DeckStore(*m_options.database).applyRemoteBattleDeck(record);
        break;
    case SyncEntityType::unidentifiedScan:
    case SyncEntityType::quantityEvent:
        // Nothing of this kind becomes an owned copy or a parked link.
        m_log.info("download_skipped kind=" + std::string(toString(record.recordType)));
        return;
    }
}

void CloudSyncCoordinator::applyCollectionRecord(const PersonalSyncRecord& record)
{
    CollectionStore collection(*m_options.database);
    const CollectionItemID itemID(record.recordName);
    const auto before = collection.collectionItem(itemID);
    applyByKind(record);
    const auto after = collection.collectionItem(itemID);
    updateReport([&](CloudSyncPassReport& report) {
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

void CloudSyncCoordinator::rehydrateOrphanActivities()
{
    const auto names = CollectionActivityRecorder(*m_options.database).orphanActivityRecordNames();
    if (names.empty()) {
        return;
    }
    const auto lookup = m_options.provider->fetchRecords(names, passCancellation());
    for (const auto& record : lookup.records) {
        CollectionActivityRecorder(*m_options.database).applyRemoteActivity(record);
    }
    for (const auto& name : lookup.missingRecordNames) {
        PersonalSyncApplier(*m_options.database).applyRemoteDeletion(name);
    }
}

void CloudSyncCoordinator::writePersonalImage(const PersonalSyncRecord& record, const std::vector<std::uint8_t>& data)
{
    if (!m_options.imageRoot) {
        return;
    }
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
    const auto target = StoragePath::resolveOrThrow(*m_options.imageRoot, relative);
    AtomicFile::replace(target, bytes);
    // The photo's row names the file written here, not the sender's own path, where this computer has no file;
    // a file no row takes (its photo deleted meanwhile) goes with the page's other left files.
    ArtworkStore artwork(*m_options.database);
    const ImageID id(record.recordName);
    const auto row = artwork.imageRecord(id);
    if (row && row->kind == ImageKind::collectionPhoto && row->checksumSHA256 == name &&
        row->localRelativePath != relative) {
        noteLeftPhotoFile(row->localRelativePath);
        artwork.markImageLocal(relative, std::nullopt, std::nullopt, id);
    } else {
        noteLeftPhotoFile(relative);
    }
}

CloudSyncCoordinator::ReconcileOutcome CloudSyncCoordinator::reconcileCollectionSnapshot()
{
    SnapshotNameSet named(*m_options.database);
    ReconcileOutcome outcome;
    m_options.provider->readCollectionSnapshot(
        [&](PersonalSyncCollectionSnapshot&& page) { outcome.queued += reconcileSnapshotPage(page, named); },
        [&] { named.clear(); }, passCancellation());
    outcome.queued += queueCopiesOnlyHere(named);
    outcome.deletedHere = named.liveCountDeletedHere();
    const auto remote = named.liveCount();
    const auto local = CollectionStore(*m_options.database).collectionItemCount();
    updateReport([&](CloudSyncPassReport& report) {
        report.remoteCollectionRows = remote;
        report.localCandidates = std::max(report.localCandidates, local);
    });
    return outcome;
}

std::int64_t CloudSyncCoordinator::reconcileSnapshotPage(const PersonalSyncCollectionSnapshot& page,
                                                         SnapshotNameSet& named)
{
    std::vector<std::string> live;
    live.reserve(page.live.size());
    for (const auto& record : page.live) {
        if (record.recordType == SyncEntityType::collectionItem && !record.deleted) {
            live.push_back(record.recordName);
        }
    }
    named.add(live, page.deletedRecordNames);
    std::set<std::string> waiting;
    for (auto& [name, inFlight] : m_outbox.outstandingOutboxEntities(SyncEntityType::collectionItem, live)) {
        waiting.insert(name);
    }
    const auto plan =
        CollectionSnapshotReconciler::plan(m_store.localCollectionSyncRecords(live), page, m_options.resolver, waiting);
    for (const auto& record : plan.apply) {
        applyCollectionRecord(record);
    }
    // The revisions the page brought, kept as a downloaded page's are, so memory does not gather a zone's worth.
    m_options.provider->storePushedState();
    // What differs from the server's copy is read again as it stands now, a batch of items per transaction.
    const auto now = ISO8601::nowString();
    std::int64_t queued = 0;
    for (std::size_t start = 0; start < plan.upload.size(); start += reconcileQueueBatch) {
        const auto end = std::min(plan.upload.size(), start + reconcileQueueBatch);
        m_options.database->transaction([&] {
            for (auto index = start; index < end; ++index) {
                auto record = m_store.localSyncRecord(CollectionItemID(plan.upload[index]));
                if (!record) {
                    continue;
                }
                const auto metadata = m_outbox.entityMetadataRaw(SyncEntityType::collectionItem, record->recordName);
                record->syncVersion = (metadata ? metadata->version : record->syncVersion) + 1;
                record->updatedAt = now;
                m_outbox.enqueueOutbox(*record, SyncOperation::update, true);
                ++queued;
            }
        });
    }
    return queued;
}

std::int64_t CloudSyncCoordinator::queueCopiesOnlyHere(SnapshotNameSet& named)
{
    std::int64_t queued = 0;
    std::string after;
    while (true) {
        const auto ids = named.copiesNotNamed(after, static_cast<std::int64_t>(reconcileQueueBatch));
        if (ids.empty()) {
            return queued;
        }
        after = ids.back();
        auto records = m_store.localCollectionSyncRecords(ids);
        // It keeps its own time: only this computer has it, and the others will store that time as theirs.
        for (auto& record : records) {
            record.syncVersion += 1;
        }
        // A row already waiting for it is left to carry it.
        queued += m_store.enqueueCollectionUpdatesUnlessWaiting(records);
    }
}

} // namespace tessavane
