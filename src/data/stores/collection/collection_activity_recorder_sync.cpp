/*
 * Takes in activity entries that arrive from sync, and sends out entries and deletions that still
 * have to travel. Rows in collection_activity hold the history, while the matching 'activity' rows
 * in sync_entity_metadata hold version, origin device and deletion state, and most decisions here
 * weigh one against the other. Incoming records change rows and metadata directly; backfill and
 * repair read their candidates first and then hand records to the outbox. The three entry points
 * that write take exclusive access for their whole run, and the private helpers rely on that.
 */
#include "data/database/statement_values.h"
#include "data/stores/collection/collection_activity_recorder.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/collection/collection_sync_applier.h"
#include "data/stores/sync_outbox/sync_outbox_next_record.h"
#include "data/stores/sync_outbox/sync_record_values.h"
#include "foundation/time/iso8601.h"
#include "models/cloud_sync/collection_activity_history.h"
#include "models/cloud_sync/sync_json.h"

#include <algorithm>
#include <map>

namespace tessavane {

namespace {

// A stored or received values text as a map; unreadable text is an empty map.
SyncFieldMap activityValueMap(const std::optional<std::string>& text)
{
    return text ? SyncJSON::decodeFieldMap(*text).value_or(SyncFieldMap{}) : SyncFieldMap{};
}

// Maps an event word to one this program knows. An absent word is looked up as empty text, and
// whatever the lookup rejects becomes cardEdited, so a row or record built here always carries a
// known type.
std::string activityEventWord(const std::optional<std::string>& text)
{
    const auto type = collectionActivityTypeFromString(text.value_or(""));
    return std::string(toString(type.value_or(CollectionActivityType::cardEdited)));
}

} // namespace

// Decides in a fixed order: deletion first, then an entry already stored, then a new one. An entry
// already stored can have its time corrected, but its other columns stay as they are.
void CollectionActivityRecorder::applyRemoteActivity(const PersonalSyncRecord& record)
{
    const auto lock = m_db.exclusiveAccess();
    const auto metadata = m_outbox.entityMetadataRaw(SyncEntityType::activity, record.recordName);
    // A deletion time that does not parse does not count as a tombstone, so such metadata does not
    // block the incoming entry.
    const bool tombstonedHere = metadata && metadata->deletedAt && ISO8601::date(*metadata->deletedAt);
    // A local tombstone wins over a live incoming record: the row is removed again rather than
    // brought back. The tombstone is persisted just for an incoming deletion, since in the other
    // case the metadata already holds one.
    if (record.deleted || tombstonedHere) {
        m_db.run("DELETE FROM collection_activity WHERE id = ?;", bindValues(record.recordName));
        if (record.deleted) {
            CollectionSyncApplier(m_db).persistIncomingTombstone(record);
        }
        return;
    }
    const bool exists =
        m_db.scalarInt("SELECT COUNT(*) FROM collection_activity WHERE id = ?;", bindValues(record.recordName)) > 0;
    const auto& fields = record.fields;
    const auto createdText = SyncRecordValues::field(fields, "createdAt");
    // Missing, empty and unparseable times all end up as no time, which the two branches below
    // treat differently.
    const auto remoteTime = createdText && !createdText->empty() ? ISO8601::date(*createdText) : std::nullopt;
    if (exists) {
        // The device an entry came from is the authority on its time, so an entry of this device
        // keeps its own created_at whatever the record says.
        if (remoteTime && !activityTimestampIsLocalOrigin(record.recordName)) {
            // The time is parsed and written out again, so the stored text has this program's
            // form. The created_at != ? test leaves a row that already matches untouched.
            const auto time = ISO8601::string(*remoteTime);
            m_db.run("UPDATE collection_activity SET created_at = ? WHERE id = ? AND created_at != ?;",
                     bindValues(time, record.recordName, time));
        }
        // Delivery is noted even when the time was unreadable or kept, because the version has
        // still been received.
        noteActivityDelivery(record);
        return;
    }
    // A new entry without a usable time is dropped before any metadata is written, so it does not
    // turn up later as an orphan whose row is missing.
    if (!remoteTime) {
        return;
    }
    // The source is fixed to 'system', which activityTimestampIsLocalOrigin later reads as "not
    // from here" when the metadata names no origin. Old and new values pass through a map, so
    // unreadable text is stored as no values instead of being copied into the row.
    m_db.run("INSERT INTO collection_activity (id, collection_item_id, card_id, event_type, quantity_delta, "
             "old_values_json, new_values_json, source, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, 'system', ?);",
             bindValues(record.recordName, SyncRecordValues::field(fields, "itemID"),
                        SyncRecordValues::field(fields, "cardID"),
                        activityEventWord(SyncRecordValues::field(fields, "eventType")),
                        SyncRecordValues::integerText(SyncRecordValues::field(fields, "quantityDelta")),
                        CollectionActivityRecorder::activityValuesJSON(
                            activityValueMap(SyncRecordValues::field(fields, "oldValues"))),
                        CollectionActivityRecorder::activityValuesJSON(
                            activityValueMap(SyncRecordValues::field(fields, "newValues"))),
                        ISO8601::string(*remoteTime)));
    noteActivityDelivery(record);
}

// Versions move forward only, so a late or repeated delivery cannot lower them. With a local
// version 5 last synced at 3, an incoming version 4 leaves sync_version at 5 and raises
// last_synced_version to 4. An origin already recorded is kept; the incoming one fills a null or
// empty column.
void CollectionActivityRecorder::noteActivityDelivery(const PersonalSyncRecord& record)
{
    const auto metadata = m_outbox.entityMetadataRaw(SyncEntityType::activity, record.recordName);
    const auto version = std::max(metadata ? metadata->version : 0, record.syncVersion);
    // COALESCE is needed because SQLite's two-argument MAX yields NULL when either argument is
    // NULL, which would lose the synced version.
    m_db.run("INSERT INTO sync_entity_metadata (entity_type, entity_id, sync_version, origin_device_id, deleted_at, "
             "last_synced_version, field_modified_json, updated_at) VALUES ('activity', ?, ?, ?, NULL, ?, '{}', ?)\n"
             "ON CONFLICT(entity_type, entity_id) DO UPDATE SET sync_version = MAX(sync_version, "
             "excluded.sync_version), origin_device_id = CASE WHEN origin_device_id IS NULL OR origin_device_id = '' "
             "THEN excluded.origin_device_id ELSE origin_device_id END, last_synced_version = "
             "MAX(COALESCE(last_synced_version, 0), excluded.last_synced_version), updated_at = excluded.updated_at;",
             bindValues(record.recordName, version, record.originDeviceID, record.syncVersion, record.updatedAt));
}

// The recorded origin decides when there is one. Without it the row's source does: 'system' counts
// as foreign, while any other source, or no row at all, counts as local.
bool CollectionActivityRecorder::activityTimestampIsLocalOrigin(std::string_view id)
{
    const auto identity = m_outbox.ensureInstallationIdentity();
    const auto origin = m_db.queryOne(
        "SELECT origin_device_id FROM sync_entity_metadata WHERE entity_type = 'activity' AND entity_id = ?;",
        bindValues(std::string(id)), [](SQLiteStatement& row) { return row.text(0); });
    // The outer optional says whether a metadata row was found, the inner one whether its column
    // is non-null; both must hold before the comparison.
    if (origin && *origin) {
        return **origin == identity;
    }
    const auto source = m_db.queryOne("SELECT source FROM collection_activity WHERE id = ?;",
                                      bindValues(std::string(id)), [](SQLiteStatement& row) { return row.text(0); });
    return !source || *source != std::optional<std::string>("system");
}

std::vector<std::string> CollectionActivityRecorder::orphanActivityRecordNames()
{
    // Tombstoned metadata is left out, because for a deleted entry the missing row is the expected
    // state.
    return m_db.query("SELECT m.entity_id FROM sync_entity_metadata m WHERE m.entity_type = 'activity' AND "
                      "m.deleted_at IS NULL AND m.entity_id != '' AND NOT EXISTS (SELECT 1 FROM collection_activity a "
                      "WHERE a.id = m.entity_id);",
                      {}, [](SQLiteStatement& row) { return row.text(0).value_or(""); });
}

// The payload test looks for the exact text "createdAt":"<time>" in the newest outbox payload, so
// it depends on the JSON being written without spaces around the colon and on the time being
// spelled as in the row. An entry with no outbox row at all also qualifies. Tombstoned entries and
// those with another device's origin are excluded in the SQL.
void CollectionActivityRecorder::enqueueActivityCreatedAtBackfill()
{
    const auto lock = m_db.exclusiveAccess();
    const auto identity = m_outbox.ensureInstallationIdentity();
    struct Candidate {
        std::string id;
        std::optional<std::string> itemID;
        std::optional<std::string> cardID;
        std::string eventType;
        std::optional<std::int64_t> quantityDelta;
        std::optional<std::string> oldValues;
        std::optional<std::string> newValues;
        std::string createdAt;
        std::string source;
        std::optional<std::string> itemCreatedAt;
    };
    // The entries of this device (or of none) whose time is not yet in their newest queued payload: the payload
    // test runs in SQL, so only the entries to queue are read.
    const auto candidates = m_db.query(
        "SELECT a.id, a.collection_item_id, a.card_id, a.event_type, a.quantity_delta, a.old_values_json, "
        "a.new_values_json, a.created_at, a.source, ci.created_at\n"
        "FROM collection_activity a LEFT JOIN collection_items ci ON ci.id = a.collection_item_id\n"
        "WHERE (a.source IN ('manual', 'scan', 'import', 'restore', 'audit') OR (a.source = 'system' AND "
        "a.event_type = 'cardAdded'))\n"
        "AND NOT EXISTS (SELECT 1 FROM sync_entity_metadata m WHERE m.entity_type = 'activity' AND m.entity_id = a.id "
        "AND (m.deleted_at IS NOT NULL OR (m.origin_device_id IS NOT NULL AND m.origin_device_id != ?1)))\n"
        "AND NOT EXISTS (SELECT 1 FROM sync_outbox o WHERE o.entity_id = a.id AND o.entity_type = 'activity' AND "
        "o.created_at = (SELECT MAX(created_at) FROM sync_outbox WHERE entity_id = a.id AND entity_type = 'activity') "
        "AND instr(o.payload_json, '\"createdAt\":\"' || a.created_at || '\"') > 0);",
        bindValues(identity), [](SQLiteStatement& row) {
            return Candidate{row.text(0).value_or(""), row.text(1), row.text(2), row.text(3).value_or(""),
                             row.optionalInt64(4),     row.text(5), row.text(6), row.text(7).value_or(""),
                             row.text(8).value_or(""), row.text(9)};
        });
    for (const auto& candidate : candidates) {
        if (candidate.id.empty() || candidate.createdAt.empty()) {
            continue;
        }
        // System entries get this far only as cardAdded, and they must also carry the item's
        // original addition time. The item's time is empty when the left join finds no item.
        if (candidate.source == "system" &&
            !CollectionActivityHistory::isOriginalAddTimestamp(candidate.createdAt, candidate.itemCreatedAt)) {
            continue;
        }
        // Metadata is read per entry right before its record is built, since nextOutboxRecord
        // works from it.
        const auto metadata = m_outbox.entityMetadataRaw(SyncEntityType::activity, candidate.id);
        auto record = nextOutboxRecord(SyncEntityType::activity, candidate.id, metadata);
        record.fields = CollectionActivityRecorder::activityFields(
            activityEventWord(candidate.eventType), candidate.createdAt, candidate.itemID, candidate.cardID,
            candidate.quantityDelta, activityValueMap(candidate.oldValues), activityValueMap(candidate.newValues));
        record.originDeviceID = identity;
        record.updatedAt = ISO8601::nowString();
        // A last-synced mark means the entry has already been exchanged, so it goes out as an
        // update; otherwise it is created.
        const bool knownThere = metadata && metadata->lastSynced;
        m_outbox.enqueueOutbox(record, knownThere ? SyncOperation::update : SyncOperation::create);
    }
}

// Works per item: one addition is chosen as canonical, and system additions that activityDateOrder
// places after it are retired. If the canonical row is joined by two such rows, one with live
// metadata and one with none, retiredActivityCount is 2 and queuedDeletionCount is 1.
AdditionHistoryRepair CollectionActivityRecorder::repairImportedAdditionHistory()
{
    const auto lock = m_db.exclusiveAccess();
    struct Addition {
        std::string itemID;
        AdditionRow row;
    };
    // The inner join leaves out additions whose item no longer exists, as they have no creation
    // time or quantity to compare with.
    const auto additions = m_db.query(
        "SELECT a.id, a.collection_item_id, a.source, a.quantity_delta, a.created_at, ci.created_at, ci.quantity\n"
        "FROM collection_activity a JOIN collection_items ci ON ci.id = a.collection_item_id\n"
        "WHERE a.event_type = 'cardAdded';",
        {}, [](SQLiteStatement& row) {
            return Addition{row.text(1).value_or(""), AdditionRow{.id = row.text(0).value_or(""),
                                                                  .source = row.text(2).value_or(""),
                                                                  .quantity = row.optionalInt64(3).value_or(0),
                                                                  .createdAt = row.text(4).value_or(""),
                                                                  .itemCreatedAt = row.text(5).value_or(""),
                                                                  .itemQuantity = row.optionalInt64(6).value_or(0)}};
        });
    std::map<std::string, std::vector<AdditionRow>> byItem;
    for (const auto& addition : additions) {
        if (!addition.row.id.empty() && !addition.itemID.empty()) {
            byItem[addition.itemID].push_back(addition.row);
        }
    }
    AdditionHistoryRepair repair;
    for (const auto& [itemID, rows] : byItem) {
        const auto canonical = CollectionActivityHistory::canonicalInitialAddition(rows);
        // Without a canonical addition there is nothing to measure the others against, so the
        // item's history stays whole.
        if (!canonical) {
            continue;
        }
        for (const auto& row : rows) {
            // Only additions the program wrote on its own are fabricated; the user's stay.
            if (row.id == canonical->id || row.source != "system" ||
                !CollectionActivityHistory::activityDateOrder(canonical->createdAt, row.createdAt)) {
                continue;
            }
            ++repair.retiredActivityCount;
            if (retireFabricatedActivity(row.id)) {
                ++repair.queuedDeletionCount;
            }
        }
    }
    // Runs after the loop so that creation times are worked out from the history that remains once
    // the fabricated rows are gone.
    repair.repairedItemCount = CollectionStore(m_db).backdateCreationToEarliestAddition();
    return repair;
}

// Removes the row in every case and returns true only if a deletion was queued for other devices.
bool CollectionActivityRecorder::retireFabricatedActivity(const std::string& id)
{
    const auto metadata = m_outbox.entityMetadataRaw(SyncEntityType::activity, id);
    m_db.run("DELETE FROM collection_activity WHERE id = ?;", bindValues(id));
    // No metadata means there is no sync entity to delete, and a deletion time means it is already
    // marked deleted; queuing in either case would add a needless tombstone.
    if (!metadata || metadata->deletedAt) {
        return false;
    }
    auto tombstone = nextOutboxRecord(SyncEntityType::activity, id, metadata);
    tombstone.deleted = true;
    tombstone.deletedAt = ISO8601::nowString();
    // Copied from deletedAt rather than read from the clock again, so both fields name the same
    // instant.
    tombstone.updatedAt = *tombstone.deletedAt;
    tombstone.originDeviceID = m_outbox.ensureInstallationIdentity();
    m_outbox.enqueueOutbox(tombstone, SyncOperation::remove);
    return true;
}

} // namespace tessavane
