/*
 * Brings the provider's changes into the local database and compares the local collection with a
 * snapshot of the server's. The download walks the change feed page by page and saves a page's
 * token after the page has been applied, so an interrupted page is read again. Owned copies, and
 * certain record types with changes still waiting to go up, are weighed against the local side,
 * which can queue a merged record for upload. The snapshot pass gathers the server's names while
 * it reconciles page after page, then queues the local copies that were not named. Both work
 * through the parts given to the constructor, which include the live state for cancellation and
 * reporting.
 */
#include "services/cloud_sync/cloud_sync_download.h"

#include "data/database/sqlite_database.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/cloud_sync/snapshot_name_set.h"
#include "data/stores/collection/collection_activity_recorder.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/owned_variants/owned_variant_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/stores/sync_outbox/personal_sync_applier.h"
#include "foundation/time/iso8601.h"
#include "models/cloud_sync/personal_sync_error.h"
#include "services/cloud_sync/cloud_sync_agreement.h"
#include "services/cloud_sync/cloud_sync_live_state.h"
#include "services/cloud_sync/cloud_sync_record_applier.h"
#include "services/cloud_sync/collection_snapshot_reconciler.h"

#include <algorithm>
#include <set>

namespace tessavane {
namespace {

constexpr std::string_view zoneMetadataRecordName = "TessavaneCloudMetadata";
constexpr std::size_t reconcileQueueBatch = 100;

} // namespace

// The stores are built from m_parts.database, so m_parts has to be declared before them in the
// class: members are initialised in declaration order.
CloudSyncDownload::CloudSyncDownload(CloudSyncExchangeParts parts)
    : m_parts(parts)
    , m_store(m_parts.database)
    , m_outbox(m_parts.database)
    , m_cloudState(m_parts.database)
{
}

// Returns the counts of downloaded records and new conflicts. It stops early on cancellation and
// throws on too many pages or a stalled feed. feedRestarted may be null; it is set to true on a
// restart but never to false, so the caller must initialise it.
std::pair<std::int64_t, std::int64_t> CloudSyncDownload::downloadRemote(const AppSettings& settings,
                                                                        bool transferAssets, bool* feedRestarted)
{
    auto state = m_cloudState.syncState(CloudSyncStateStore::collectionScope);
    auto token = state.serverChangeToken;
    std::int64_t downloaded = 0;
    std::int64_t conflicts = 0;
    for (int page = 1;; ++page) {
        if (m_parts.live.isCancelled()) {
            m_log.info("download_batch");
            return {downloaded, conflicts};
        }
        // A restart after an expired token uses up a round too, so a token that kept expiring
        // would also end here. With a limit of 3, the fourth round throws before fetching.
        if (page > pageLimit) {
            throw PersonalSyncError::classified(CloudSyncFailureClass::limitExceeded, std::nullopt,
                                                "change_feed_page_limit");
        }
        const auto fetch = m_parts.provider.fetchChanges(token, m_parts.live.passCancellation());
        // Deletions come in two forms, as bare names and as records marked deleted: 2 names and 3
        // marked records make 5.
        const auto deletions = static_cast<std::int64_t>(
            fetch.deletedRecordNames.size() +
            std::count_if(fetch.records.begin(), fetch.records.end(), [](const auto& r) { return r.deleted; }));
        m_parts.live.updateReport([&](CloudSyncPassReport& report) { report.explicitDeletesReceived += deletions; });
        if (fetch.tokenExpired) {
            m_log.info("token_expired");
            if (feedRestarted) {
                *feedRestarted = true;
            }
            // The cleared token is saved at once and not just dropped in memory, so a pass that
            // stops now does not leave the expired one for the next.
            token.reset();
            state = m_cloudState.syncState(CloudSyncStateStore::collectionScope);
            state.serverChangeToken.reset();
            m_cloudState.saveSyncState(state);
            continue;
        }
        const auto stats = applyDownloadPage(fetch, settings, transferAssets);
        downloaded += stats.downloaded;
        conflicts += stats.conflicts;
        // The token is not saved for a page that was cut short. The next pass gets the whole page
        // again, so applying a record twice has to be harmless.
        if (!stats.completed) {
            m_log.info("download_batch");
            return {downloaded, conflicts};
        }
        // Read again after the page was applied, so that the save replaces the token without
        // writing back an older copy of the other fields.
        state = m_cloudState.syncState(CloudSyncStateStore::collectionScope);
        state.serverChangeToken = fetch.token;
        m_cloudState.saveSyncState(state);
        m_parts.live.change([&](CloudSyncLiveState::Values& values) { values.progress.downloaded = downloaded; });
        if (!fetch.moreComing) {
            m_log.info("download_batch");
            return {downloaded, conflicts};
        }
        // The feed promises more, yet this page brought nothing of any kind. Records set aside and
        // the device's own saves count as progress, so a page holding just those is not taken for
        // a stall.
        if (fetch.records.empty() && fetch.deletedRecordNames.empty() && fetch.setAside.empty() &&
            fetch.ownSavesPassed == 0) {
            throw PersonalSyncError::classified(CloudSyncFailureClass::partialFailure, std::nullopt,
                                                "change_feed_stalled");
        }
        token = fetch.token;
    }
}

// Applies records first and deletions after them, then fetches image files, and removes leftover
// photo files last. Returns completed as false if cancelled among the records, in which case the
// page's deletions and set-aside records are left for the next reading.
CloudSyncDownload::DownloadPageStats
CloudSyncDownload::applyDownloadPage(const PersonalSyncFetch& fetch, const AppSettings& settings, bool transferAssets)
{
    const auto device = m_outbox.ensureInstallationIdentity(false);
    auto records = fetch.records;
    // Sorts a copy, because the fetch is const; the image loop further down goes through the page
    // in its original order.
    sortForApply(records);
    DownloadPageStats stats;
    for (const auto& record : records) {
        if (m_parts.live.isCancelled()) {
            stats.completed = false;
            break;
        }
        // Passed over by name before its type is looked at, so it never reaches the appliers or
        // the counts.
        if (record.recordName == zoneMetadataRecordName) {
            continue;
        }
        // Observations go straight to the pricing store. They skip the check for waiting changes
        // and are counted by outcome in the live values, not in stats.downloaded.
        if (record.recordType == SyncEntityType::marketObservation) {
            const auto outcome = PricingStore(m_parts.database).applyRemoteMarketObservation(record);
            m_parts.live.change(
                [&](CloudSyncLiveState::Values& values) { values.marketObservationPull.count(outcome); });
            continue;
        }
        // Failed and in-flight rows count beside pending ones, since none of the three has been
        // confirmed by the server; leaving one out would let a remote record overwrite an unsent
        // edit.
        const auto pending =
            m_outbox.outstandingOutboxCount(record.recordType, record.recordName, {"pending", "failed", "inFlight"});
        if (record.recordType == SyncEntityType::collectionItem) {
            downloadOwnedCopy(record, pending, device, stats);
            continue;
        }
        // The second call is made only if something waits. If it returns false, it has written
        // nothing, and the record is applied as it came.
        if (pending == 0 || !settleBesideWaitingChange(record, device, stats)) {
            m_parts.applier.applyByKind(record);
            m_parts.live.updateReport([](CloudSyncPassReport& report) { report.rowsUpdated += 1; });
            stats.downloaded += 1;
        }
    }
    // The revisions of the records applied, so a push after a restart updates them instead of conflicting.
    m_parts.provider.storePushedState();
    OwnedVariantStore(m_parts.database).retryDeferredMarketObservations(std::nullopt, std::nullopt);
    if (stats.completed) {
        for (const auto& name : fetch.deletedRecordNames) {
            // The name is a copy's or a photo's; either leaves the photo's file.
            const auto copyFile = CollectionStore(m_parts.database).copyPhotoFile(CollectionItemID(name));
            if (const auto image = ArtworkStore(m_parts.database).imageRecord(ImageID(name))) {
                m_parts.applier.noteLeftPhotoFile(image->localRelativePath);
            }
            // The file paths are looked up before this call, because the deletion may remove the
            // rows they are read from.
            PersonalSyncApplier(m_parts.database).applyRemoteDeletion(name);
            m_parts.applier.noteFileOfDeletedCopy(CollectionItemID(name), copyFile);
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
            // The inner block separates a failed write from a failed fetch. Both are logged and
            // the loop goes on, so one image's error does not end the page.
            try {
                const auto data = m_parts.provider.fetchAsset(record.recordName, m_parts.live.passCancellation());
                if (!data) {
                    continue;
                }
                try {
                    m_parts.applier.writePersonalImage(record, *data);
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
    m_parts.applier.removeLeftPhotoFiles();
    return stats;
}

// Finds this device's side of an owned copy, settles the cases in which both sides already agree,
// and hands the rest to the resolver together with the last agreed base. A deletion still waiting
// to go up stands in for the local copy, so an incoming record does not silently bring the item
// back.
void CloudSyncDownload::downloadOwnedCopy(const PersonalSyncRecord& record, std::int64_t pending,
                                          const std::string& device, DownloadPageStats& stats)
{
    auto local = m_store.localSyncRecord(CollectionItemID(record.recordName));
    // Noted before the implied values are filled in, since afterwards a stated location could not
    // be told from an implied one.
    const bool localCarriedLocation = local && local->fields.contains("locationID");
    if (!local && pending > 0) {
        // Deleted here and not yet taken by the server: the deletion is this computer's side.
        local = m_outbox.outstandingDeletion(record.recordType, record.recordName);
        // A server never agreed with on this copy (one moved to) holds no edit this computer missed, as far as
        // anything can tell: the deletion stands and goes up, over the copy the server holds.
        if (local && !record.deleted && !m_parts.agreement.everAgreedHere(record)) {
            // Only the base is recorded. The waiting deletion stays in the outbox, and the
            // incoming copy is not applied.
            m_parts.database.transaction([&] { m_outbox.setSyncedBases({record}); });
            return;
        }
    }
    if (local) {
        local = withImpliedOwnedCopyValues(std::move(*local));
    }
    // Both sides are filled in the same way, so a value left out by one and spelled out by the
    // other does not look like an edit.
    const auto received = withImpliedOwnedCopyValues(record);
    if (local && local->hasSameSemanticPayload(received)) {
        // The 0 stands for no waiting rows, which the first half of the condition has already
        // covered; the call asks about edits that never reached the outbox.
        if (pending > 0 || m_parts.agreement.localEdits(record, 0) == SyncConflictResolver::LocalEdits::present) {
            // What waits to go up, or was never sent from here, is on the server already.
            m_parts.database.transaction([&] { m_parts.agreement.acknowledgeAgreed(record); });
            return;
        }
        // This device's own save coming back. With equal content and local version 4 against
        // received 4 there is nothing to write; a higher received version, or another origin, goes
        // on to the resolver.
        if (record.originDeviceID == device && local->syncVersion >= record.syncVersion) {
            return;
        }
    }
    const auto edits = m_parts.agreement.localEdits(record, pending);
    auto base = m_parts.agreement.knownBase(local, received, edits, device);
    if (base) {
        base = withImpliedOwnedCopyValues(std::move(*base));
    }
    const auto resolution = m_parts.resolver.resolve(local, received, edits, base);
    // The copy, the row that sends the merge on and the agreed copy are written together.
    m_parts.database.transaction([&] {
        // Gets the record both as it came and filled in: the first becomes the agreed base, the
        // second is what the chosen copy is compared with.
        settleDownloaded(record, received, resolution, {pending, localCarriedLocation}, stats);
    });
}

// Returns false without writing if the type is not in the list or no local side is found, and the
// caller then applies the record. True means it has been dealt with, even if the local side was
// kept and nothing changed.
bool CloudSyncDownload::settleBesideWaitingChange(const PersonalSyncRecord& record, const std::string& device,
                                                  DownloadPageStats& stats)
{
    static const std::set<SyncEntityType> judged{SyncEntityType::location,     SyncEntityType::cardFlag,
                                                 SyncEntityType::wishlistItem, SyncEntityType::setGoal,
                                                 SyncEntityType::battleDeck,   SyncEntityType::personalImage};
    if (!judged.contains(record.recordType)) {
        return false;
    }
    auto local = m_outbox.outstandingDeletion(record.recordType, record.recordName);
    // A live local record takes precedence over a waiting deletion, as happens when something was
    // deleted and then created again before the deletion went up.
    if (auto live = m_store.localCollectionRecord(record.recordType, record.recordName); live && !live->deleted) {
        local = std::move(live);
    }
    if (!local) {
        return false;
    }
    // The server's record serves as the base only if it is an earlier save of this device. Then
    // every difference is a later local edit; in other cases the resolver is told of no common
    // base.
    const auto resolution = m_parts.resolver.resolve(
        local, record, SyncConflictResolver::LocalEdits::present,
        CloudSyncAgreement::isOwnEarlierSave(*local, record, device) ? std::optional(record) : std::nullopt);
    m_parts.database.transaction([&] {
        switch (resolution.kind) {
        case SyncResolution::Kind::keepLocal:
            // Equal content means the server already has what was waiting. This case and the
            // review case return from the lambda early, so neither counts as an updated row.
            if (local->hasSameSemanticPayload(record)) {
                m_parts.agreement.acknowledgeAgreed(record);
            }
            // Otherwise the waiting change goes up as it is.
            return;
        case SyncResolution::Kind::applyRemote:
            m_parts.applier.applyByKind(record);
            // The waiting change lost. Without this it would still go up and overwrite the copy
            // just accepted.
            m_outbox.settleOutstandingOutbox(record.recordType, record.recordName);
            break;
        case SyncResolution::Kind::merged: {
            const auto& merged = *resolution.record;
            m_parts.applier.applyByKind(merged);
            // The server has neither this merge nor its parts in one record, so it is written
            // locally and queued in the same transaction.
            m_outbox.enqueueOutbox(merged, merged.deleted ? SyncOperation::remove : SyncOperation::update, true);
            break;
        }
        case SyncResolution::Kind::needsReview:
            recordDownloadedReview(resolution, stats);
            return;
        }
        m_parts.live.updateReport([](CloudSyncPassReport& report) { report.rowsUpdated += 1; });
        stats.downloaded += 1;
    });
    return true;
}

// Must run inside the caller's transaction: the copy, its outbox row and the base would otherwise
// disagree after an interruption.
void CloudSyncDownload::settleDownloaded(const PersonalSyncRecord& record, const PersonalSyncRecord& received,
                                         const SyncResolution& resolution, LocalSide local, DownloadPageStats& stats)
{
    switch (resolution.kind) {
    case SyncResolution::Kind::applyRemote:
    case SyncResolution::Kind::merged: {
        const auto& chosen = *resolution.record;
        // Told whether the server's record and the local copy each stated a location themselves,
        // so that one filled in for the comparison alone can be kept apart.
        m_parts.applier.applyCollectionRecord(
            withoutImpliedLocation(chosen, record.fields.contains("locationID"), local.carriedLocation));
        // What the server lacks goes up, so every device ends with the merged copy; what waited to go up and lost
        // to the server's copy stays here.
        if (!chosen.hasSameSemanticPayload(received)) {
            m_outbox.enqueueOutbox(chosen, chosen.deleted ? SyncOperation::remove : SyncOperation::update, true);
        } else if (local.pendingRows > 0) {
            m_outbox.settleOutstandingOutbox(record.recordType, record.recordName);
        }
        // The base is the server's record as received, not the merged copy, because a merge has
        // not reached the server yet.
        m_outbox.setSyncedBases({record});
        stats.downloaded += 1;
        break;
    }
    case SyncResolution::Kind::needsReview:
        recordDownloadedReview(resolution, stats);
        break;
    case SyncResolution::Kind::keepLocal:
        // The local copy and its waiting rows stay untouched, but later comparisons start from the
        // server's copy seen now.
        m_outbox.setSyncedBases({record});
        break;
    }
}

void CloudSyncDownload::recordDownloadedReview(const SyncResolution& resolution, DownloadPageStats& stats)
{
    bool inserted = false;
    m_parts.agreement.recordReviewConflict(resolution.conflictType, *resolution.local, *resolution.remote, inserted);
    // A conflict that was already open is not counted again when the same record is downloaded
    // once more.
    if (inserted) {
        m_conflictLog.info("conflict_detected");
        stats.conflicts += 1;
    }
}

void CloudSyncDownload::keepSetAside(const PersonalSyncFetch& fetch)
{
    std::vector<std::string> readable = fetch.deletedRecordNames;
    for (const auto& record : fetch.records) {
        readable.push_back(record.recordName);
    }
    // Names that now arrive readable or deleted are forgotten before this page's set-aside records
    // are added; in the reverse order, a name present in both lists would be lost.
    m_cloudState.forgetSetAsideRecords(readable);
    if (fetch.setAside.empty()) {
        return;
    }
    m_cloudState.keepSetAsideRecords(fetch.setAside);
    m_log.notice("records_set_aside count=" + std::to_string(fetch.setAside.size()));
}

// Asks the server for the records behind orphan activities. Those found are applied and those
// missing are treated as deleted remotely; with no orphans, no request is made.
void CloudSyncDownload::rehydrateOrphanActivities()
{
    const auto names = CollectionActivityRecorder(m_parts.database).orphanActivityRecordNames();
    if (names.empty()) {
        return;
    }
    const auto lookup = m_parts.provider.fetchRecords(names, m_parts.live.passCancellation());
    for (const auto& record : lookup.records) {
        CollectionActivityRecorder(m_parts.database).applyRemoteActivity(record);
    }
    for (const auto& name : lookup.missingRecordNames) {
        PersonalSyncApplier(m_parts.database).applyRemoteDeletion(name);
    }
}

// Reconciles page by page, so the whole collection need not be held in memory. The second callback
// lets the provider drop the names gathered so far, so that names from an abandoned reading do not
// count as present on the server.
CloudSyncDownload::ReconcileOutcome CloudSyncDownload::reconcileCollectionSnapshot()
{
    SnapshotNameSet named(m_parts.database);
    ReconcileOutcome outcome;
    m_parts.provider.readCollectionSnapshot(
        [&](PersonalSyncCollectionSnapshot&& page) { outcome.queued += reconcileSnapshotPage(page, named); },
        [&] { named.clear(); }, m_parts.live.passCancellation());
    // Has to wait until the last page is read. Earlier, a copy named on a later page would look as
    // if it existed only here and would be queued needlessly.
    outcome.queued += queueCopiesOnlyHere(named);
    outcome.deletedHere = named.liveCountDeletedHere();
    const auto remote = named.liveCount();
    const auto local = CollectionStore(m_parts.database).collectionItemCount();
    m_parts.live.updateReport([&](CloudSyncPassReport& report) {
        report.remoteCollectionRows = remote;
        // Never lowers the figure: with 120 already reported and 100 copies counted now, it stays
        // at 120.
        report.localCandidates = std::max(report.localCandidates, local);
    });
    return outcome;
}

std::int64_t CloudSyncDownload::reconcileSnapshotPage(const PersonalSyncCollectionSnapshot& page,
                                                      SnapshotNameSet& named)
{
    std::vector<std::string> live;
    live.reserve(page.live.size());
    for (const auto& record : page.live) {
        if (record.recordType == SyncEntityType::collectionItem && !record.deleted) {
            live.push_back(record.recordName);
        }
    }
    // Takes the deleted names along with the live ones, so a copy the server has deleted is known
    // to the set and is not simply absent from it.
    named.add(live, page.deletedRecordNames);
    std::set<std::string> waiting;
    // Gathers the copies on this page that already have outbox rows, so the plan can take unsent
    // changes into account.
    for (auto& [name, inFlight] : m_outbox.outstandingOutboxEntities(SyncEntityType::collectionItem, live)) {
        waiting.insert(name);
    }
    const auto plan =
        CollectionSnapshotReconciler::plan(m_store.localCollectionSyncRecords(live), page, m_parts.resolver, waiting);
    for (const auto& record : plan.apply) {
        m_parts.applier.applyCollectionRecord(record);
    }
    // The revisions the page brought, kept as a downloaded page's are, so memory does not gather a zone's worth.
    m_parts.provider.storePushedState();
    // What differs from the server's copy is read again as it stands now, a batch of items per transaction.
    const auto now = ISO8601::nowString();
    std::int64_t queued = 0;
    // For 250 items this makes transactions of 100, 100 and 50. An error in the last one leaves
    // the first 200 queued.
    for (std::size_t start = 0; start < plan.upload.size(); start += reconcileQueueBatch) {
        const auto end = std::min(plan.upload.size(), start + reconcileQueueBatch);
        m_parts.database.transaction([&] {
            for (auto index = start; index < end; ++index) {
                auto record = m_store.localSyncRecord(CollectionItemID(plan.upload[index]));
                // The copy may have gone since the plan was made; it is then neither queued nor
                // counted.
                if (!record) {
                    continue;
                }
                const auto metadata = m_outbox.entityMetadataRaw(SyncEntityType::collectionItem, record->recordName);
                // Goes one above the version on record for the entity, or above the copy's own if
                // there is none: metadata at 6 gives 7, while no metadata and a copy at 4 gives 5.
                record->syncVersion = (metadata ? metadata->version : record->syncVersion) + 1;
                record->updatedAt = now;
                m_outbox.enqueueOutbox(*record, SyncOperation::update, true);
                ++queued;
            }
        });
    }
    return queued;
}

// Walks the unnamed copies in batches and returns how many were queued, which can be fewer than
// were read because copies with a waiting row are passed over.
std::int64_t CloudSyncDownload::queueCopiesOnlyHere(SnapshotNameSet& named)
{
    std::int64_t queued = 0;
    std::string after;
    while (true) {
        const auto ids = named.copiesNotNamed(after, static_cast<std::int64_t>(reconcileQueueBatch));
        if (ids.empty()) {
            return queued;
        }
        // Moves the starting point past this batch. Queuing a copy does not add it to the set of
        // names, so without this step the same ids would come back each time and the loop would
        // not end.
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
