#include "data/database/bounded_page_cache.h"
#include "data/database/sqlite_error.h"
#include "data/database/statement_values.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/artwork/personal_image_sync_applier.h"
#include "data/stores/catalog/user_created_card_sync_applier.h"
#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "data/stores/collection/card_flag_sync_applier.h"
#include "data/stores/collection/collection_activity_recorder.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/collection_progress/collection_progress_sync_applier.h"
#include "data/stores/decks/deck_store.h"
#include "data/stores/locations/location_sync_applier.h"
#include "data/stores/owned_variants/owned_variant_store.h"
#include "data/stores/phone_collection_sync/peer_bounded_time_store.h"
#include "data/stores/phone_collection_sync/peer_item_inserts.h"
#include "data/stores/phone_collection_sync/phone_sync_state_store.h"
#include "data/stores/phone_collection_sync/record_set_aside.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/stores/sync_outbox/personal_sync_applier.h"
#include "data/stores/wishlist/wishlist_sync_applier.h"
#include "foundation/errors/app_error.h"
#include "foundation/json/json_coding.h"
#include "foundation/text/utf8_validation.h"
#include "models/cloud_sync/card_flag_record_name.h"
#include "models/cloud_sync/market_observation_sync.h"
#include "models/decks/battle_deck_sync_codec.h"
#include "models/personal_data/personal_data_integrity_guard.h"
#include "models/phone_collection_sync/collection_sync_log.h"
#include "models/phone_collection_sync/local_collection_field_forms.h"
#include "models/phone_collection_sync/local_collection_image_path.h"
#include "models/phone_collection_sync/local_collection_peer_times.h"
#include "models/phone_collection_sync/local_collection_received_batch.h"
#include "models/phone_collection_sync/local_collection_record_order.h"
#include "models/phone_collection_sync/local_collection_sync_error.h"

#include <algorithm>
#include <set>
#include <sqlite3.h>
#include <utility>

namespace tessavane {

namespace {

std::optional<Timestamp> changeTime(const SyncFieldMap& times, const std::string& key)
{
    const auto found = times.find(key);
    if (found == times.end() || found->second.empty()) {
        return std::nullopt;
    }
    return ISO8601::date(found->second);
}

bool changedSince(const SyncFieldMap& times, const std::string& key, Timestamp since)
{
    const auto time = changeTime(times, key);
    return time && *time > since;
}

std::set<std::string> unionOfKeys(const SyncFieldMap& a, const SyncFieldMap& b)
{
    std::set<std::string> keys;
    for (const auto& [key, value] : a) {
        keys.insert(key);
    }
    for (const auto& [key, value] : b) {
        keys.insert(key);
    }
    return keys;
}

bool valuesDiffer(const SyncFieldMap& a, const SyncFieldMap& b, const std::string& key)
{
    const auto first = a.find(key);
    const auto second = b.find(key);
    if (first == a.end() || second == b.end()) {
        return (first == a.end()) != (second == b.end());
    }
    return first->second != second->second;
}

// Both sides changed one differing field after the last sync.
bool isIndependentConcurrentEdit(const PersonalSyncRecord& local, const PersonalSyncRecord& remote,
                                 const std::optional<Timestamp>& lastSuccessfulSync)
{
    if (!lastSuccessfulSync || local.deleted || remote.deleted || local.fields == remote.fields) {
        return false;
    }
    for (const auto& key : unionOfKeys(local.fields, remote.fields)) {
        if (valuesDiffer(local.fields, remote.fields, key) &&
            changedSince(local.fieldModifiedAt, key, *lastSuccessfulSync) &&
            changedSince(remote.fieldModifiedAt, key, *lastSuccessfulSync)) {
            return true;
        }
    }
    return false;
}

// Only the peer changed differing fields after the last sync.
bool isOneSidedRemoteEdit(const std::optional<PersonalSyncRecord>& local, const PersonalSyncRecord& remote,
                          const std::optional<Timestamp>& lastSuccessfulSync)
{
    if (!local || !lastSuccessfulSync) {
        return false;
    }
    bool remoteChanged = false;
    for (const auto& key : unionOfKeys(local->fields, remote.fields)) {
        if (!valuesDiffer(local->fields, remote.fields, key)) {
            continue;
        }
        if (changedSince(local->fieldModifiedAt, key, *lastSuccessfulSync)) {
            return false;
        }
        remoteChanged = remoteChanged || changedSince(remote.fieldModifiedAt, key, *lastSuccessfulSync);
    }
    return remoteChanged;
}

std::vector<std::string_view> imagePathsOf(const PersonalSyncRecord& record)
{
    std::vector<std::string_view> paths;
    if (record.deleted ||
        (record.recordType != SyncEntityType::personalImage && record.recordType != SyncEntityType::userCreatedCard)) {
        return paths;
    }
    if (record.asset) {
        paths.push_back(record.asset->relativePath);
    }
    if (const auto path = record.fields.find("relativePath"); path != record.fields.end()) {
        paths.push_back(path->second);
    }
    return paths;
}

void refuseImagePath(std::string_view path)
{
    CollectionSyncLog::failure("malformedMessage", "image-path-refused path=" + std::string(path.substr(0, 64)));
    throw LocalCollectionSyncError(LocalCollectionSyncError::Kind::malformedMessage);
}

// Every image the batch names must land in the personal image folders.
void requireAcceptedImagePaths(const std::vector<LocalCollectionImageDescriptor>& images)
{
    for (const auto& image : images) {
        if (!LocalCollectionImagePath::isAccepted(image.relativePath)) {
            refuseImagePath(image.relativePath);
        }
    }
}

void requireAcceptedImagePaths(const PersonalSyncRecord& record)
{
    for (const auto path : imagePathsOf(record)) {
        if (!LocalCollectionImagePath::isAccepted(path)) {
            refuseImagePath(path);
        }
    }
}

// The page cache while a batch applies, in KiB. A first sync writes every page of a whole collection in one
// transaction; held in the cache until the commit they would double what the decoded batch itself takes, so past
// this they go to the write-ahead log early, which the commit writes them to anyway.
constexpr std::int64_t applyPageCacheKiB = 16 * 1024;

// A (copy, photo) link as a live record names it: a copy by its photo, a photo by its copy. Either may come before
// the other in the batch, and a copy new here is written only after the batch's records.
std::optional<std::pair<std::string, std::string>> namedPhotoLink(const PersonalSyncRecord& record)
{
    const bool copy = record.recordType == SyncEntityType::collectionItem;
    if (record.deleted || (!copy && record.recordType != SyncEntityType::personalImage)) {
        return std::nullopt;
    }
    const auto other = record.fields.find(copy ? "userPhotoImageID" : "itemID");
    if (other == record.fields.end() || other->second.empty()) {
        return std::nullopt;
    }
    return copy ? std::pair(record.recordName, other->second) : std::pair(other->second, record.recordName);
}

LocalCollectionRecordIssue setAsideIssue(const PersonalSyncRecord& record, std::string reason,
                                         std::optional<std::string> field)
{
    return LocalCollectionRecordIssue{.recordType = std::string(toString(record.recordType)),
                                      .recordName = record.recordName,
                                      .outcome = "setAside",
                                      .field = std::move(field),
                                      .reason = std::move(reason)};
}

void logIssue(const LocalCollectionRecordIssue& issue)
{
    CollectionSyncLog::recordIssue("[collection.sync.merge] record-issue", issue.outcome, issue.recordType,
                                   issue.recordName, issue.field.value_or("-"), issue.reason);
}

// Clears the appliers' note of issues however the apply ends.
struct IssueNotes {
    IssueNotes(CollectionSyncApplier& applier, std::vector<LocalCollectionRecordIssue>& issues)
        : applier(applier)
    {
        applier.noteIssuesIn(&issues);
    }
    ~IssueNotes() { applier.noteIssuesIn(nullptr); }
    IssueNotes(const IssueNotes&) = delete;
    IssueNotes& operator=(const IssueNotes&) = delete;
    CollectionSyncApplier& applier;
};

// When the peer's card flag changed: a live one's update, a tombstone's deletion, in this side's form; none when the
// time it gives does not read.
std::optional<std::string> flagChangedAt(const PersonalSyncRecord& flag)
{
    const auto changed = ISO8601::date(flag.deleted ? flag.deletedAt.value_or("") : flag.updatedAt);
    return changed ? std::optional(ISO8601::string(*changed)) : std::nullopt;
}

// The peer's records with their times bounded by the batch's arrival, remembered so across batches, and said once
// for the batch in the log.
class PeerClock {
public:
    PeerClock(SQLiteDatabase& database, Timestamp arrival)
        : m_times(database)
        , m_arrival(arrival)
        , m_remembered(m_times.entitiesWithTimes())
    {
    }

    PersonalSyncRecord bounded(PersonalSyncRecord record)
    {
        const auto name = record.recordType == SyncEntityType::cardFlag
                              ? CardFlagRecordName::entityName(CardFlagRecordName::cardIDOf(record))
                              : record.recordName;
        const auto key = PeerBoundedTimeStore::entityKey(record.recordType, name);
        const auto remembered =
            m_remembered.contains(key) ? m_times.times(record.recordType, name) : std::vector<PeerBoundedTime>();
        const auto reading = LocalCollectionPeerTimes::bound(record, m_arrival, remembered);
        if (!reading.taken.empty() || !reading.changed.empty()) {
            m_times.keep(record.recordType, name, reading);
        }
        if (reading.latestAhead) {
            ++m_ahead;
            m_latestAhead = std::max(m_latestAhead.value_or(*reading.latestAhead), *reading.latestAhead);
        }
        if (reading.unreadable > 0) {
            ++m_unreadable;
        }
        return record;
    }

    void log() const
    {
        if (m_latestAhead) {
            CollectionSyncLog::logger().notice("[collection.sync.merge] clock-ahead records=" +
                                               std::to_string(m_ahead) + " latest=" + ISO8601::string(*m_latestAhead) +
                                               " arrival=" + ISO8601::string(m_arrival) + " taken-as=arrival");
        }
        if (m_unreadable > 0) {
            CollectionSyncLog::logger().notice(
                "[collection.sync.merge] unreadable-times records=" + std::to_string(m_unreadable) + " read-as=none");
        }
    }

private:
    PeerBoundedTimeStore m_times;
    Timestamp m_arrival;
    std::unordered_set<std::string> m_remembered;
    std::int64_t m_ahead = 0;
    std::int64_t m_unreadable = 0;
    std::optional<Timestamp> m_latestAhead;
};

} // namespace

// What the apply reads of a batch, whether it is held whole or read in pieces.
struct PhoneSyncStateStore::IncomingBatch {
    const std::vector<LocalCollectionImageDescriptor>& images;
    // This computer's clock when the batch came.
    Timestamp arrival;
    std::size_t recordCount = 0;
    std::function<std::int64_t(SyncEntityType)> recordsOfKind;
    std::function<void(const std::function<void(const PersonalSyncRecord&)>&)> forEachInApplyOrder;

    void log() const
    {
        CollectionSyncLog::logger().info(
            "[collection.sync.metadata] direction=incoming records=" + std::to_string(recordCount) +
            " bytes=" + std::to_string(images.size()) +
            " checksum=items=" + std::to_string(recordsOfKind(SyncEntityType::collectionItem)) +
            ",goals=" + std::to_string(recordsOfKind(SyncEntityType::setGoal)) +
            ",cards=" + std::to_string(recordsOfKind(SyncEntityType::userCreatedCard)));
    }
};

LocalCollectionApplyResult PhoneSyncStateStore::applyLocalCollectionBatch(
    const LocalCollectionBatch& batch, const std::optional<Timestamp>& lastSuccessfulSync,
    const SyncRecordResolver& resolver, const std::optional<Timestamp>& arrival)
{
    // A batch held whole is checked before anything is written.
    for (const auto& record : batch.records) {
        requireAcceptedImagePaths(record);
    }
    const IncomingBatch incoming{batch.images, arrival.value_or(ISO8601::now()), batch.records.size(),
                                 [&](SyncEntityType type) {
                                     return std::count_if(
                                         batch.records.begin(), batch.records.end(),
                                         [&](const PersonalSyncRecord& record) { return record.recordType == type; });
                                 },
                                 [&](const std::function<void(const PersonalSyncRecord&)>& apply) {
                                     for (const auto index : LocalCollectionRecordOrder::applyOrder(batch.records)) {
                                         apply(batch.records[index]);
                                     }
                                 }};
    return applyIncomingBatch(incoming, lastSuccessfulSync, resolver);
}

LocalCollectionApplyResult PhoneSyncStateStore::applyLocalCollectionBatch(
    const LocalCollectionReceivedBatch& batch, const std::optional<Timestamp>& lastSuccessfulSync,
    const SyncRecordResolver& resolver, const std::optional<Timestamp>& arrival)
{
    const IncomingBatch incoming{batch.images(), arrival.value_or(ISO8601::now()), batch.recordCount(),
                                 [&](SyncEntityType type) { return batch.recordsOfKind(type); },
                                 [&](const std::function<void(const PersonalSyncRecord&)>& apply) {
                                     try {
                                         batch.forEachInApplyOrder(apply);
                                     } catch (const JSONCoding::DecodingError& error) {
                                         // The file changed under the batch between its readings.
                                         CollectionSyncLog::failure("malformedMessage", error.what());
                                         throw LocalCollectionSyncError(
                                             LocalCollectionSyncError::Kind::malformedMessage);
                                     }
                                 }};
    return applyIncomingBatch(incoming, lastSuccessfulSync, resolver);
}

LocalCollectionApplyResult PhoneSyncStateStore::applyIncomingBatch(const IncomingBatch& batch,
                                                                   const std::optional<Timestamp>& lastSuccessfulSync,
                                                                   const SyncRecordResolver& resolver)
{
    const auto lock = m_db.exclusiveAccess();
    requireAcceptedImagePaths(batch.images);
    const BoundedPageCache cache(m_db, applyPageCacheKiB);
    return m_db.transaction([&] { return applyLocalCollectionBatchBody(batch, lastSuccessfulSync, resolver); });
}

LocalCollectionApplyResult PhoneSyncStateStore::applyLocalCollectionBatchBody(
    const IncomingBatch& batch, const std::optional<Timestamp>& lastSuccessfulSync, const SyncRecordResolver& resolver)
{
    batch.log();
    CatalogSnapshotStore snapshots(m_db);
    const auto before = snapshots.capturePersonalDataIntegritySnapshot();
    LocalCollectionApplyResult result;
    MarketObservationSyncStats pricing;
    std::vector<std::pair<std::string, std::string>> photoLinks;
    PeerClock clock(m_db, batch.arrival);
    const auto arrival = ISO8601::string(batch.arrival);
    {
        const IssueNotes notes(m_collectionSync, result.issues);
        PeerItemInserts inserts(m_db);
        batch.forEachInApplyOrder([&](const PersonalSyncRecord& sent) {
            // A path refused here rolls back what the batch wrote before it.
            requireAcceptedImagePaths(sent);
            if (auto link = namedPhotoLink(sent)) {
                photoLinks.push_back(std::move(*link));
            }
            const auto record = clock.bounded(sent);
            if (record.recordType == SyncEntityType::marketObservation) {
                applyPeerMarketObservation(record, result, pricing);
            } else {
                applyPeerRecord(record, lastSuccessfulSync, resolver, arrival, result);
            }
        });
        // Copies parked for their card come in later, each on its own.
        inserts.flush();
    }
    clock.log();
    OwnedVariantStore(m_db).retryDeferredMarketObservations(std::nullopt, std::nullopt);
    PersonalSyncApplier(m_db).reassociatePendingCatalogLinks();
    LocationSyncApplier(m_db).reassociatePendingParents();
    linkNamedPhotos(photoLinks, result);
    keepOnlyUnusedImagePaths(result.removedImagePaths);
    for (const auto& issue : result.issues) {
        logIssue(issue);
    }
    LocalCollectionSyncIntegrityGuard::validateAgainstCollapse(before,
                                                               snapshots.capturePersonalDataIntegritySnapshot());
    if (pricing.received > 0) {
        MarketObservationSyncLog::pull(pricing);
        MarketObservationSyncLog::complete(pricing.inserted + pricing.updated);
    }
    result.pricingChanges = pricing.inserted + pricing.updated;
    return result;
}

void PhoneSyncStateStore::applyPeerMarketObservation(const PersonalSyncRecord& record,
                                                     LocalCollectionApplyResult& result,
                                                     MarketObservationSyncStats& pricing)
{
    const auto outcome = PricingStore(m_db).applyRemoteMarketObservation(record);
    pricing.count(outcome);
    if (outcome == MarketObservationApplyOutcome::inserted || outcome == MarketObservationApplyOutcome::updated) {
        ++result.applied;
    } else {
        ++result.skipped;
    }
}

void PhoneSyncStateStore::applyPeerRecord(const PersonalSyncRecord& remote,
                                          const std::optional<Timestamp>& lastSuccessfulSync,
                                          const SyncRecordResolver& resolver, const std::string& arrival,
                                          LocalCollectionApplyResult& result)
{
    if (remote.recordType == SyncEntityType::cardFlag) {
        applyPeerCardFlag(CardFlagRecordName::asEntity(remote), arrival, result);
        return;
    }
    // Read once and handed to the writer, which would otherwise read them again.
    const auto metadata = m_outbox.entityMetadataRaw(remote.recordType, remote.recordName);
    std::optional<PersonalSyncRecord> live;
    auto local = m_sync.localCollectionRecord(remote.recordType, remote.recordName, metadata, live);
    const bool deletedHere = metadata && metadata->deletedAt;
    if (remote.deleted) {
        if (deletedHere) {
            m_collectionSync.persistIncomingTombstone(remote);
            ++result.skipped;
        } else {
            writeOrSetAside(remote, &live, result);
        }
        return;
    }
    // A deletion made here wins over any edit from the peer.
    if (deletedHere && ISO8601::date(*metadata->deletedAt)) {
        ++result.skipped;
        return;
    }
    // A value this side cannot read is never taken for some default: the record stays out, and the peer hears why.
    if (auto issue = LocalCollectionFieldForms::unreadableField(remote)) {
        result.issues.push_back(std::move(*issue));
        ++result.skipped;
        return;
    }
    // Compared as the cloud pass compares them: a copy that names no location lies in the main one. A copy is read
    // as this side reads it, its finish and its favourite settled against its card's.
    auto received = withImpliedOwnedCopyValues(remote);
    auto held = local ? std::optional(withImpliedOwnedCopyValues(*local)) : std::nullopt;
    const auto favoriteFrom = received.recordType == SyncEntityType::collectionItem ? readCopyAsHere(received, held)
                                                                                    : std::optional<FavoriteMark>();
    if (held && received.hasSameSemanticPayload(*held)) {
        if (!metadata) {
            m_outbox.upsertEntityMetadata(received, false);
        }
        m_outbox.markEntitySynced(remote.recordType, remote.recordName, remote.syncVersion);
        ++result.skipped;
        return;
    }
    // What is written, as the peer named its location; a favourite it brings marks the card with it.
    const auto write = [&](const PersonalSyncRecord& record) {
        auto written = withoutImpliedLocation(record, remote.fields.contains("locationID"),
                                              local && local->fields.contains("locationID"));
        const auto favorite = written.fields.find("isFavorite");
        const bool marks = favoriteFrom && favorite != written.fields.end() && favorite->second == "1";
        writeOrSetAside(written, &live, result,
                        marks ? Alongside([&] { markCardOfCopy(*favoriteFrom); }) : Alongside());
    };
    const auto resolution = resolver(held, received);
    const bool concurrent = held && isIndependentConcurrentEdit(*held, received, lastSuccessfulSync);
    switch (resolution.kind) {
    case SyncResolution::Kind::applyRemote:
    case SyncResolution::Kind::merged: {
        const auto& chosen = resolution.record.value_or(received);
        if (held && chosen.hasSameSemanticPayload(*held)) {
            ++result.skipped;
        } else {
            write(chosen);
        }
        return;
    }
    case SyncResolution::Kind::needsReview:
        if (m_cloudState.hasOpenConflict(remote.recordType, remote.recordName)) {
            ++result.skipped;
        } else if (concurrent) {
            recordPeerConflict(resolution, *local, remote);
            ++result.conflicts;
        } else if (!held || LocalCollectionRecordOrder::isLater(received.updatedAt, held->updatedAt) ||
                   isOneSidedRemoteEdit(held, received, lastSuccessfulSync)) {
            write(received);
        } else {
            ++result.skipped;
        }
        return;
    case SyncResolution::Kind::keepLocal:
        ++result.skipped;
        return;
    }
}

// A card's flag is named by its card, so a favourite taken away and given again is the same entity: of the two sides'
// last changes, favourite or not, the later stands, dated when it was made, and a tie keeps this side's. A time that
// does not read never wins: it stands only where this side holds no flag, dated as it arrived.
void PhoneSyncStateStore::applyPeerCardFlag(const PersonalSyncRecord& remote, const std::string& arrival,
                                            LocalCollectionApplyResult& result)
{
    if (auto issue = LocalCollectionFieldForms::unreadableField(remote)) {
        result.issues.push_back(std::move(*issue));
        ++result.skipped;
        return;
    }
    const CardID card(remote.fields.at("cardID"));
    const auto here = CollectionStore(m_db).cardFavoriteFlag(card);
    const auto isFavorite = remote.fields.find("isFavorite");
    const bool favoriteThere = !remote.deleted && isFavorite != remote.fields.end() && isFavorite->second == "1";
    if (favoriteThere == (here && here->isFavorite)) {
        if (favoriteThere) {
            if (!m_outbox.entityMetadataRaw(remote.recordType, remote.recordName)) {
                m_outbox.upsertEntityMetadata(remote, false);
            }
            m_outbox.markEntitySynced(remote.recordType, remote.recordName, remote.syncVersion);
        }
        ++result.skipped;
        return;
    }
    // A card this catalog lacks has no flag to change.
    if (!ArtworkStore(m_db).cardExists(card)) {
        ++result.skipped;
        return;
    }
    const auto changed = flagChangedAt(remote);
    if (here && (!changed || !LocalCollectionRecordOrder::isLater(*changed, here->changedAt))) {
        ++result.skipped;
        return;
    }
    auto dated = remote;
    if (!changed && dated.deleted) {
        dated.deletedAt = arrival;
    } else if (!changed) {
        dated.updatedAt = arrival;
    }
    writeOrSetAside(dated, nullptr, result);
}

void PhoneSyncStateStore::writeOrSetAside(const PersonalSyncRecord& record,
                                          const std::optional<PersonalSyncRecord>* live,
                                          LocalCollectionApplyResult& result, const Alongside& alongside)
{
    // A field the write meant to drop is not dropped from a record that stays out.
    const auto noted = result.issues.size();
    const auto setAside = [&](std::string reason, std::optional<std::string> field = std::nullopt) {
        result.issues.resize(noted);
        result.issues.push_back(setAsideIssue(record, std::move(reason), std::move(field)));
        ++result.skipped;
    };
    // Each record in a savepoint of its own: one that points at what is missing here, or that the store refuses, is
    // left out alone, and the sender is told, rather than the whole batch rolled back.
    try {
        const bool photo = record.recordType == SyncEntityType::personalImage;
        const bool copyDeleted = record.deleted && record.recordType == SyncEntityType::collectionItem;
        const CollectionItemID copy(record.recordName);
        const auto previousFile = photo         ? imagePathOf(record.recordName)
                                  : copyDeleted ? CollectionStore(m_db).copyPhotoFile(copy)
                                                : std::nullopt;
        m_db.transaction([&] {
            if (alongside) {
                alongside();
            }
            writePeerRecord(record, live);
        });
        // A record waiting outside the collection for its card has changed nothing yet.
        if (const auto waiting = heldBackReason(record)) {
            CollectionSyncLog::heldBack(record.recordName, *waiting);
            ++result.skipped;
            return;
        }
        ++result.applied;
        // A deleted photo's file goes, with its copy or alone, and so does the file of one the peer replaced by a file
        // elsewhere.
        const bool gone = photo ? record.deleted || imagePathOf(record.recordName) != previousFile
                                : !CollectionStore(m_db).collectionItem(copy).has_value();
        if (previousFile && gone) {
            result.removedImagePaths.push_back(*previousFile);
        }
    } catch (const RecordSetAside& refused) {
        setAside(refused.what(), refused.field());
    } catch (const AppError& refused) {
        // A rule of the store the merged record breaks (a graded copy without its grading company, say).
        if (refused.kind() != AppError::Kind::validation || m_db.transactionDepth() == 0) {
            throw;
        }
        setAside(std::string(UTF8::head(refused.detail(), 160)) + "; the record was not applied");
    } catch (const SQLiteError& error) {
        if ((error.code & 0xff) != SQLITE_CONSTRAINT || m_db.transactionDepth() == 0) {
            throw;
        }
        setAside("not applicable here: " + std::string(UTF8::head(error.message, 160)));
    }
}

std::optional<std::string> PhoneSyncStateStore::imagePathOf(const std::string& imageID)
{
    return m_db
        .queryOne("SELECT local_relative_path FROM card_images WHERE id = ?;", bindValues(imageID),
                  [](SQLiteStatement& row) { return row.text(0); })
        .value_or(std::nullopt);
}

// A file another row still names stays (two photos may share one file).
void PhoneSyncStateStore::keepOnlyUnusedImagePaths(std::vector<std::string>& paths)
{
    paths = ArtworkStore(m_db).unnamedLocalFiles(paths);
}

// Links each copy to the photo its record names once the batch's photos are in, wherever in the batch they came,
// and mends a link the copy lacks here while the photo is held; a photo that is still missing is noted.
void PhoneSyncStateStore::linkNamedPhotos(const std::vector<std::pair<std::string, std::string>>& links,
                                          LocalCollectionApplyResult& result)
{
    for (const auto& [itemID, imageID] : links) {
        if (m_db.scalarInt("SELECT COUNT(*) FROM card_images WHERE id = ?;", bindValues(imageID)) == 0) {
            if (m_db.scalarInt("SELECT COUNT(*) FROM collection_items WHERE id = ?;", bindValues(itemID)) > 0) {
                result.issues.push_back(LocalCollectionRecordIssue{
                    .recordType = "collectionItem",
                    .recordName = itemID,
                    .outcome = "fieldDropped",
                    .field = "userPhotoImageID",
                    .reason = "userPhotoImageID \"" + std::string(UTF8::head(imageID, 64)) +
                              "\" names no photo here or in the batch",
                });
            }
            continue;
        }
        m_db.run("UPDATE collection_items SET user_photo_image_id = ? WHERE id = ? AND user_photo_image_id IS NULL;",
                 bindValues(imageID, itemID));
    }
}

void PhoneSyncStateStore::recordPeerConflict(const SyncResolution& resolution, const PersonalSyncRecord& local,
                                             const PersonalSyncRecord& remote)
{
    m_cloudState.insertConflict(SyncConflictRecord::detected(resolution.conflictType, resolution.local.value_or(local),
                                                             resolution.remote.value_or(remote)));
    CollectionSyncLog::conflict(toString(remote.recordType), remote.recordName.substr(0, 8));
}

void PhoneSyncStateStore::writePeerRecord(const PersonalSyncRecord& record,
                                          const std::optional<PersonalSyncRecord>* live)
{
    switch (record.recordType) {
    case SyncEntityType::collectionItem:
        m_collectionSync.applyRemoteCollectionItem(record, live);
        return;
    case SyncEntityType::location:
        LocationSyncApplier(m_db).applyRemoteLocation(record);
        return;
    case SyncEntityType::cardFlag:
        CardFlagSyncApplier(m_db).applyRemoteCardFlag(record, flagChangedAt(record).value_or(ISO8601::nowString()));
        return;
    case SyncEntityType::wishlistItem:
        WishlistSyncApplier(m_db).applyRemoteWishlist(record);
        return;
    case SyncEntityType::setGoal:
        CollectionProgressSyncApplier(m_db).applyRemoteSetGoal(record);
        return;
    case SyncEntityType::masterProfile:
    case SyncEntityType::masterRule:
        CollectionProgressSyncApplier(m_db).applyRemoteMasterRule(record);
        return;
    case SyncEntityType::activity:
        CollectionActivityRecorder(m_db).applyRemoteActivity(record);
        return;
    case SyncEntityType::personalImage:
        PersonalImageSyncApplier(m_db).applyPersonalImageMetadata(record);
        return;
    case SyncEntityType::userCreatedCard:
        UserCreatedCardSyncApplier(m_db).applyUserCreatedCardRecord(record);
        return;
    case SyncEntityType::battleDeck:
        // A deck whose cards cannot all be read would be written without them: the deck here stays as it is.
        if (const auto unreadable =
                record.deleted ? std::nullopt : BattleDeckSyncCodec::unreadableCardsReason(record)) {
            throw RecordSetAside(*unreadable);
        }
        DeckStore(m_db).applyRemoteBattleDeck(record);
        return;
    case SyncEntityType::cardVariant:
        OwnedVariantStore(m_db).applyRemoteCardVariant(record);
        return;
    case SyncEntityType::marketObservation:
        PricingStore(m_db).applyRemoteMarketObservation(record);
        return;
    case SyncEntityType::unidentifiedScan:
    case SyncEntityType::quantityEvent:
        // No table holds these on their own here (quantity events travel inside their copy): only the books.
        if (record.deleted) {
            m_collectionSync.persistIncomingTombstone(record);
        } else {
            m_outbox.upsertEntityMetadata(record, false);
            m_outbox.markEntitySynced(record.recordType, record.recordName, record.syncVersion);
        }
        return;
    }
}

} // namespace tessavane
