/*
 * Applies a synced personal photo record to the local database, either as a deletion or as an
 * insert or update of its picture row. A deletion unlinks the photo from collection items, removes
 * the row and stores the tombstone. Otherwise an unchanged record is acknowledged and dropped, and
 * a changed one is written, linked to its item and then reported to the outbox as synced. The
 * record name serves as the picture's id throughout.
 */
#include "data/stores/artwork/personal_image_sync_applier.h"

#include "data/database/statement_values.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/sync_outbox/sync_record_values.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tessavane {

namespace {

bool isImageKind(const std::string& kind)
{
    static constexpr std::array<std::string_view, 10> kinds{
        "cardSmall",    "cardLarge",      "setLogo",         "setSymbol", "seriesLogo",
        "scanOriginal", "scanNormalized", "scanRecognition", "species",   "collectionPhoto",
    };
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

} // namespace

// Fields may be missing, so each has a fallback or stays NULL. The order matters: links go before
// the row on deletion, and the row goes before the link on insertion.
void PersonalImageSyncApplier::applyPersonalImageMetadata(const PersonalSyncRecord& record)
{
    const auto& fields = record.fields;
    const auto itemID = SyncRecordValues::field(fields, "itemID");
    if (record.deleted) {
        if (itemID) {
            // The second condition keeps the item's link if it already points to a different
            // photo.
            m_db.run("UPDATE collection_items SET user_photo_image_id = NULL WHERE id = ? AND user_photo_image_id = ?;",
                     bindValues(*itemID, record.recordName));
        }
        // A bare tombstone names no copy; whichever copy still shows the photo loses it, or the row could never go.
        m_db.run("UPDATE collection_items SET user_photo_image_id = NULL WHERE user_photo_image_id = ?;",
                 bindValues(record.recordName));
        m_db.run("DELETE FROM card_images WHERE id = ?;", bindValues(record.recordName));
        m_collectionSync.persistIncomingTombstone(record);
        return;
    }
    if (m_collectionSync.acknowledgeUnchanged(record)) {
        return;
    }
    auto cardID = SyncRecordValues::field(fields, "cardID");
    // A record that names only its item takes the card from the local copy; if that item is not
    // found either, card_id is stored as NULL.
    if (!cardID && itemID) {
        if (const auto item = CollectionStore(m_db).collectionItem(CollectionItemID(*itemID))) {
            cardID = item->cardID.rawValue();
        }
    }
    const auto kindField = SyncRecordValues::field(fields, "kind");
    // A missing or unlisted kind becomes "collectionPhoto", so no unknown kind reaches the table
    // from here.
    const std::string kind = kindField && isImageKind(*kindField) ? *kindField : "collectionPhoto";
    const std::string provider = SyncRecordValues::field(fields, "provider").value_or("local");
    const auto path =
        record.asset ? std::optional(record.asset->relativePath) : SyncRecordValues::field(fields, "relativePath");
    // Path and checksum both come from the asset when there is one, so they describe the same
    // file.
    const auto checksum = record.asset ? std::optional(record.asset->checksum) : record.checksum;
    const std::string mimeType = SyncRecordValues::field(fields, "mimeType").value_or("image/jpeg");
    const auto now = ISO8601::nowString();
    // For an existing id, COALESCE keeps the stored path, checksum and size where the incoming
    // value is NULL, so a record without a file does not lose the local one. Card, kind, provider
    // and created_at keep their first values.
    m_db.run("INSERT INTO card_images (\n    id, card_id, set_id, kind, provider, remote_url, local_relative_path, "
             "checksum_sha256,\n    width, height, mime_type, created_at, updated_at\n) VALUES (?, ?, ?, ?, ?, ?, ?, "
             "?, ?, ?, ?, ?, ?)\nON CONFLICT(id) DO UPDATE SET\n    remote_url = excluded.remote_url,\n    "
             "local_relative_path = COALESCE(excluded.local_relative_path, card_images.local_relative_path),\n    "
             "checksum_sha256 = COALESCE(excluded.checksum_sha256, card_images.checksum_sha256),\n    width = "
             "COALESCE(excluded.width, card_images.width),\n    height = COALESCE(excluded.height, "
             "card_images.height),\n    mime_type = COALESCE(excluded.mime_type, card_images.mime_type),\n    "
             "updated_at = excluded.updated_at;",
             bindValues(record.recordName, cardID, std::nullopt, kind, provider, std::nullopt, path, checksum,
                        std::nullopt, std::nullopt, mimeType, now, now));
    if (itemID) {
        const auto linked = m_db.query("SELECT user_photo_image_id FROM collection_items WHERE id = ?;",
                                       bindValues(*itemID), [](SQLiteStatement& row) { return row.text(0); });
        // Writes only when the link differs. An item with no photo yet compares as different; an
        // item that does not exist gives an empty result, and the update then matches no row.
        if (linked.empty() || linked.front() != record.recordName) {
            m_db.run("UPDATE collection_items SET user_photo_image_id = ? WHERE id = ?;",
                     bindValues(record.recordName, *itemID));
        }
    }
    m_outbox.upsertEntityMetadata(record, false);
    m_outbox.markEntitySynced(record.recordType, record.recordName, record.syncVersion);
}

} // namespace tessavane
