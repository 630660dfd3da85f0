/*
 * Applies location records received through sync to the local tree. A deletion removes the
 * subtree; another record is written at once if it is a root or its parent is here, and otherwise
 * waits, stored whole, in pending_parent_links. A written location may be the parent that others
 * wait for, so the parked records are tried again after it, and they pass through the same method,
 * which carries the work down the tree. One counter is handed through these nested calls to total
 * the parked records taken up.
 */
#include "data/stores/locations/location_sync_applier.h"

#include "data/database/statement_values.h"
#include "data/stores/locations/location_store.h"
#include "data/stores/sync_outbox/sync_record_values.h"
#include "foundation/ids/uuid.h"
#include "models/cloud_sync/sync_json.h"
#include "models/collection/collection_location.h"

namespace tessavane {

namespace {

// A parent given as empty text is no parent: the location is a root.
std::optional<std::string> appliedParentOf(const PersonalSyncRecord& record)
{
    const auto parent = SyncRecordValues::field(record.fields, "parentID");
    return parent && !parent->empty() ? parent : std::nullopt;
}

// Builds a whole location, not a patch: a key the record lacks becomes a default or an empty
// value, and writing the result overwrites what the row held.
CollectionLocation appliedLocation(const PersonalSyncRecord& record)
{
    const auto& fields = record.fields;
    CollectionLocation location;
    location.id = LocationID(record.recordName);
    if (const auto parent = appliedParentOf(record)) {
        location.parentID = LocationID(*parent);
    }
    location.name = SyncRecordValues::field(fields, "name").value_or("");
    location.kind =
        locationKindFromString(SyncRecordValues::field(fields, "kind").value_or("")).value_or(LocationKind::custom);
    location.sortOrder = SyncRecordValues::integerText(SyncRecordValues::field(fields, "sortOrder")).value_or(0);
    location.notes = SyncRecordValues::field(fields, "notes");
    location.layoutColumns =
        SyncRecordValues::integerText(SyncRecordValues::field(fields, "layoutColumns")).value_or(1);
    location.layoutRows = SyncRecordValues::integerText(SyncRecordValues::field(fields, "layoutRows")).value_or(1);
    return location;
}

} // namespace

void LocationSyncApplier::applyRemoteLocation(const PersonalSyncRecord& record)
{
    std::int64_t applied = 0;
    applyRemoteLocation(record, applied);
}

void LocationSyncApplier::applyRemoteLocation(const PersonalSyncRecord& record, std::int64_t& applied)
{
    const auto lock = m_db.exclusiveAccess();
    LocationStore locations(m_db);
    const LocationID id(record.recordName);
    if (record.deleted) {
        // The built-in locations are never removed; their cards have nowhere else to go.
        if (!CollectionLocation::isFixedLocation(id) && locations.location(id)) {
            // The cards move to the main location, and false keeps the received deletion from
            // being queued for sync again.
            locations.deleteLocation(id, CollectionLocation::mainID, false);
        }
        // Runs for a fixed or unknown location too, where no row was deleted.
        m_collectionSync.persistIncomingTombstone(record);
        return;
    }
    if (m_collectionSync.acknowledgeUnchanged(record)) {
        return;
    }
    // A parked record is not passed to recordSynced yet; that waits until it is applied.
    if (const auto parent = appliedParentOf(record); parent && !locations.location(LocationID(*parent))) {
        insertPendingParentLink(record, *parent);
        return;
    }
    locations.writeSyncedLocation(appliedLocation(record));
    m_collectionSync.recordSynced(record);
    // Has to follow the write above, since parked children look for their parent in the table.
    reassociatePendingParents(applied);
}

void LocationSyncApplier::insertPendingParentLink(const PersonalSyncRecord& record, const std::string& parentID)
{
    const auto parked =
        m_db.query("SELECT payload_json FROM pending_parent_links WHERE entity_id = ?;", bindValues(record.recordName),
                   [](SQLiteStatement& row) { return row.text(0).value_or(""); });
    // The newest version waits: a later one replaces the parked one, an older one is dropped.
    for (const auto& payload : parked) {
        const auto stored = SyncJSON::decodeRecord(payload);
        // With version 5 parked, an incoming 4 or 5 is dropped and a 6 takes its place. A parked
        // payload that cannot be decoded does not hold back the new record.
        if (stored && stored->syncVersion >= record.syncVersion) {
            return;
        }
    }
    // The new row gets a random id, so this delete is what keeps one parked row per location.
    m_db.run("DELETE FROM pending_parent_links WHERE entity_id = ?;", bindValues(record.recordName));
    m_db.run("INSERT INTO pending_parent_links (id, entity_type, entity_id, parent_id, payload_json, created_at) "
             "VALUES (?, ?, ?, ?, ?, ?);",
             bindValues(UUID::random().lowercasedString(), std::string(toString(record.recordType)), record.recordName,
                        parentID, SyncJSON::encode(record), ISO8601::nowString()));
}

std::int64_t LocationSyncApplier::reassociatePendingParents()
{
    std::int64_t applied = 0;
    reassociatePendingParents(applied);
    return applied;
}

void LocationSyncApplier::reassociatePendingParents(std::int64_t& applied)
{
    const auto lock = m_db.exclusiveAccess();
    struct Parked {
        std::string id;
        std::string parentID;
        std::string payload;
    };
    const auto rows =
        m_db.query("SELECT id, parent_id, payload_json FROM pending_parent_links;", {}, [](SQLiteStatement& row) {
            return Parked{row.text(0).value_or(""), row.text(1).value_or(""), row.text(2).value_or("{}")};
        });
    LocationStore locations(m_db);
    for (const auto& row : rows) {
        // The row stays parked for a later call.
        if (!locations.location(LocationID(row.parentID))) {
            continue;
        }
        const auto record = SyncJSON::decodeRecord(row.payload);
        if (!record) {
            continue;
        }
        // The row leaves before its record is applied, so the applies it sets off (its own parked children) never
        // meet it again; one applied by such a nested call is gone when this loop reaches it.
        m_db.transaction([&] {
            m_db.run("DELETE FROM pending_parent_links WHERE id = ?;", bindValues(row.id));
            // Zero means that a nested call already took this row. Say Shelf arrives while Box and
            // its child Row wait, in that order: applying Box sets off a call that applies Row, so
            // the outer loop finds Row gone and the count stays at 2.
            if (m_db.lastChangeCount() == 0) {
                return;
            }
            ++applied;
            applyRemoteLocation(*record, applied);
        });
    }
}

} // namespace tessavane
