#include "data/stores/sync_outbox/sync_record_values.h"

#include "data/database/statement_values.h"

#include <charconv>
#include <chrono>

namespace tessavane::SyncRecordValues {

SyncEntityMetadata entityMetadata(SQLiteStatement& row, int first)
{
    return SyncEntityMetadata{
        .version = row.optionalInt64(first).value_or(1),
        .deletedAt = row.text(first + 1),
        .lastSynced = row.optionalInt64(first + 2),
        .fieldModifiedJSON = row.text(first + 3),
        .updatedAt = row.text(first + 4),
    };
}

std::optional<SyncEntityMetadata> joinedEntityMetadata(SQLiteStatement& row, int first)
{
    if (row.isNull(first)) {
        return std::nullopt;
    }
    return entityMetadata(row, first + 1);
}

std::optional<std::string> metadataValue(SQLiteDatabase& database, std::string_view key)
{
    return database
        .queryOne(
            "SELECT value FROM database_metadata WHERE key = ?;", [&](SQLiteStatement& s) { bindAll(s, key); },
            [](SQLiteStatement& row) { return row.text(0); })
        .value_or(std::nullopt);
}

void setMetadataValue(SQLiteDatabase& database, std::string_view key, std::string_view value)
{
    database.run("INSERT OR REPLACE INTO database_metadata (key, value) VALUES (?, ?);",
                 [&](SQLiteStatement& s) { bindAll(s, key, value); });
}

Timestamp now()
{
    return std::chrono::time_point_cast<Timestamp::duration>(std::chrono::system_clock::now());
}

std::string flagText(bool value)
{
    return value ? "1" : "0";
}

std::int64_t nextVersion(const std::optional<SyncEntityMetadata>& metadata)
{
    return metadata ? metadata->version + 1 : 1;
}

std::optional<std::string> field(const SyncFieldMap& fields, const std::string& key)
{
    const auto found = fields.find(key);
    return found == fields.end() ? std::nullopt : std::optional(found->second);
}

std::optional<std::int64_t> integerText(const std::optional<std::string>& text)
{
    if (!text || text->empty()) {
        return std::nullopt;
    }
    std::string_view digits(*text);
    if (digits.front() == '+') {
        digits.remove_prefix(1);
        if (digits.empty() || digits.front() == '-') {
            return std::nullopt;
        }
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

void putIfPresent(SyncFieldMap& fields, const char* key, const std::optional<std::string>& value)
{
    if (value) {
        fields[key] = *value;
    }
}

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

} // namespace tessavane::SyncRecordValues
