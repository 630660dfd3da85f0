/*
 * Reads and writes rows of card_images, where a row describes one picture: where it comes from
 * and, once downloaded, which local file holds it. Reads turn a row into a record by column name
 * and fill gaps with defaults. Writes stamp the current time themselves and differ in what an
 * absent value does: some columns keep what is stored, others are overwritten. Rows and files are
 * handled apart: nothing here touches the disk, so a caller drops or clears a row first and then
 * asks which files no row names any more.
 */
#include "data/database/sqlite_row_reader.h"
#include "data/database/statement_values.h"
#include "data/stores/artwork/artwork_store.h"
#include "foundation/time/iso8601.h"

#include <algorithm>
#include <chrono>

namespace tessavane {
namespace {

// created_at is bound on insert but missing from the update list, so the first creation time
// survives. perceptual_hash is in neither list, so an upsert leaves a stored hash alone. For
// example, a row with width 600 that is upserted without a width keeps 600.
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

// An absent size must stay absent and not become 0, because COALESCE would take 0 as a new value
// and overwrite the stored size.
std::optional<std::int64_t> optionalInteger(std::optional<int> value)
{
    if (!value) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(*value);
}

// A row whose date cannot be read gets the time of the read, so two reads of it can give different
// times.
Timestamp dateOrNow(const SQLiteRowReader& row, std::string_view column)
{
    return row.date(column).value_or(std::chrono::system_clock::now());
}

std::optional<int> optionalInt(const SQLiteRowReader& row, std::string_view column)
{
    const auto value = row.optionalInt64(column);
    if (!value) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

} // namespace

CardImageRecord ArtworkStore::cardImageRecord(const SQLiteRowReader& row)
{
    CardImageRecord record;
    record.id = ImageID(row.string("id"));
    record.cardID = row.optionalID<CardID>("card_id");
    record.setID = row.optionalID<SetID>("set_id");
    // A kind text that no longer maps to an ImageKind is read as a large card picture, so the row
    // still loads.
    record.kind = imageKindFromString(row.string("kind")).value_or(ImageKind::cardLarge);
    record.provider = row.text("provider");
    record.remoteURL = row.url("remote_url");
    record.localRelativePath = row.text("local_relative_path");
    record.checksumSHA256 = row.text("checksum_sha256");
    record.width = optionalInt(row, "width");
    record.height = optionalInt(row, "height");
    record.mimeType = row.text("mime_type");
    record.perceptualHash = row.text("perceptual_hash");
    record.createdAt = dateOrNow(row, "created_at");
    record.updatedAt = dateOrNow(row, "updated_at");
    return record;
}

std::optional<CardImageRecord> ArtworkStore::imageRecord(const ImageID& id)
{
    return m_db.queryOne(std::string("SELECT ").append(cardImageColumns).append(" FROM card_images WHERE id = ?;"),
                         bindValues(id), byColumnName(cardImageRecord));
}

void ArtworkStore::upsertImage(const CardImageRecord& record)
{
    const auto now = ISO8601::nowString();
    m_db.run(cardImageUpsertSQL, [&](SQLiteStatement& statement) {
        // The record's own timestamps and perceptual hash are not written. "local" becomes the
        // provider only of a new row, since a conflict leaves the provider as it was.
        bindAll(statement, record.id, record.cardID, record.setID, toString(record.kind),
                record.provider.value_or("local"), record.remoteURL, record.localRelativePath, record.checksumSHA256,
                optionalInteger(record.width), optionalInteger(record.height), record.mimeType, now, now);
    });
}

void ArtworkStore::deleteImageRecord(const ImageID& id)
{
    m_db.run("DELETE FROM card_images WHERE id = ?;", bindValues(id));
}

void ArtworkStore::markImageLocal(std::string_view path, const std::optional<std::string>& checksum,
                                  std::optional<std::pair<std::int64_t, std::int64_t>> dimensions, const ImageID& id)
{
    m_db.run("UPDATE card_images SET local_relative_path = ?, checksum_sha256 = COALESCE(?, checksum_sha256), width = "
             "COALESCE(?, width), height = COALESCE(?, height), updated_at = ? WHERE id = ?;",
             [&](SQLiteStatement& statement) {
                 // Both stay empty without dimensions, so width and height are replaced together
                 // or kept together.
                 std::optional<std::int64_t> width;
                 std::optional<std::int64_t> height;
                 if (dimensions) {
                     width = dimensions->first;
                     height = dimensions->second;
                 }
                 bindAll(statement, path, checksum, width, height, ISO8601::nowString(), id);
             });
}

void ArtworkStore::clearImageLocalPath(const ImageID& id)
{
    // Only the path is cleared; checksum, size and MIME type stay with the row.
    m_db.run("UPDATE card_images SET local_relative_path = NULL, updated_at = ? WHERE id = ?;",
             [&](SQLiteStatement& statement) { bindAll(statement, ISO8601::nowString(), id); });
}

std::vector<std::string> ArtworkStore::unnamedLocalFiles(const std::vector<std::string>& paths)
{
    std::vector<std::string> unnamed;
    for (const auto& path : paths) {
        // Paths are compared as exact text. With {a, a, b} and a row naming b, the result is {a}:
        // the second a is already listed, and b is counted once in the table. A row still naming a
        // path keeps it out, even if it is the row the caller is about to delete.
        if (std::find(unnamed.begin(), unnamed.end(), path) == unnamed.end() &&
            m_db.scalarInt("SELECT COUNT(*) FROM card_images WHERE local_relative_path = ?;", bindValues(path)) == 0) {
            unnamed.push_back(path);
        }
    }
    return unnamed;
}

} // namespace tessavane
