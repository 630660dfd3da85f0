#pragma once

#include "data/database/sqlite_database.h"
#include "foundation/ids/typed_id.h"
#include "foundation/logging/app_logger.h"
#include "foundation/time/iso8601.h"
#include "models/collection/collection_activity.h"
#include "models/collection/collection_item.h"
#include "models/phone_collection_sync/local_collection_batch.h"
#include "models/phone_collection_sync/local_collection_sync_payloads.h"
#include "models/phone_collection_sync/local_collection_sync_state.h"
#include "models/sync/collection_activity_history.h"
#include "models/sync/collection_sync_lifecycle.h"
#include "models/sync/personal_sync_exchange.h"
#include "models/sync/personal_sync_record.h"
#include "models/sync/sync_bookkeeping.h"
#include "models/sync/sync_entity_metadata.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessavane {

struct CollectionItemSyncSource;
class LocalCollectionReceivedBatch;
struct MarketObservationSyncStats;

// Decides what happens when a local record meets one from elsewhere (the sync engine's conflict resolver).
using SyncRecordResolver =
    std::function<SyncResolution(const std::optional<PersonalSyncRecord>& local, const PersonalSyncRecord& remote)>;

struct SyncEntityReference {
    SyncEntityType type = SyncEntityType::collectionItem;
    std::string id;
};

struct SyncServerChangeTag {
    SyncEntityReference entity;
    std::string tag;
};

struct SyncedEntityVersion {
    SyncEntityReference entity;
    std::int64_t version = 0;
};

// What is counted before cloud sync is switched on.
struct SyncEnablementPreview {
    std::int64_t localItems = 0;
    std::int64_t localWishlist = 0;
    std::int64_t localGoals = 0;
    std::int64_t pendingUploads = 0;
    std::int64_t pendingConflicts = 0;
    friend bool operator==(const SyncEnablementPreview&, const SyncEnablementPreview&) = default;
};

// The books of personal sync in the one database (outbox, entity metadata, state, runs, conflicts, parked records)
// and the appliers that write pulled records into the collection. The appliers write through the areas' stores
// without queueing anything and mark the applied version synced; none opens a transaction of its own, so a caller
// applying a page keeps it in one.
class SyncStore {
public:
    explicit SyncStore(SQLiteDatabase& database)
        : m_db(database)
    {
    }

    // ---- Entity metadata and installation identity (sync_store_metadata.cpp) ----
    // This installation's device id (lower-case UUID) from database_metadata "device_id": claimed when stored
    // without "device_id_owned", minted when missing or empty (or unowned, with remintUnowned).
    std::string ensureInstallationIdentity(bool remintUnowned = false);
    std::optional<SyncEntityMetadata> entityMetadataRaw(SyncEntityType type, std::string_view id);
    // Unreadable or missing maps read as empty.
    SyncFieldMap fieldModifiedMap(SyncEntityType type, std::string_view id);
    // Writes the entity's version, origin, deletion and field times; the acknowledged version and the server's
    // revision are left as they are. A repeated deletion keeps the first deletion time and the larger version.
    void upsertEntityMetadata(const PersonalSyncRecord& record, bool deleted);
    // The metadata of entities written under fresh ids, in one statement, as upsertEntityMetadata writes each one's
    // first record: its first version, no deletion, the same field times and instant for all.
    void upsertFreshEntityMetadata(SyncEntityType type, const std::vector<std::string>& ids, const std::string& origin,
                                   const SyncFieldMap& fieldModifiedAt, const std::string& updatedAt);
    // Records that the entity's given version is known to the other side; an entity without a row stays without.
    void markEntitySynced(SyncEntityType type, std::string_view id, std::int64_t version);
    // markEntitySynced for many entities in one statement; of an entity named twice the later version holds.
    void markEntitiesSynced(const std::vector<SyncedEntityVersion>& entities);
    // The server's revision of the entity's record (CouchDB's _rev), sent with the next push so an update after a
    // restart does not conflict. Set after a save or fetch returned one, once the entity has its metadata.
    std::optional<std::string> serverChangeTag(SyncEntityType type, std::string_view id);
    void setServerChangeTag(SyncEntityType type, std::string_view id, std::string_view tag);
    // The revisions of many entities in one read, in their order.
    std::vector<std::optional<std::string>> serverChangeTags(const std::vector<SyncEntityReference>& entities);
    // Sets many revisions in one statement, as a page of saves or changes brings them; of an entity named twice the
    // later revision holds.
    void setServerChangeTags(const std::vector<SyncServerChangeTag>& tags);
    // Raises database_metadata "local_collection_revision" by `by`.
    void bumpLocalCollectionRevision(std::int64_t by = 1);

    // ---- Outbox (sync_store_outbox.cpp) ----
    // Rewrites the entity's newest pending or failed row (keeping its status, attempts and hold) unless one of its
    // rows is in flight, else inserts a pending row; then records the entity's metadata and, with bumpRevision,
    // raises the revision, all in one transaction (joining an open one). Kinds not uploaded are skipped.
    void enqueueOutbox(const PersonalSyncRecord& record, SyncOperation operation, bool bumpRevision = true);
    // Pending or failed rows, held ones included.
    std::int64_t pendingOutboxCount();
    std::int64_t pendingOutboxCount(SyncEntityType type);
    // Outstanding deletions.
    std::int64_t pendingDeleteOutboxCount();
    // The entity's rows in any of the statuses.
    std::int64_t outstandingOutboxCount(SyncEntityType type, std::string_view id,
                                        const std::vector<std::string>& statuses);
    // The entity's newest pending or failed row.
    std::optional<SyncOutboxID> newestMutableOutboxID(SyncEntityType type, std::string_view id);
    // Every outstanding row of up to `entityLimit` entities (by entity id alone), those whose oldest eligible row
    // is oldest first, ordered by created_at. Rows held by a retry-after time never choose their entity, rows held
    // by a schema refusal only with includePermanentConfiguration; once chosen, all its outstanding rows come back.
    std::vector<SyncOutboxEntry> pendingOutboxEntityBatch(std::int64_t entityLimit,
                                                          const std::set<std::string>& excluding = {},
                                                          bool includePermanentConfiguration = false,
                                                          const std::optional<std::string>& onlyEntityID = {});
    void markOutboxInFlight(const std::vector<SyncOutboxID>& ids);
    void acknowledgeOutbox(const std::vector<SyncOutboxID>& ids);
    // The entity's pending and failed rows settled without an upload: the user chose the other side's copy.
    void settleOutstandingOutbox(SyncEntityType type, std::string_view id);
    // Counts an attempt and stores the text as the rows' last error (a hold marker in it holds them).
    void recordOutboxFailure(const std::vector<SyncOutboxID>& ids, std::string_view error);
    // Clears the marker of failed rows whose retry-after time has come (or cannot be read); they stay "failed".
    void releaseDueRetryAfterOutbox(Timestamp now);
    // The schema-blocked entity waiting longest, for the upload's probe.
    std::optional<std::string> nextPermanentConfigurationEntityID();
    // Holds every outstanding row of the kind with the diagnostic; rows held already keep theirs.
    void holdPermanentConfigurationOutbox(SyncEntityType type, std::string_view diagnostic);
    SyncOutboxCensus syncOutboxCensus();
    // database_metadata "collection_sync_explicit_delete_everywhere" is exactly "1".
    bool explicitDeleteEverywhereArmed();

    // ---- State, runs and conflicts (sync_store_state.cpp) ----
    // The scope's row, or the fresh state when it has none.
    SyncStateRecord syncState(std::string_view scope);
    // Overwrites every column (absent values as NULL).
    void saveSyncState(const SyncStateRecord& state);
    void setSyncPauseReason(SyncPauseReason reason);
    // Unreadable or missing text reads as none.
    SyncPauseReason syncPauseReason();
    // An unreadable or missing value reads as uninitialized.
    CollectionSyncLifecycle collectionSyncLifecycle();
    void setCollectionSyncLifecycle(CollectionSyncLifecycle lifecycle);
    // Empties the outbox, drops the change token, the last error and the open conflicts, unpauses, sets the
    // lifecycle "uninitialized" and disarms delete-everywhere; runs, resolved conflicts and the rest of the state
    // stay. Step by step: a failure leaves the steps before it done, and running it again completes it.
    void resetSyncState();
    void insertSyncRun(const CloudSyncRun& run);
    // Newest started first.
    std::vector<CloudSyncRun> latestSyncRuns(std::int64_t limit);
    void insertConflict(const SyncConflictRecord& conflict);
    // Oldest detected first.
    std::vector<SyncConflictRecord> openConflicts();
    void resolveConflict(const SyncConflictID& id, SyncConflictResolution resolution);
    // Closes the entity's unresolved conflicts as "supersededByDeletion".
    void supersedeOpenConflicts(SyncEntityType type, std::string_view entityID);
    bool hasOpenConflict(SyncEntityType type, std::string_view entityID);
    SyncEnablementPreview syncEnablementPreview();
    // The exported report: 25 key=value lines, one line per outstanding census group, one per recent run.
    std::string exportSyncDiagnostics();

    // ---- Records of the server that could not be read (sync_store_set_aside.cpp) ----
    // Kept by name with their reason (the latest wins); names and reasons are cut to a bounded length.
    void keepSetAsideRecords(const std::vector<PersonalSyncSetAsideRecord>& records);
    // Those of the names that are kept are dropped: a readable version of them arrived.
    void forgetSetAsideRecords(const std::vector<std::string>& recordNames);
    // Oldest first, at most `limit`.
    std::vector<PersonalSyncSetAsideRecord> setAsideRecords(std::int64_t limit);
    std::int64_t setAsideRecordCount();
    std::int64_t pendingCatalogLinkCount();

    // ---- Parked records and quantity events (sync_store_pending_links.cpp) ----
    void insertPendingCatalogLink(const PendingCatalogLink& link);
    // Oldest first.
    std::vector<PendingCatalogLink> pendingCatalogLinks();
    // Stored once per id; a stored event is never changed.
    void insertQuantityEvent(const QuantityEvent& event);
    std::vector<QuantityEvent> quantityEvents(const CollectionItemID& itemID);
    bool hasQuantityEvent(std::string_view id);
    // One local quantity change for sync, with this device as origin.
    void recordQuantityEvent(const CollectionItemID& itemID, std::int64_t delta);
    // Applies every parked owned copy and wishlist entry whose card now resolves to exactly one catalog card;
    // returns how many were applied and removed.
    std::int64_t reassociatePendingCatalogLinks();

    // ---- Owned-copy records (sync_store_owned_copies.cpp) ----
    // The item's record from its joined row; none when the item (or its card, set, series) is missing.
    std::optional<PersonalSyncRecord> localSyncRecord(const CollectionItemID& itemID);
    // Every item's record, read in a few whole-table passes rather than a handful of queries per item.
    std::vector<PersonalSyncRecord> localCollectionSyncRecords();
    // Stamps the changed fields with now and queues the item's record (version + 1), live unless the operation is a
    // removal; no row, no effect.
    void enqueueLocalCollectionChange(const CollectionItemID& itemID, SyncOperation operation,
                                      const std::vector<std::string>& changedFields);
    // The create records of items just inserted under fresh ids, as enqueueLocalCollectionChange queues each, in one
    // transaction (joining an open one) that reads the items once and changes the revision once.
    void enqueueNewCollectionItems(const std::vector<CollectionItemID>& ids,
                                   const std::vector<std::string>& changedFields);
    // Queues every item the cloud never acknowledged and the outbox does not hold.
    void enqueueExistingCollectionIfNeeded();
    // Queues each record as an update unless a pending or failed row of its entity waits already (that row uploads
    // the entity as it is), a batch per transaction with the revision changed once per batch; returns how many are
    // queued or waiting.
    std::int64_t enqueueCollectionUpdatesUnlessWaiting(const std::vector<PersonalSyncRecord>& records);
    CollectionBootstrapSnapshot collectionBootstrapSnapshot();
    CollectionHydrationVerdict collectionHydrationVerdict(std::int64_t remoteCollectionRows);
    // How another installation finds the card: read from the card and its set; for an unknown card, the id and the
    // fallbacks.
    PortableCatalogIdentity catalogIdentity(const CardID& cardID,
                                            const std::optional<std::string>& fallbackName = std::nullopt,
                                            const std::optional<std::string>& fallbackSet = std::nullopt);

    // ---- Applying owned copies and tombstones (sync_store_item_appliers.cpp) ----
    // Writes a pulled copy (parking it while its card does not resolve to exactly one catalog card), its quantity
    // events and its metadata; a tombstone deletes the copy.
    // `live`, when given, is the item's live local record as localSyncRecord reads it, read already.
    void applyRemoteCollectionItem(const PersonalSyncRecord& record,
                                   const std::optional<PersonalSyncRecord>* live = nullptr);
    // Stores the tombstone (a bare one without `incoming`) and, the first time, deletes the item.
    void applyRemoteDelete(const CollectionItemID& itemID, const std::optional<PersonalSyncRecord>& incoming);
    // True when the entity was not a tombstone before. Also drops the entity's parked records and closes its open
    // conflicts.
    bool persistIncomingTombstone(const PersonalSyncRecord& record);
    // Keeps a received deletion's payload as an acknowledged delete row, once per entity.
    void rememberDeletePayload(const PersonalSyncRecord& tombstone);
    // The item's earliest "cardAdded" activity time.
    std::optional<Timestamp> earliestAdditionDate(const CollectionItemID& itemID);

    // ---- Applying personal entities (sync_store_entity_appliers.cpp) ----
    // Applies the location, or parks it until its parent exists; then applies the children parked for it.
    void applyRemoteLocation(const PersonalSyncRecord& record);
    void applyRemoteWishlist(const PersonalSyncRecord& record);
    // A goal whose set is not in the catalog leaves no trace.
    void applyRemoteSetGoal(const PersonalSyncRecord& record);
    void applyRemoteCardFlag(const PersonalSyncRecord& record);
    // The custom master-set profile's rules, replaced whole; other profiles are ignored.
    void applyRemoteMasterRule(const PersonalSyncRecord& record);
    // Applies the parked locations whose parent exists now, each at most once; returns how many.
    std::int64_t reassociatePendingParents();

    // ---- Records the phone link and the cloud share (sync_store_peer_appliers.cpp) ----
    // A received user-created card, written into the catalog tables under the provider "user"; a tombstone leaves
    // the card row and only records the deletion.
    void applyUserCreatedCardRecord(const PersonalSyncRecord& record);
    // A received personal image's row in card_images and its copy's photo link; a tombstone removes both.
    void applyPersonalImageMetadata(const PersonalSyncRecord& record);

    // ---- Activity history (sync_store_activity.cpp) ----
    // Writes one collection_activity row and returns its id. With queuesSyncRecord the entry becomes an "activity"
    // entity: while cloud sync is on its record is queued; while it is off only its metadata is written, and the
    // backfill queues it once sync is on.
    std::string recordCollectionActivity(const CollectionActivityEntry& entry, bool queuesSyncRecord);
    // Each entry as recordCollectionActivity records it with its sync record, in one transaction (joining an open
    // one) with the identity and the sync switch read once.
    void recordCollectionActivities(const std::vector<CollectionActivityEntry>& entries);
    void applyRemoteActivity(const PersonalSyncRecord& record);
    // Entries whose live metadata survived their row, for the engine to fetch again.
    std::vector<std::string> orphanActivityRecordNames();
    // Queues the entries of this device whose time is not in their newest queued payload.
    void enqueueActivityCreatedAtBackfill();
    // Retires fabricated "cardAdded" entries and moves items' creation times back to their earliest addition.
    AdditionHistoryRepair repairImportedAdditionHistory();

    // ---- Existing data and bare deletions (sync_store_existing_data.cpp, sync_store_deletions.cpp) ----
    // Queues, once, the personal data the cloud has never acknowledged and the outbox does not hold: items, owned
    // cards' market observations, locations (never "loc-main"), wishlist entries and set goals.
    void enqueueExistingPersonalEntitiesIfNeeded();
    // A deletion the change feed reports by name alone: the kind comes from the entity's metadata (an owned copy
    // when it has none).
    void applyRemoteDeletion(std::string_view recordName);

    // ---- Local records (sync_store_local_records.cpp) ----
    // The record the local tables give for the entity (its tombstone when only its deletion is known); none when
    // nothing is known.
    std::optional<PersonalSyncRecord> localCollectionRecord(SyncEntityType type, std::string_view id);
    // The user-created cards' and personal images' records, as the local record builders give them; with an id, only
    // that entity's, read without walking the others.
    std::vector<PersonalSyncRecord> userCreatedCardRecords(const std::optional<std::string>& onlyID = std::nullopt);
    std::vector<PersonalSyncRecord> personalImageRecords(const std::optional<std::string>& onlyID = std::nullopt);

    // ---- Collection sync with the phone: state, revision, manifest (sync_store_peer_state.cpp) ----
    // The durable summary; idle when none is stored or the stored text does not decode.
    LocalCollectionSyncPersistentState loadLocalCollectionSyncState();
    void saveLocalCollectionSyncState(const LocalCollectionSyncPersistentState& state);
    // database_metadata "local_collection_revision"; 0 when absent or not a decimal integer.
    std::int64_t localCollectionRevision();
    LocalCollectionEntityCounts localCollectionEntityCounts();
    // Collection photos and user-created cards' artwork with a file and a checksum, in the table's order.
    std::vector<LocalCollectionImageDescriptor> localCollectionPersonalImages();
    // The images, device id, revision and counts of one moment; image hashes ascending.
    LocalCollectionManifest localCollectionManifest(std::string_view deviceName,
                                                    const std::optional<std::string>& lastSyncToken);

    // ---- Collection sync with the phone: the batch this side sends (sync_store_peer_export.cpp) ----
    // Every personal record and tombstone, and the personal images whose checksums the peer does not hold.
    LocalCollectionBatch exportLocalCollectionBatch(const std::set<std::string>& knownImageHashes);
    // The record queued when the entity was deleted here; none when there is none or it does not decode.
    std::optional<PersonalSyncRecord> latestDeletePayload(SyncEntityType type, std::string_view id);

    // ---- Collection sync with the phone: applying a received batch (sync_store_peer_apply.cpp) ----
    // Writes the batch in one transaction (a savepoint inside an open one) under the conflict rules, keeping
    // conflicts that need the user for review. Throws LocalCollectionSyncError malformedMessage, before anything is
    // written, when an image path leaves the personal image folders; AppError "local-collection-sync-collapse" when
    // the collection would shrink to almost nothing; any writer's error. Nothing of a failed batch remains.
    LocalCollectionApplyResult applyLocalCollectionBatch(const LocalCollectionBatch& batch,
                                                         const std::optional<Timestamp>& lastSuccessfulSync,
                                                         const SyncRecordResolver& resolver);
    // The same of a batch read in pieces: its records come decoded one at a time, and one whose image path is
    // refused rolls back everything the batch wrote before it.
    LocalCollectionApplyResult applyLocalCollectionBatch(const LocalCollectionReceivedBatch& batch,
                                                         const std::optional<Timestamp>& lastSuccessfulSync,
                                                         const SyncRecordResolver& resolver);

private:
    // A batch to apply, whole or read in pieces (sync_store_peer_apply.cpp).
    struct IncomingBatch;
    LocalCollectionApplyResult applyIncomingBatch(const IncomingBatch& batch,
                                                  const std::optional<Timestamp>& lastSuccessfulSync,
                                                  const SyncRecordResolver& resolver);
    // Whether the entity can already have outbox rows; a record just minted under a fresh id cannot.
    enum class OutboxHistory { possible, none };
    void enqueueOutbox(const PersonalSyncRecord& record, SyncOperation operation, bool bumpRevision,
                       OutboxHistory history);
    // The record's outbox row alone, rewriting the entity's newest rewritable one when its history allows; the
    // caller writes the metadata and the revision in the same transaction.
    void writeOutboxRow(const PersonalSyncRecord& record, SyncOperation operation, OutboxHistory history);
    // The entry's collection_activity row under a fresh id, and its sync record without an origin.
    PersonalSyncRecord writeActivityRow(const CollectionActivityEntry& entry);
    // The id of the entity's newest pending or failed outbox row; none when there is none or one is in flight.
    std::optional<std::string> newestRewritableOutboxRow(const std::string& type, const std::string& entityID);
    // Of the entities, those with outstanding outbox rows, each with whether one of its rows is in flight (then none
    // of its rows may be rewritten): newestRewritableOutboxRow asked once for a set.
    std::unordered_map<std::string, bool> outstandingOutboxEntities(SyncEntityType type,
                                                                    const std::vector<std::string>& entityIDs);
    // Fills the outbox tallies the census reads, unless they are current (sync_store_outbox_tally.cpp).
    void keepOutboxTalliesCurrent();
    static SyncFieldMap storedFieldModifiedMap(const std::optional<SyncEntityMetadata>& metadata);
    // The metadata of every entity of the kind, by entity id, in one read.
    std::unordered_map<std::string, SyncEntityMetadata> entityMetadataOfKind(SyncEntityType type);
    // localCollectionSyncRecords appended to `records`, with `origin` as their origin.
    void appendLocalCollectionSyncRecords(std::vector<PersonalSyncRecord>& records, const std::string& origin);
    // personalImageRecords appended to `records`, with `origin` as their origin.
    void appendPersonalImageRecords(std::vector<PersonalSyncRecord>& records, const std::optional<std::string>& onlyID,
                                    const std::string& origin);
    // The same record from the item's metadata already read.
    std::optional<PersonalSyncRecord> localSyncRecord(const CollectionItemID& itemID,
                                                      const std::optional<SyncEntityMetadata>& metadata);
    PersonalSyncRecord personalRecord(const CollectionItemSyncSource& source,
                                      const std::optional<SyncEntityMetadata>& metadata,
                                      std::vector<QuantityEvent> events, const std::string& origin);
    // A tombstone of the kind for an entity deleted elsewhere and named only.
    PersonalSyncRecord bareTombstone(SyncEntityType type, std::string_view recordName);
    // The catalog cards the identity names.
    std::vector<CardID> catalogCards(const PortableCatalogIdentity& catalog);
    CollectionItem pulledCollectionItem(const PersonalSyncRecord& record, const CardID& cardID,
                                        const std::optional<CollectionItem>& existing);
    // Parks the record until its card resolves; a later version replaces the parked one, an older one is dropped.
    void parkForCatalog(const PersonalSyncRecord& record);
    void insertPendingParentLink(const PersonalSyncRecord& record, const std::string& parentID);
    void applyRemoteLocation(const PersonalSyncRecord& record, std::int64_t& applied);
    void reassociatePendingParents(std::int64_t& applied);
    // The local record equals the incoming one: bookkeeping only. True when nothing else is to be written.
    bool acknowledgeUnchanged(const PersonalSyncRecord& record);
    // Metadata from the incoming record, marked synced at its version.
    void recordSynced(const PersonalSyncRecord& record);
    void noteActivityDelivery(const PersonalSyncRecord& record);
    bool activityTimestampIsLocalOrigin(std::string_view id);
    bool retireFabricatedActivity(const std::string& id);
    bool cloudSyncEnabled();
    // The live record of one entity from the local tables and its metadata already read, without the tombstone
    // fallback.
    std::optional<PersonalSyncRecord> liveLocalRecord(SyncEntityType type, std::string_view id,
                                                      const std::optional<SyncEntityMetadata>& metadata);
    // localCollectionRecord from the entity's metadata already read; `live` is set to the live record alone, none
    // when only a tombstone is known.
    std::optional<PersonalSyncRecord> localCollectionRecord(SyncEntityType type, std::string_view id,
                                                            const std::optional<SyncEntityMetadata>& metadata,
                                                            std::optional<PersonalSyncRecord>& live);
    // A record of the entity with this device as origin and the metadata's version, times and field stamps.
    PersonalSyncRecord localRecordShell(SyncEntityType type, std::string_view id,
                                        const std::optional<SyncEntityMetadata>& metadata);
    PersonalSyncRecord localRecordShell(SyncEntityType type, std::string_view id,
                                        const std::optional<SyncEntityMetadata>& metadata, const std::string& origin);

    // The exporters of the kinds the batch builds itself, appending to `records` with `origin` as the origin.
    void exportLocationRecords(std::vector<PersonalSyncRecord>& records, const std::string& origin);
    void exportCardFlagRecords(std::vector<PersonalSyncRecord>& records, const std::string& origin);
    void exportWishlistRecords(std::vector<PersonalSyncRecord>& records, const std::string& origin);
    void exportSetGoalRecords(std::vector<PersonalSyncRecord>& records, const std::string& origin);
    // Deleted entities without a live record among `existing`.
    std::vector<PersonalSyncRecord> exportTombstones(const std::vector<PersonalSyncRecord>& existing,
                                                     const std::string& origin);
    LocalCollectionApplyResult applyLocalCollectionBatchBody(const IncomingBatch& batch,
                                                             const std::optional<Timestamp>& lastSuccessfulSync,
                                                             const SyncRecordResolver& resolver);
    void applyPeerMarketObservation(const PersonalSyncRecord& record, LocalCollectionApplyResult& result,
                                    MarketObservationSyncStats& pricing);
    void applyPeerRecord(const PersonalSyncRecord& remote, const std::optional<Timestamp>& lastSuccessfulSync,
                         const SyncRecordResolver& resolver, LocalCollectionApplyResult& result);
    void recordPeerConflict(const SyncResolution& resolution, const PersonalSyncRecord& local,
                            const PersonalSyncRecord& remote);
    // The record's kind's writer; it writes or removes the entity and keeps its books.
    // `live` as applyRemoteCollectionItem takes it.
    void writePeerRecord(const PersonalSyncRecord& record, const std::optional<PersonalSyncRecord>* live = nullptr);

    SQLiteDatabase& m_db;
    AppLogger m_log{AppLogCategory::database};
};

} // namespace tessavane
