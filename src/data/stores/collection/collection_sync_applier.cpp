/*
 * Applies a received deletion to an owned copy and settles the metadata of records that were
 * stored or already matched. applyRemoteDelete lets persistIncomingTombstone write first, and its
 * answer decides whether the copy itself is removed. That function also files the deletion's
 * payload through rememberDeletePayload. Each of these three takes exclusive access while its
 * caller may still hold it, so the lock has to allow nesting on one thread.
 */
#include "data/stores/collection/collection_sync_applier.h"

#include "data/database/statement_values.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "foundation/checksum/checksum.h"
#include "foundation/ids/uuid.h"
#include "foundation/time/iso8601.h"
#include "models/cloud_sync/sync_json.h"

#include <algorithm>

namespace tessavane {

void CollectionSyncApplier::applyRemoteDelete(const CollectionItemID& itemID,
                                              const std::optional<PersonalSyncRecord>& incoming)
{
    const auto lock = m_db.exclusiveAccess();
    const auto record = incoming ? *incoming : bareTombstone(SyncEntityType::collectionItem, itemID.rawValue());
    // One write: a process ended between the two would keep a copy its stored tombstone says is gone, and the
    // tombstone met again would leave it so.
    m_db.transaction([&] {
        if (!persistIncomingTombstone(record)) {
            return;
        }
        CollectionStore collection(m_db);
        // The deletion may name a copy that was not held here; its tombstone stays stored all the
        // same.
        if (collection.collectionItem(itemID)) {
            collection.deleteCollectionItem(itemID, false, CollectionActivitySource::system);
        }
    });
}

bool CollectionSyncApplier::persistIncomingTombstone(const PersonalSyncRecord& record)
{
    const auto lock = m_db.exclusiveAccess();
    const auto stored = m_outbox.entityMetadataRaw(record.recordType, record.recordName);
    // A deleted entity's parked versions would otherwise bring it back once its card or parent arrives.
    if (record.recordType == SyncEntityType::collectionItem || record.recordType == SyncEntityType::wishlistItem) {
        m_db.run("DELETE FROM pending_catalog_links WHERE entity_id = ?;", bindValues(record.recordName));
    }
    // Parent links are matched by type and name, so this runs for each kind. The catalog links
    // above are matched by name alone, which is why that delete is limited to the two kinds that
    // wait for cards.
    m_db.run("DELETE FROM pending_parent_links WHERE entity_type = ? AND entity_id = ?;",
             bindValues(std::string(toString(record.recordType)), record.recordName));
    // A repeated deletion never lowers the version: stored 7 and incoming 5 marks 7, stored 5 and
    // incoming 7 marks 7. The false result tells the caller to leave the item alone.
    if (stored && stored->deletedAt) {
        m_outbox.markEntitySynced(record.recordType, record.recordName, std::max(stored->version, record.syncVersion));
        m_cloudState.supersedeOpenConflicts(record.recordType, record.recordName);
        return false;
    }
    auto tombstone = record;
    tombstone.deleted = true;
    // The check for a known deletion reads deletedAt, so a tombstone that came without a time gets
    // the current one. updatedAt does not take that substitute and keeps the sender's own time.
    tombstone.deletedAt = record.deletedAt.value_or(ISO8601::nowString());
    tombstone.updatedAt = record.deletedAt.value_or(record.updatedAt);
    m_outbox.upsertEntityMetadata(tombstone, true);
    m_outbox.markEntitySynced(record.recordType, record.recordName, record.syncVersion);
    rememberDeletePayload(tombstone);
    m_cloudState.supersedeOpenConflicts(record.recordType, record.recordName);
    return true;
}

void CollectionSyncApplier::rememberDeletePayload(const PersonalSyncRecord& tombstone)
{
    const auto lock = m_db.exclusiveAccess();
    const auto type = std::string(toString(tombstone.recordType));
    // A delete row in any status counts, so one written for a local deletion is not doubled.
    if (m_db.scalarInt("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = ? AND entity_id = ? AND operation = "
                       "'delete';",
                       bindValues(type, tombstone.recordName)) > 0) {
        return;
    }
    const auto payload = SyncJSON::encode(tombstone);
    m_db.run("INSERT INTO sync_outbox (id, entity_type, entity_id, operation, local_version, payload_json, "
             "payload_hash, created_at, attempt_count, status) VALUES (?, ?, ?, 'delete', ?, ?, ?, ?, 0, "
             "'acknowledged');",
             bindValues(UUID::timeOrdered().lowercasedString(), type, tombstone.recordName, tombstone.syncVersion,
                        payload, Checksum::sha256(payload), tombstone.deletedAt.value_or(tombstone.updatedAt)));
}

// Takes the version from stored metadata, so an entity known at version 4 gives a tombstone at 4
// and an unknown one gives 1. deletedAt stays empty here; persistIncomingTombstone fills it in.
PersonalSyncRecord CollectionSyncApplier::bareTombstone(SyncEntityType type, std::string_view recordName)
{
    const auto metadata = m_outbox.entityMetadataRaw(type, recordName);
    PersonalSyncRecord tombstone;
    tombstone.recordType = type;
    tombstone.recordName = std::string(recordName);
    tombstone.syncVersion = metadata ? metadata->version : 1;
    tombstone.deleted = true;
    tombstone.originDeviceID = m_outbox.ensureInstallationIdentity();
    tombstone.updatedAt = ISO8601::nowString();
    tombstone.payloadVersion = 1;
    return tombstone;
}

// Takes no lock and opens no transaction, so the two writes belong together only through the
// caller.
void CollectionSyncApplier::recordSynced(const PersonalSyncRecord& record)
{
    m_outbox.upsertEntityMetadata(record, false);
    m_outbox.markEntitySynced(record.recordType, record.recordName, record.syncVersion);
}

bool CollectionSyncApplier::acknowledgeUnchanged(const PersonalSyncRecord& record)
{
    const auto local = CollectionSyncRecordStore(m_db).localCollectionRecord(record.recordType, record.recordName);
    // Returns before any write, so on false the caller still has the whole record to apply.
    if (!local || !record.hasSameSemanticPayload(*local)) {
        return false;
    }
    // Existing metadata is left as it stands and only the synced version moves; an entity without
    // any gets it first.
    if (!m_outbox.entityMetadataRaw(record.recordType, record.recordName)) {
        m_outbox.upsertEntityMetadata(record, false);
    }
    m_outbox.markEntitySynced(record.recordType, record.recordName, record.syncVersion);
    return true;
}

} // namespace tessavane
