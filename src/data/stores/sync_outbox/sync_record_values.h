#pragma once

#include "data/database/sqlite_database.h"
#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/cloud_sync/personal_sync_record.h"
#include "models/cloud_sync/sync_entity_metadata.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Reading and writing the values of sync records and their entities' sync metadata, shared by the sync stores and
// the appliers.
namespace tessavane::SyncRecordValues {

// Columns sync_version, deleted_at, last_synced_version, field_modified_json, updated_at of sync_entity_metadata,
// from `first` on.
SyncEntityMetadata entityMetadata(SQLiteStatement& row, int first);
// The same after the row's entity_id at `first` from a LEFT JOIN: none when the entity has no metadata.
std::optional<SyncEntityMetadata> joinedEntityMetadata(SQLiteStatement& row, int first);
// The LEFT JOIN of the entities' metadata `m` those columns are read from: entity_id, then the columns above.
inline constexpr const char* joinedMetadataColumns =
    "m.entity_id, m.sync_version, m.deleted_at, m.last_synced_version, m.field_modified_json, m.updated_at";

std::optional<std::string> metadataValue(SQLiteDatabase& database, std::string_view key);
void setMetadataValue(SQLiteDatabase& database, std::string_view key, std::string_view value);

Timestamp now();
std::string flagText(bool value);
// The metadata's version plus one; 1 for an entity without metadata.
std::int64_t nextVersion(const std::optional<SyncEntityMetadata>& metadata);
// The value of a field, or none.
std::optional<std::string> field(const SyncFieldMap& fields, const std::string& key);
// A decimal integer that fits 64 bits, with an optional sign; anything else gives none.
std::optional<std::int64_t> integerText(const std::optional<std::string>& text);

void putIfPresent(SyncFieldMap& fields, const char* key, const std::optional<std::string>& value);
void putIfPresent(SyncFieldMap& fields, const char* key, const std::optional<Decimal>& value);
void putIfPresent(SyncFieldMap& fields, const char* key, const std::optional<std::int64_t>& value);
template <typename Tag> void putIfPresent(SyncFieldMap& fields, const char* key, const std::optional<TypedID<Tag>>& id)
{
    if (id) {
        fields[key] = id->rawValue();
    }
}

} // namespace tessavane::SyncRecordValues
