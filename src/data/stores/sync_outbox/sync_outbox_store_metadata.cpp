#include "data/database/statement_values.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "data/stores/sync_outbox/sync_record_values.h"
#include "foundation/ids/uuid.h"
#include "models/cloud_sync/sync_json.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <unordered_map>

namespace tessavane {

std::string SyncOutboxStore::ensureInstallationIdentity(bool remintUnowned)
{
    const auto lock = m_db.exclusiveAccess();
    // Both keys in one read (each by its key): every queued change asks for the identity.
    const auto [stored, ownedText] =
        m_db.queryOne("SELECT (SELECT value FROM database_metadata WHERE key = 'device_id'),\n"
                      "    (SELECT value FROM database_metadata WHERE key = 'device_id_owned');",
                      {}, [](SQLiteStatement& row) { return std::make_pair(row.text(0), row.text(1)); })
            .value_or(std::make_pair(std::nullopt, std::nullopt));
    const bool owned = ownedText == std::optional<std::string>("1");
    if (!(remintUnowned && !owned)) {
        if (stored && !stored->empty()) {
            if (!owned) {
                SyncRecordValues::setMetadataValue(m_db, "device_id_owned", "1");
            }
            return *stored;
        }
    }
    const auto minted = UUID::random().lowercasedString();
    SyncRecordValues::setMetadataValue(m_db, "device_id", minted);
    SyncRecordValues::setMetadataValue(m_db, "device_id_owned", "1");
    return minted;
}

std::optional<SyncEntityMetadata> SyncOutboxStore::entityMetadataRaw(SyncEntityType type, std::string_view id)
{
    return m_db.queryOne(
        "SELECT sync_version, deleted_at, last_synced_version, field_modified_json, updated_at\n"
        "FROM sync_entity_metadata WHERE entity_type = ? AND entity_id = ?;",
        [&](SQLiteStatement& s) { bindAll(s, toString(type), id); },
        [](SQLiteStatement& row) { return SyncRecordValues::entityMetadata(row, 0); });
}

std::unordered_map<std::string, SyncEntityMetadata> SyncOutboxStore::entityMetadataOfKind(SyncEntityType type)
{
    std::unordered_map<std::string, SyncEntityMetadata> metadata;
    auto statement = m_db.prepare("SELECT entity_id, sync_version, deleted_at, last_synced_version, "
                                  "field_modified_json, updated_at FROM sync_entity_metadata WHERE entity_type = ?;");
    statement.bind(toString(type), 1);
    while (statement.step()) {
        metadata.emplace(statement.string(0), SyncRecordValues::entityMetadata(statement, 1));
    }
    return metadata;
}

SyncFieldMap SyncOutboxStore::fieldModifiedMap(SyncEntityType type, std::string_view id)
{
    return storedFieldModifiedMap(entityMetadataRaw(type, id));
}

SyncFieldMap SyncOutboxStore::storedFieldModifiedMap(const std::optional<SyncEntityMetadata>& metadata)
{
    if (!metadata || !metadata->fieldModifiedJSON) {
        return {};
    }
    return SyncJSON::decodeFieldMap(*metadata->fieldModifiedJSON).value_or(SyncFieldMap{});
}

void SyncOutboxStore::upsertEntityMetadata(const PersonalSyncRecord& record, bool deleted)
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
        deletedAt = record.deletedAt.value_or(ISO8601::nowString());
        updatedAt = *deletedAt;
    }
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

void SyncOutboxStore::upsertFreshEntityMetadata(SyncEntityType type, const std::vector<std::string>& ids,
                                                const std::string& origin, const SyncFieldMap& fieldModifiedAt,
                                                const std::string& updatedAt)
{
    if (ids.empty()) {
        return;
    }
    // "WHERE true" tells SQLite the ON CONFLICT belongs to the insert, not to a join of the SELECT.
    m_db.run("INSERT INTO sync_entity_metadata (entity_type, entity_id, sync_version, origin_device_id, deleted_at, "
             "field_modified_json, updated_at)\nSELECT ?1, value, ?2, ?3, NULL, ?4, ?5 FROM json_each(?6) WHERE true\n"
             "ON CONFLICT(entity_type, entity_id) DO UPDATE SET sync_version = excluded.sync_version, "
             "origin_device_id = excluded.origin_device_id, deleted_at = excluded.deleted_at, "
             "field_modified_json = excluded.field_modified_json, updated_at = excluded.updated_at;",
             [&](SQLiteStatement& s) {
                 bindAll(s, toString(type), SyncRecordValues::nextVersion(std::nullopt), origin,
                         SyncJSON::encode(fieldModifiedAt), updatedAt, SQLiteInList(ids));
             });
}

void SyncOutboxStore::markEntitySynced(SyncEntityType type, std::string_view id, std::int64_t version)
{
    m_db.run("UPDATE sync_entity_metadata SET last_synced_version = ? WHERE entity_type = ? AND entity_id = ?;",
             [&](SQLiteStatement& s) { bindAll(s, version, toString(type), id); });
}

void SyncOutboxStore::forgetSyncedVersions()
{
    m_db.execute("UPDATE sync_entity_metadata SET last_synced_version = NULL WHERE last_synced_version IS NOT NULL;");
    m_db.execute("UPDATE sync_entity_metadata SET earlier_synced_base_json = synced_base_json, synced_base_json = NULL "
                 "WHERE synced_base_json IS NOT NULL;");
}

std::optional<std::string> SyncOutboxStore::serverChangeTag(SyncEntityType type, std::string_view id)
{
    return m_db
        .queryOne(
            "SELECT server_change_tag FROM sync_entity_metadata WHERE entity_type = ? AND entity_id = ?;",
            [&](SQLiteStatement& s) { bindAll(s, toString(type), id); },
            [](SQLiteStatement& row) { return row.text(0); })
        .value_or(std::nullopt);
}

std::vector<std::optional<std::string>>
SyncOutboxStore::serverChangeTags(const std::vector<SyncEntityReference>& entities)
{
    std::vector<std::optional<std::string>> tags(entities.size());
    if (entities.empty()) {
        return tags;
    }
    const auto lock = m_db.exclusiveAccess();
    SQLiteInList wanted;
    for (const auto& entity : entities) {
        wanted.addRow(std::string(toString(entity.type)), entity.id);
    }
    auto statement = m_db.prepare("SELECT wanted.key, metadata.server_change_tag FROM json_each(?) AS wanted\n"
                                  "JOIN sync_entity_metadata AS metadata ON metadata.entity_type = wanted.value ->> 0 "
                                  "AND metadata.entity_id = wanted.value ->> 1;");
    statement.bind(wanted.json(), 1);
    while (statement.step()) {
        const auto position = static_cast<std::size_t>(statement.int64(0));
        if (position < tags.size()) {
            tags[position] = statement.text(1);
        }
    }
    return tags;
}

namespace {

// The entities' values, each entity once with its last value, as [type, id, value] rows.
template <typename Entry, typename ValueOf>
SQLiteInList lastValueRows(const std::vector<Entry>& entries, const ValueOf& valueOf)
{
    std::map<std::pair<std::string, std::string>, std::size_t> last;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        last[{std::string(toString(entries[index].entity.type)), entries[index].entity.id}] = index;
    }
    SQLiteInList rows;
    for (const auto& [entity, index] : last) {
        rows.addRow(entity.first, entity.second, valueOf(entries[index]));
    }
    return rows;
}

} // namespace

std::set<std::string> SyncOutboxStore::setServerChangeTags(const std::vector<SyncServerChangeTag>& tags)
{
    if (tags.empty()) {
        return {};
    }
    auto stored =
        m_db.query("UPDATE sync_entity_metadata SET server_change_tag = tag.value ->> 2 FROM json_each(?) AS tag\n"
                   "WHERE entity_type = tag.value ->> 0 AND entity_id = tag.value ->> 1 RETURNING entity_id;",
                   bindValues(lastValueRows(tags, [](const SyncServerChangeTag& tag) { return tag.tag; })),
                   [](SQLiteStatement& row) { return row.string(0); });
    return {std::make_move_iterator(stored.begin()), std::make_move_iterator(stored.end())};
}

void SyncOutboxStore::markEntitiesSynced(const std::vector<SyncedEntityVersion>& entities)
{
    if (entities.empty()) {
        return;
    }
    m_db.run("UPDATE sync_entity_metadata SET last_synced_version = synced.value ->> 2 FROM json_each(?) AS synced\n"
             "WHERE entity_type = synced.value ->> 0 AND entity_id = synced.value ->> 1;",
             bindValues(lastValueRows(entities, [](const SyncedEntityVersion& synced) { return synced.version; })));
}

namespace {

std::optional<PersonalSyncRecord> storedBase(SQLiteDatabase& database, std::string_view column, SyncEntityType type,
                                             std::string_view id)
{
    // `column` is one of this file's own column names, never outside text.
    const auto text =
        database
            .queryOne(
                "SELECT " + std::string(column) + " FROM sync_entity_metadata WHERE entity_type = ? AND entity_id = ?;",
                [&](SQLiteStatement& s) { bindAll(s, toString(type), id); },
                [](SQLiteStatement& row) { return row.text(0); })
            .value_or(std::nullopt);
    if (!text) {
        return std::nullopt;
    }
    auto base = SyncJSON::decodeRecord(*text);
    if (!base || base->recordType != type || base->recordName != id || base->deleted) {
        return std::nullopt;
    }
    return base;
}

} // namespace

std::optional<PersonalSyncRecord> SyncOutboxStore::syncedBase(SyncEntityType type, std::string_view id)
{
    return storedBase(m_db, "synced_base_json", type, id);
}

std::optional<PersonalSyncRecord> SyncOutboxStore::earlierSyncedBase(SyncEntityType type, std::string_view id)
{
    return storedBase(m_db, "earlier_synced_base_json", type, id);
}

void SyncOutboxStore::setSyncedBases(const std::vector<std::reference_wrapper<const PersonalSyncRecord>>& records)
{
    // Of an entity named twice the later record holds.
    std::map<std::pair<SyncEntityType, std::string_view>, const PersonalSyncRecord*> last;
    for (const PersonalSyncRecord& record : records) {
        if (!record.deleted) {
            last[{record.recordType, record.recordName}] = &record;
        }
    }
    if (last.empty()) {
        return;
    }
    // [type, id, record] rows, each record written as its own JSON object rather than as a quoted text of it.
    std::string rows = "[";
    for (const auto& [entity, record] : last) {
        if (rows.size() > 1) {
            rows += ',';
        }
        rows += '[';
        rows += nlohmann::json(std::string(toString(entity.first))).dump();
        rows += ',';
        rows += nlohmann::json(record->recordName).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        rows += ',';
        SyncJSON::appendEncoded(rows, *record);
        rows += ']';
    }
    rows += ']';
    m_db.run("UPDATE sync_entity_metadata SET synced_base_json = base.value ->> 2, earlier_synced_base_json = NULL "
             "FROM json_each(?) AS base\n"
             "WHERE entity_type = base.value ->> 0 AND entity_id = base.value ->> 1;",
             bindValues(rows));
}

void SyncOutboxStore::bumpLocalCollectionRevision(std::int64_t by)
{
    const auto lock = m_db.exclusiveAccess();
    const auto revision =
        SyncRecordValues::integerText(SyncRecordValues::metadataValue(m_db, "local_collection_revision")).value_or(0);
    SyncRecordValues::setMetadataValue(m_db, "local_collection_revision", std::to_string(revision + by));
}

} // namespace tessavane
