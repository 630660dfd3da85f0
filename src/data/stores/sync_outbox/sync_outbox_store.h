#pragma once

#include "data/database/sqlite_database.h"
#include "foundation/time/iso8601.h"
#include "models/cloud_sync/personal_sync_record.h"
#include "models/cloud_sync/sync_bookkeeping.h"
#include "models/cloud_sync/sync_entity_metadata.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessavane {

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

// The outbox every area queues its changes in, with the entity metadata and server revisions it keeps beside them and
// this installation's identity. Every area's store writes through it; the cloud upload drains it.
class SyncOutboxStore {
public:
    explicit SyncOutboxStore(SQLiteDatabase& database)
        : m_db(database)
    {
    }

    // ---- Entity metadata and installation identity (sync_outbox_store_metadata.cpp) ----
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
    // No entity is known to the other side any more: each is queued again as a first upload would queue it. The
    // copies agreed so far are kept as earlier agreements, no longer as what the server holds.
    void forgetSyncedVersions();
    // The server's revision of the entity's record (CouchDB's _rev), sent with the next push so an update after a
    // restart does not conflict. Set after a save or fetch returned one, once the entity has its metadata.
    std::optional<std::string> serverChangeTag(SyncEntityType type, std::string_view id);
    // The revisions of many entities in one read, in their order.
    std::vector<std::optional<std::string>> serverChangeTags(const std::vector<SyncEntityReference>& entities);
    // Sets many revisions in one statement, as a page of saves or changes brings them; of an entity named twice the
    // later revision holds. Answers the ids of the entities whose revision was stored (those with metadata).
    std::set<std::string> setServerChangeTags(const std::vector<SyncServerChangeTag>& tags);
    // The live copy of the record last agreed with the server (pushed and saved, or received and taken); none before
    // the first agreement or when the stored text cannot be read.
    std::optional<PersonalSyncRecord> syncedBase(SyncEntityType type, std::string_view id);
    // The live copy last agreed with the server synced with before forgetSyncedVersions, until one is agreed with
    // the present server.
    std::optional<PersonalSyncRecord> earlierSyncedBase(SyncEntityType type, std::string_view id);
    // Stores each live record as its entity's agreed copy, in one statement; tombstones are passed over, so a
    // deleted entity keeps the live copy its deletion was made from. Entities without metadata stay without.
    void setSyncedBases(const std::vector<std::reference_wrapper<const PersonalSyncRecord>>& records);
    // Raises database_metadata "local_collection_revision" by `by`.
    void bumpLocalCollectionRevision(std::int64_t by = 1);

    // ---- Outbox (sync_outbox_store.cpp) ----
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
    // The tombstone of the entity's newest deletion not yet acknowledged: this computer deleted it and the server may
    // not know yet.
    std::optional<PersonalSyncRecord> outstandingDeletion(SyncEntityType type, std::string_view id);
    // Whether an unchanged record may stay out of the outbox: its stored `hashField` time reads `hash`, and the cloud
    // saw the entity or a row of it is on its way. An unchanged record goes out again only while the cloud never saw
    // it.
    bool holdsUnchangedRecord(SyncEntityType type, std::string_view id, const SyncEntityMetadata& metadata,
                              const std::string& hashField, std::string_view hash);
    // Every outstanding row of up to `entityLimit` entities (by entity id alone), those whose oldest eligible row
    // is oldest first, ordered by created_at. Rows held by a retry-after time never choose their entity, rows held
    // by a schema refusal only with includePermanentConfiguration; once chosen, all its outstanding rows come back.
    std::vector<SyncOutboxEntry> pendingOutboxEntityBatch(std::int64_t entityLimit,
                                                          const std::set<std::string>& excluding = {},
                                                          bool includePermanentConfiguration = false,
                                                          const std::optional<std::string>& onlyEntityID = {});
    void markOutboxInFlight(const std::vector<SyncOutboxID>& ids);
    // In one transaction: marks the rows in flight and acknowledges the rejected ones, provided every one is still as
    // read (same status, operation and payload); otherwise writes nothing and answers false.
    bool claimUnchangedOutboxRows(const std::vector<SyncOutboxEntry>& inFlight,
                                  const std::vector<SyncOutboxEntry>& rejected);
    // Gives claimed rows still in flight back their status and last attempt as read.
    void releaseClaimedOutboxRows(const std::vector<SyncOutboxEntry>& claimed);
    // The pending or failed rows of the entities (by entity id alone).
    std::int64_t waitingOutboxRowCount(const std::vector<std::string>& entityIDs);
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

    // Whether the entity can already have outbox rows; a record just minted under a fresh id cannot.
    enum class OutboxHistory { possible, none };
    void enqueueOutbox(const PersonalSyncRecord& record, SyncOperation operation, bool bumpRevision,
                       OutboxHistory history);
    // The record's outbox row alone, rewriting the entity's newest rewritable one when its history allows; the
    // caller writes the metadata and the revision in the same transaction.
    void writeOutboxRow(const PersonalSyncRecord& record, SyncOperation operation, OutboxHistory history);
    // The id of the entity's newest pending or failed outbox row; none when there is none or one is in flight.
    std::optional<std::string> newestRewritableOutboxRow(const std::string& type, const std::string& entityID);
    // Of the entities, those with outstanding outbox rows, each with whether one of its rows is in flight (then none
    // of its rows may be rewritten): newestRewritableOutboxRow asked once for a set.
    std::unordered_map<std::string, bool> outstandingOutboxEntities(SyncEntityType type,
                                                                    const std::vector<std::string>& entityIDs);
    // The stored field times; unreadable or missing maps read as empty.
    static SyncFieldMap storedFieldModifiedMap(const std::optional<SyncEntityMetadata>& metadata);
    // The metadata of every entity of the kind, by entity id, in one read.
    std::unordered_map<std::string, SyncEntityMetadata> entityMetadataOfKind(SyncEntityType type);

private:
    // Fills the outbox tallies the census reads, unless they are current (sync_outbox_store_tally.cpp).
    void keepOutboxTalliesCurrent();

    SQLiteDatabase& m_db;
};

} // namespace tessavane
