/*
 * Keeps the local half of sync in SQLite by turning a change into a PersonalSyncRecord, queueing
 * it in sync_outbox as hashed JSON and mirroring its version, field times and tombstone in
 * sync_entity_metadata. Collection changes and activity entries take separate paths to build their
 * record, then meet in enqueueOutbox, which rewrites a waiting row where it can and inserts one
 * otherwise. Versions come from the stored metadata, so that row has to be read before the record
 * is numbered and written back with the queued change. The installation id and the collection
 * revision live as text in database_metadata. Several methods take exclusiveAccess and then call
 * others that take it again, so the lock must nest within one thread.
 */
#include "data/database/statement_values.h"
#include "data/stores/collection/collection_row_maps.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/sync/sync_store.h"
#include "domain/models/catalog/foil_type.h"
#include "domain/models/sync/sync_json.h"
#include "foundation/checksum/checksum.h"
#include "foundation/ids/uuid.h"
#include "foundation/json/json_coding.h"
#include "foundation/time/iso8601.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

namespace tessavane {

namespace {

// queryOne wraps the row's own optional text in a second optional. The value_or flattens the two,
// so a missing key and a NULL value both come back as nullopt.
std::optional<std::string> syncStoreBookkeepingMetadataValue(SQLiteDatabase& database, std::string_view key)
{
    return database
        .queryOne(
            "SELECT value FROM database_metadata WHERE key = ?;", [&](SQLiteStatement& s) { bindAll(s, key); },
            [](SQLiteStatement& row) { return row.text(0); })
        .value_or(std::nullopt);
}

void writeMetadataValue(SQLiteDatabase& database, std::string_view key, std::string_view value)
{
    database.run("INSERT INTO database_metadata (key, value) VALUES (?, ?)\n"
                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value;",
                 [&](SQLiteStatement& s) { bindAll(s, key, value); });
}

// An empty map gives nullopt instead of the text "{}", which lets the activity row tell "no
// values" from a stored object.
std::optional<std::string> valueMapJSON(const std::map<std::string, std::string>& values)
{
    if (values.empty()) {
        return std::nullopt;
    }
    // A bad byte in one value becomes U+FFFD rather than losing the whole map.
    return JSONCoding::compactText(nlohmann::json(values), nlohmann::json::error_handler_t::replace);
}

std::string flagText(bool value)
{
    return value ? "1" : "0";
}

// An unset value leaves its key out of the map, while a set but empty string is still written. The
// overloads below follow the same rule for ids, decimals and integers.
void putIfPresent(SyncFieldMap& fields, const char* key, const std::optional<std::string>& value)
{
    if (value) {
        fields[key] = *value;
    }
}

template <typename Tag> void putIfPresent(SyncFieldMap& fields, const char* key, const std::optional<TypedID<Tag>>& id)
{
    if (id) {
        fields[key] = id->rawValue();
    }
}

// The amount travels as the decimal's own text, with no step through a binary floating type that
// could change its digits.
void putIfPresent(SyncFieldMap& fields, const char* key, const std::optional<Decimal>& value)
{
    if (value) {
        fields[key] = value->description();
    }
}

void putIfPresent(SyncFieldMap& fields, const char* key, const std::optional<std::int64_t>& value)
{
    if (value) {
        fields[key] = std::to_string(*value);
    }
}

// The content of an owned copy as its sync record carries it.
SyncFieldMap collectionItemFields(const CollectionItemRecord& record)
{
    const auto& item = record.item;
    SyncFieldMap fields;
    // These four keys are present in every item record, zero and false included. A copy with
    // quantity 2 that is only a favorite gives "2", "1", "0", "0", so clearing a flag shows up as
    // "0" and not as a missing key.
    fields["quantity"] = std::to_string(item.quantity);
    fields["isFavorite"] = flagText(item.isFavorite);
    fields["isForTrade"] = flagText(item.isForTrade);
    fields["isForSale"] = flagText(item.isForSale);
    putIfPresent(fields, "variantID", item.cardVariantID);
    // A variant key that maps to no foil type leaves foilType out; the variantID above is still
    // sent.
    if (const auto foil = foilTypeFromCatalogKey(record.variantKey)) {
        fields["foilType"] = std::string(toString(*foil));
    }
    putIfPresent(fields, "conditionID", item.conditionID);
    putIfPresent(fields, "languageID", item.languageID);
    putIfPresent(fields, "locationID", item.locationID);
    putIfPresent(fields, "notes", item.notes);
    putIfPresent(fields, "certificationNumber", item.certificationNumber);
    putIfPresent(fields, "grade", item.grade);
    // Unlike the flags at the top, this one is written only when true, so an ungraded copy is
    // marked by the absence of the key.
    if (item.isGraded) {
        fields.emplace("isGraded", "1");
    }
    putIfPresent(fields, "gradingCompanyID", item.gradingCompanyID);
    putIfPresent(fields, "purchasePrice", item.purchasePrice);
    putIfPresent(fields, "purchaseCurrency", item.purchaseCurrency);
    putIfPresent(fields, "manualEstimatedValue", item.manualEstimatedValue);
    putIfPresent(fields, "binder", item.binder);
    putIfPresent(fields, "page", item.page);
    putIfPresent(fields, "slot", item.slot);
    putIfPresent(fields, "tradeNotes", item.tradeNotes);
    putIfPresent(fields, "askingPrice", item.askingPrice);
    putIfPresent(fields, "saleNotes", item.saleNotes);
    putIfPresent(fields, "userPhotoImageID", item.userPhotoImageID);
    if (item.scannedAt) {
        fields["scannedAt"] = ISO8601::string(*item.scannedAt);
    }
    putIfPresent(fields, "language", item.language);
    return fields;
}

// An entity without metadata starts at 1; one stored at version 4 gets 5. The result has to reach
// upsertEntityMetadata, or the next change would be given the same number again.
std::int64_t nextVersion(const std::optional<SyncEntityMetadata>& metadata)
{
    return metadata ? metadata->version + 1 : 1;
}

} // namespace

// Returns the stored device id or mints one. With remintUnowned false, a stored id is adopted and
// marked as owned on the way out. With it true, an id lacking the owned mark is replaced by a new
// one. The order of calls therefore matters: once an adopting call has set the mark, a later call
// with remintUnowned true keeps the id.
std::string SyncStore::ensureInstallationIdentity(bool remintUnowned)
{
    // The lock spans the read and the writes. Two callers that both found no id could otherwise
    // each mint one, and the later write would replace an id already handed out.
    const auto lock = m_db.exclusiveAccess();
    // Both keys in one read (each by its key): every queued change asks for the identity.
    const auto [stored, ownedText] =
        m_db.queryOne("SELECT (SELECT value FROM database_metadata WHERE key = 'device_id'),\n"
                      "    (SELECT value FROM database_metadata WHERE key = 'device_id_owned');",
                      {}, [](SQLiteStatement& row) { return std::make_pair(row.text(0), row.text(1)); })
            .value_or(std::make_pair(std::nullopt, std::nullopt));
    // Only the exact text "1" counts as owned; a missing mark or other text does not.
    const bool owned = ownedText == std::optional<std::string>("1");
    if (!(remintUnowned && !owned)) {
        // An empty stored id is treated like a missing one and falls through to minting.
        if (stored && !stored->empty()) {
            if (!owned) {
                writeMetadataValue(m_db, "device_id_owned", "1");
            }
            return *stored;
        }
    }
    const auto minted = UUID::random().lowercasedString();
    writeMetadataValue(m_db, "device_id", minted);
    writeMetadataValue(m_db, "device_id_owned", "1");
    return minted;
}

// Tombstoned entities are returned too, so callers have to look at deletedAt themselves. A NULL
// version reads as 1, while a NULL last_synced_version stays empty and so remains distinct from a
// real version.
std::optional<SyncEntityMetadata> SyncStore::entityMetadataRaw(SyncEntityType type, std::string_view id)
{
    return m_db.queryOne(
        "SELECT sync_version, deleted_at, last_synced_version, field_modified_json, updated_at\n"
        "FROM sync_entity_metadata WHERE entity_type = ? AND entity_id = ?;",
        [&](SQLiteStatement& s) { bindAll(s, toString(type), id); },
        [](SQLiteStatement& row) {
            return SyncEntityMetadata{
                .version = row.optionalInt64(0).value_or(1),
                .deletedAt = row.text(1),
                .lastSynced = row.optionalInt64(2),
                .fieldModifiedJSON = row.text(3),
                .updatedAt = row.text(4),
            };
        });
}

SyncFieldMap SyncStore::fieldModifiedMap(SyncEntityType type, std::string_view id)
{
    return storedFieldModifiedMap(entityMetadataRaw(type, id));
}

// Text that does not parse, or parses to a shape that does not convert to the map, gives an empty
// map like missing metadata does. Damaged field times thus do not stop a change from being queued.
SyncFieldMap SyncStore::storedFieldModifiedMap(const std::optional<SyncEntityMetadata>& metadata)
{
    if (!metadata || !metadata->fieldModifiedJSON) {
        return {};
    }
    try {
        const auto json = nlohmann::json::parse(*metadata->fieldModifiedJSON);
        return json.get<SyncFieldMap>();
    } catch (const nlohmann::json::exception&) {
        return {};
    }
}

// Writes one of three states. A live record replaces the stored values and clears an earlier
// tombstone. A first deletion sets the tombstone. A repeated deletion keeps the first one's time
// and field times, and the version never drops: stored 7 against an incoming 5 stays 7.
void SyncStore::upsertEntityMetadata(const PersonalSyncRecord& record, bool deleted)
{
    const auto lock = m_db.exclusiveAccess();
    // Only a deletion keeps anything of the stored row.
    const auto stored = deleted ? entityMetadataRaw(record.recordType, record.recordName) : std::nullopt;
    std::int64_t version = record.syncVersion;
    std::optional<std::string> deletedAt;
    std::string fieldModified = SyncJSON::encode(record.fieldModifiedAt);
    std::string updatedAt = record.updatedAt;
    if (deleted && stored && stored->deletedAt) {
        deletedAt = stored->deletedAt;
        fieldModified = stored->fieldModifiedJSON.value_or(fieldModified);
        updatedAt = stored->updatedAt.value_or(updatedAt);
        version = std::max(stored->version, record.syncVersion);
    } else if (deleted) {
        // The record's own deletion time wins over the current time, and updated_at takes the same
        // value so the two columns agree for a new tombstone.
        deletedAt = record.deletedAt.value_or(ISO8601::nowString());
        updatedAt = *deletedAt;
    }
    // The update list leaves out last_synced_version, so a local change raises sync_version while
    // the mark set by markEntitySynced stays where it was.
    m_db.run("INSERT INTO sync_entity_metadata (entity_type, entity_id, sync_version, origin_device_id, deleted_at, "
             "field_modified_json, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)\n"
             "ON CONFLICT(entity_type, entity_id) DO UPDATE SET sync_version = excluded.sync_version, "
             "origin_device_id = excluded.origin_device_id, deleted_at = excluded.deleted_at, "
             "field_modified_json = excluded.field_modified_json, updated_at = excluded.updated_at;",
             [&](SQLiteStatement& s) {
                 bindAll(s, toString(record.recordType), record.recordName, version, record.originDeviceID, deletedAt,
                         fieldModified, updatedAt);
             });
}

// Stores the version passed in, not the row's current one. If version 3 is marked after the row
// has moved on to 4, the two columns still differ and the newer change remains visible as not
// synced. An entity without a metadata row is left without one.
void SyncStore::markEntitySynced(SyncEntityType type, std::string_view id, std::int64_t version)
{
    m_db.run("UPDATE sync_entity_metadata SET last_synced_version = ? WHERE entity_type = ? AND entity_id = ?;",
             [&](SQLiteStatement& s) { bindAll(s, version, toString(type), id); });
}

std::int64_t SyncStore::outstandingOutboxCount(SyncEntityType type, std::string_view id,
                                               const std::vector<std::string>& statuses)
{
    // The statement text is the same for any number of statuses, because the list is passed as a
    // bound argument and not spelled out in the SQL.
    return m_db.scalarInt("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = ? AND entity_id = ? AND status IN " +
                              std::string(SQLiteInList::sql) + ";",
                          [&](SQLiteStatement& s) { bindAll(s, toString(type), id, SQLiteInList(statuses)); });
}

// Stored "41" becomes "42". A missing value, or one that does not start with a number, leaves the
// start at 0 and gives "1". Reading and writing under one lock keeps two bumps from landing on the
// same number.
void SyncStore::bumpLocalCollectionRevision()
{
    const auto lock = m_db.exclusiveAccess();
    std::int64_t revision = 0;
    if (const auto stored = syncStoreBookkeepingMetadataValue(m_db, "local_collection_revision")) {
        std::from_chars(stored->data(), stored->data() + stored->size(), revision);
    }
    writeMetadataValue(m_db, "local_collection_revision", std::to_string(revision + 1));
}

// Returns the id of the waiting row that a new change may overwrite. While a row of this entity is
// in flight the answer is nullopt even if others are waiting, so enqueueOutbox adds a separate row
// and the one being uploaded keeps its payload.
std::optional<std::string> SyncStore::newestRewritableOutboxRow(const std::string& type, const std::string& entityID)
{
    // The SELECT has no FROM clause, so it yields one row even for an entity without outbox
    // entries; the two candidates are then NULL. The numbered parameters let two bound values
    // serve all three subqueries.
    const auto row = m_db.queryOne(
        "SELECT EXISTS (SELECT 1 FROM sync_outbox WHERE entity_type = ?1 AND entity_id = ?2 AND status = "
        "'inFlight'),\n"
        "    (SELECT created_at || char(9) || id FROM sync_outbox WHERE entity_type = ?1 AND entity_id = ?2 "
        "AND status = 'pending' ORDER BY created_at DESC LIMIT 1),\n"
        "    (SELECT created_at || char(9) || id FROM sync_outbox WHERE entity_type = ?1 AND entity_id = ?2 "
        "AND status = 'failed' ORDER BY created_at DESC LIMIT 1);",
        [&](SQLiteStatement& s) { bindAll(s, type, entityID); },
        [](SQLiteStatement& r) { return std::make_tuple(r.optionalInt64(0).value_or(0) != 0, r.text(1), r.text(2)); });
    if (!row || std::get<0>(*row)) {
        return std::nullopt;
    }
    // Each candidate reads "created_at<TAB>id": the tab sorts below every character of a timestamp, so the texts
    // order as their times do.
    const auto& pending = std::get<1>(*row);
    const auto& failed = std::get<2>(*row);
    // With one candidate, that one is taken; with two, the later time wins. A pending row from
    // 10:00 loses to a failed one from 10:05. At equal times the comparison runs on into the ids,
    // and the greater id is chosen.
    const auto& newest = pending && (!failed || *pending >= *failed) ? pending : failed;
    if (!newest) {
        return std::nullopt;
    }
    return newest->substr(newest->find('\t') + 1);
}

// Assumes the entity may already have rows, which costs a lookup but holds for any record.
// OutboxHistory::none is for callers that know the entity is new.
void SyncStore::enqueueOutbox(const PersonalSyncRecord& record, SyncOperation operation, bool bumpRevision)
{
    enqueueOutbox(record, operation, bumpRevision, OutboxHistory::possible);
}

// Folds successive changes into one waiting row: edits at versions 3 and 4 made before an upload
// leave a single row carrying version 4. Passing OutboxHistory::none for an entity that does have
// a waiting row would skip this and add a second one.
void SyncStore::enqueueOutbox(const PersonalSyncRecord& record, SyncOperation operation, bool bumpRevision,
                              OutboxHistory history)
{
    // Record types that are not synced to the cloud leave before anything is written, so they get
    // no metadata row and no revision bump here either.
    if (!isCloudRecordType(record.recordType)) {
        return;
    }
    // The hash is taken over the exact text that is stored, so the payload must not be encoded
    // again or altered between these steps and the write.
    const auto payload = SyncJSON::encode(record);
    const auto hash = Checksum::sha256(payload);
    const auto type = std::string(toString(record.recordType));
    const auto operationText = std::string(toString(operation));
    m_db.transaction([&] {
        const auto now = ISO8601::nowString();
        // The entity's newest row that may be rewritten, unless one of its rows is being uploaded. One index seek
        // per status: an IN list or a sort over the statuses would build a temporary table on every call.
        const auto newest =
            history == OutboxHistory::possible ? newestRewritableOutboxRow(type, record.recordName) : std::nullopt;
        bool rewritten = false;
        if (newest) {
            // The status is tested again in the WHERE clause, so a row that is no longer waiting
            // is not overwritten. Neither status nor attempt_count is set: a failed row keeps both
            // while it takes the new payload. Moving created_at forward makes the row count as the
            // newest one next time.
            m_db.run("UPDATE sync_outbox SET operation = ?, local_version = ?, payload_json = ?, payload_hash = ?, "
                     "created_at = ?\nWHERE id = ? AND status IN ('pending', 'failed');",
                     [&](SQLiteStatement& s) {
                         bindAll(s, operationText, record.syncVersion, payload, hash, now, *newest);
                     });
            // No changed row means the chosen one was gone or had changed status; the insert below
            // then carries the change instead of losing it.
            rewritten = m_db.lastChangeCount() != 0;
        }
        if (!rewritten) {
            m_db.run("INSERT INTO sync_outbox (id, entity_type, entity_id, operation, local_version, payload_json, "
                     "payload_hash, created_at, attempt_count, status)\nVALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 'pending');",
                     [&](SQLiteStatement& s) {
                         bindAll(s, UUID::timeOrdered().lowercasedString(), type, record.recordName, operationText,
                                 record.syncVersion, payload, hash, now);
                     });
        }
        // Kept inside the transaction, so the row, its metadata and the revision change together.
        upsertEntityMetadata(record, operation == SyncOperation::remove);
        if (bumpRevision) {
            bumpLocalCollectionRevision();
        }
    });
}

// The id breaks ties between events of the same time. The list becomes part of the hashed payload,
// so a fixed order keeps the same events from producing different text.
std::vector<QuantityEvent> SyncStore::quantityEvents(const CollectionItemID& itemID)
{
    return m_db.query(
        "SELECT id, collection_item_id, delta, created_at, origin_device_id FROM collection_quantity_events\n"
        "WHERE collection_item_id = ? ORDER BY created_at, id;",
        [&](SQLiteStatement& s) { bindAll(s, itemID.rawValue()); },
        [](SQLiteStatement& row) {
            return QuantityEvent{
                .id = row.text(0).value_or(""),
                .itemID = row.text(1).value_or(""),
                .delta = row.optionalInt64(2).value_or(0),
                .createdAt = row.text(3).value_or(""),
                .originDeviceID = row.text(4).value_or(""),
            };
        });
}

// One lock covers both the metadata and the item read, so the version and the content in the
// record belong to the same state.
std::optional<PersonalSyncRecord> SyncStore::localSyncRecord(const CollectionItemID& itemID)
{
    const auto lock = m_db.exclusiveAccess();
    return localSyncRecord(itemID, entityMetadataRaw(SyncEntityType::collectionItem, itemID.rawValue()));
}

// Builds the record as it stands now, with the stored version not yet raised;
// enqueueLocalCollectionChange does that. An item the collection source does not return gives
// nullopt, so a removal has to be queued while the item can still be read.
std::optional<PersonalSyncRecord> SyncStore::localSyncRecord(const CollectionItemID& itemID,
                                                             const std::optional<SyncEntityMetadata>& metadata)
{
    const auto record = CollectionStore(m_db).collectionItemSyncSource(itemID);
    if (!record) {
        return std::nullopt;
    }
    PersonalSyncRecord sync;
    sync.recordType = SyncEntityType::collectionItem;
    sync.recordName = itemID.rawValue();
    sync.syncVersion = metadata ? metadata->version : 1;
    // A tombstone counts only if its stored text parses as a time. It is then formatted again, so
    // the record carries the ISO8601 helper's form and not the stored spelling.
    if (metadata && metadata->deletedAt) {
        if (const auto deletedAt = ISO8601::date(*metadata->deletedAt)) {
            sync.deleted = true;
            sync.deletedAt = ISO8601::string(*deletedAt);
        }
    }
    sync.originDeviceID = ensureInstallationIdentity();
    sync.updatedAt = ISO8601::string(record->item.updatedAt);
    sync.fields = collectionItemFields(*record);
    sync.fieldModifiedAt = storedFieldModifiedMap(metadata);
    sync.quantityEvents = quantityEvents(itemID);
    sync.catalog = PortableCatalogIdentity{
        .cardID = record->item.cardID.rawValue(),
        .setName = record->setName,
        .collectorNumber = record->collectorNumber,
        .cardName = record->cardName,
    };
    sync.payloadVersion = 1;
    return sync;
}

// Metadata is read once and serves both the record and its next version. An item that yields no
// record ends the call without queueing anything.
void SyncStore::enqueueLocalCollectionChange(const CollectionItemID& itemID, SyncOperation operation,
                                             const std::vector<std::string>& changedFields)
{
    const auto lock = m_db.exclusiveAccess();
    const auto metadata = entityMetadataRaw(SyncEntityType::collectionItem, itemID.rawValue());
    auto record = localSyncRecord(itemID, metadata);
    if (!record) {
        return;
    }
    const auto now = ISO8601::nowString();
    // The new times are merged into the stored map, so fields not named keep theirs. Notes edited
    // at 10:00 and quantity at 11:00 leave 10:00 for notes and 11:00 for quantity. The record's
    // updatedAt uses the same instant.
    for (const auto& field : changedFields) {
        record->fieldModifiedAt[field] = now;
    }
    // The item exists: a change queued after its tombstone (an undone removal) brings it back to life.
    if (operation != SyncOperation::remove) {
        record->deleted = false;
        record->deletedAt.reset();
    }
    // localSyncRecord filled in the current version, for example 4; the queued record needs 5, and
    // enqueueOutbox stores that in the metadata for the next change to build on.
    record->syncVersion = nextVersion(metadata);
    record->updatedAt = now;
    enqueueOutbox(*record, operation);
}

// The history row is written in either case, and queuesSyncRecord decides only whether a sync
// record follows. Row and record share one id, which is also what the caller gets back.
std::string SyncStore::recordCollectionActivity(const CollectionActivityEntry& entry, bool queuesSyncRecord)
{
    const auto lock = m_db.exclusiveAccess();
    const auto id = UUID::timeOrdered().lowercasedString();
    const auto createdAt = ISO8601::nowString();
    const auto oldJSON = valueMapJSON(entry.oldValues);
    const auto newJSON = valueMapJSON(entry.newValues);
    const auto eventWord = std::string(toString(entry.eventType));
    std::optional<std::string> itemID;
    if (entry.itemID) {
        itemID = entry.itemID->rawValue();
    }
    std::optional<std::string> cardID;
    if (entry.cardID) {
        cardID = entry.cardID->rawValue();
    }
    m_db.run("INSERT INTO collection_activity (id, collection_item_id, card_id, event_type, quantity_delta, "
             "old_values_json, new_values_json, source, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?);",
             [&](SQLiteStatement& s) {
                 bindAll(s, id, itemID, cardID, eventWord, entry.quantityDelta, oldJSON, newJSON,
                         toString(entry.source), createdAt);
             });
    if (!queuesSyncRecord) {
        return id;
    }
    PersonalSyncRecord record;
    record.recordType = SyncEntityType::activity;
    record.recordName = id;
    record.fields["eventType"] = eventWord;
    record.fields["createdAt"] = createdAt;
    putIfPresent(record.fields, "itemID", itemID);
    putIfPresent(record.fields, "cardID", cardID);
    putIfPresent(record.fields, "quantityDelta", entry.quantityDelta);
    // Empty maps leave their key out, matching the nullopt that the history row gets for them.
    if (!entry.oldValues.empty()) {
        record.fields["oldValues"] = SyncJSON::encode(entry.oldValues);
    }
    if (!entry.newValues.empty()) {
        record.fields["newValues"] = SyncJSON::encode(entry.newValues);
    }
    // The id was minted above, so the entity has neither metadata nor outbox rows yet.
    record.syncVersion = nextVersion(std::nullopt);
    record.originDeviceID = ensureInstallationIdentity();
    record.updatedAt = ISO8601::nowString();
    record.payloadVersion = 1;
    enqueueOutbox(record, SyncOperation::create, true, OutboxHistory::none);
    return id;
}

// Stores the difference, not the resulting quantity: going from 3 to 5 is a delta of 2.
// localSyncRecord reads these events when it builds a record, so an event meant to travel with a
// change must be recorded before that change is queued.
void SyncStore::recordQuantityEvent(const CollectionItemID& itemID, std::int64_t delta)
{
    const auto lock = m_db.exclusiveAccess();
    const auto deviceID = ensureInstallationIdentity();
    m_db.run("INSERT OR IGNORE INTO collection_quantity_events (id, collection_item_id, delta, created_at, "
             "origin_device_id, applied) VALUES (?, ?, ?, ?, ?, 1);",
             [&](SQLiteStatement& s) {
                 bindAll(s, UUID::random().lowercasedString(), itemID.rawValue(), delta, ISO8601::nowString(),
                         deviceID);
             });
}

// Closes every unresolved conflict of the entity in one statement. Conflicts already resolved keep
// their outcome and time, so a second call changes nothing.
void SyncStore::supersedeOpenConflicts(SyncEntityType type, std::string_view entityID)
{
    m_db.run("UPDATE sync_conflicts SET resolution = ?, resolved_at = ? WHERE entity_type = ? AND entity_id = ? AND "
             "resolution = 'unresolved';",
             [&](SQLiteStatement& s) {
                 bindAll(s, "supersededByDeletion", ISO8601::nowString(), toString(type), entityID);
             });
}

} // namespace tessavane
