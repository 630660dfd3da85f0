#include "data/stores/artwork/artwork_store.h"
#include "foundation/time/iso8601.h"

#include <chrono>

namespace tessavane {
namespace {

constexpr std::string_view cardImageUpsertSQL = R"(INSERT INTO card_images (
    id, card_id, set_id, kind, provider, remote_url, local_relative_path, checksum_sha256,
    width, height, mime_type, created_at, updated_at
) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)
ON CONFLICT(id) DO UPDATE SET
    remote_url = excluded.remote_url,
    local_relative_path = COALESCE(excluded.local_relative_path, card_images.local_relative_path),
    checksum_sha256 = COALESCE(excluded.checksum_sha256, card_images.checksum_sha256),
    width = COALESCE(excluded.width, card_images.width),
    height = COALESCE(excluded.height, card_images.height),
    mime_type = COALESCE(excluded.mime_type, card_images.mime_type),
    updated_at = excluded.updated_at;)";

template <typename Tag> std::optional<std::string> optionalText(const std::optional<TypedID<Tag>>& id)
{
    if (!id) {
        return std::nullopt;
    }
    return id->rawValue();
}

std::optional<std::int64_t> optionalInteger(std::optional<int> value)
{
    if (!value) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(*value);
}

Timestamp dateOrNow(const SQLiteStatement& row, int column)
{
    return row.date(column).value_or(std::chrono::system_clock::now());
}

std::optional<int> optionalInt(const SQLiteStatement& row, int column)
{
    const auto value = row.optionalInt64(column);
    if (!value) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

} // namespace

CardImageRecord ArtworkStore::cardImageRecord(const SQLiteStatement& row)
{
    CardImageRecord record;
    record.id = ImageID(row.string(0));
    if (const auto cardID = row.text(1)) {
        record.cardID = CardID(*cardID);
    }
    if (const auto setID = row.text(2)) {
        record.setID = SetID(*setID);
    }
    record.kind = imageKindFromString(row.string(3)).value_or(ImageKind::cardLarge);
    record.provider = row.text(4);
    record.remoteURL = row.url(5);
    record.localRelativePath = row.text(6);
    record.checksumSHA256 = row.text(7);
    record.width = optionalInt(row, 8);
    record.height = optionalInt(row, 9);
    record.mimeType = row.text(10);
    record.perceptualHash = row.text(11);
    record.createdAt = dateOrNow(row, 12);
    record.updatedAt = dateOrNow(row, 13);
    return record;
}

std::optional<CardImageRecord> ArtworkStore::imageRecord(const ImageID& id)
{
    return m_db.queryOne(
        std::string("SELECT ").append(cardImageColumns).append(" FROM card_images WHERE id = ?;"),
        [&](SQLiteStatement& statement) { statement.bind(std::string_view(id.rawValue()), 1); },
        [](SQLiteStatement& row) { return cardImageRecord(row); });
}

void ArtworkStore::upsertImage(const CardImageRecord& record)
{
    const auto now = ISO8601::nowString();
    m_db.run(cardImageUpsertSQL, [&](SQLiteStatement& statement) {
        statement.bind(record.id.rawValue(), 1);
        statement.bind(optionalText(record.cardID), 2);
        statement.bind(optionalText(record.setID), 3);
        statement.bind(toString(record.kind), 4);
        statement.bind(record.provider.value_or("local"), 5);
        statement.bind(record.remoteURL, 6);
        statement.bind(record.localRelativePath, 7);
        statement.bind(record.checksumSHA256, 8);
        statement.bind(optionalInteger(record.width), 9);
        statement.bind(optionalInteger(record.height), 10);
        statement.bind(record.mimeType, 11);
        statement.bind(now, 12);
        statement.bind(now, 13);
    });
}

void ArtworkStore::markImageLocal(std::string_view path, const std::optional<std::string>& checksum,
                                  std::optional<std::pair<std::int64_t, std::int64_t>> dimensions, const ImageID& id)
{
    m_db.run("UPDATE card_images SET local_relative_path = ?, checksum_sha256 = COALESCE(?, checksum_sha256), width = "
             "COALESCE(?, width), height = COALESCE(?, height), updated_at = ? WHERE id = ?;",
             [&](SQLiteStatement& statement) {
                 statement.bind(path, 1);
                 statement.bind(checksum, 2);
                 if (dimensions) {
                     statement.bind(dimensions->first, 3);
                     statement.bind(dimensions->second, 4);
                 } else {
                     statement.bindNull(3);
                     statement.bindNull(4);
                 }
                 statement.bind(std::string_view(ISO8601::nowString()), 5);
                 statement.bind(std::string_view(id.rawValue()), 6);
             });
}

} // namespace tessavane
