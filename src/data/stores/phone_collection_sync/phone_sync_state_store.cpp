/*
 * Keeps the phone sync's durable state and reads the collection's revision from database metadata,
 * and describes this side's collection as counts and image checksums. The manifest is where these
 * meet: it gathers the identity, revision, counts and checksums under one hold of the connection.
 * Apart from saving the state and ensuring the identity, the methods here only read.
 */
#include "data/stores/phone_collection_sync/phone_sync_state_store.h"

#include "data/database/statement_values.h"
#include "data/stores/sync_outbox/sync_record_values.h"

#include <algorithm>

namespace tessavane {

namespace {

// Both names address stored values: under a changed name an existing state would load as idle and
// the revision as 0.
constexpr std::string_view syncStateKey = "local_collection_sync_state";
constexpr std::string_view revisionKey = "local_collection_revision";

} // namespace

LocalCollectionSyncPersistentState PhoneSyncStateStore::loadLocalCollectionSyncState()
{
    const auto stored = SyncRecordValues::metadataValue(m_db, syncStateKey);
    if (!stored) {
        return LocalCollectionSyncPersistentState::idle();
    }
    return decodeLocalCollectionSyncState(*stored).value_or(LocalCollectionSyncPersistentState::idle());
}

void PhoneSyncStateStore::saveLocalCollectionSyncState(const LocalCollectionSyncPersistentState& state)
{
    SyncRecordValues::setMetadataValue(m_db, syncStateKey, encodeLocalCollectionSyncState(state));
}

std::int64_t PhoneSyncStateStore::localCollectionRevision()
{
    return SyncRecordValues::integerText(SyncRecordValues::metadataValue(m_db, revisionKey)).value_or(0);
}

// Tombstones add up two tables. Flag rows are left out of the metadata count because
// collection_card_flags supplies them: with three deleted entities in the metadata, one of them a
// flag, and one flag row no longer a favourite, the sum is 2 + 1 = 3.
LocalCollectionEntityCounts PhoneSyncStateStore::localCollectionEntityCounts()
{
    // One hold for all the counts, so that they describe the same moment. The manifest calls this
    // while holding the connection itself, so the lock must allow being taken again by its holder.
    const auto lock = m_db.exclusiveAccess();
    const auto user = bindValues(std::string("user"));
    LocalCollectionEntityCounts counts;
    counts.collectionItems = m_db.scalarInt("SELECT COUNT(*) FROM collection_items;");
    // The two built-in locations every installation has are never sent, so they are not counted.
    counts.locations =
        m_db.scalarInt("SELECT COUNT(*) FROM collection_locations WHERE id NOT IN ('loc-main', 'loc-unknown');");
    counts.wishlistItems = m_db.scalarInt("SELECT COUNT(*) FROM wishlist_items;");
    counts.setGoals = m_db.scalarInt("SELECT COUNT(*) FROM set_goals;");
    counts.userCards = m_db.scalarInt("SELECT COUNT(*) FROM cards WHERE primary_provider = ?;", user);
    // Counts rows whether or not they have a file and a checksum, which
    // localCollectionPersonalImages requires. With three photos, one of them lacking a checksum,
    // this gives 3 while the manifest lists two hashes.
    counts.personalImages = m_db.scalarInt("SELECT COUNT(*) FROM card_images\nWHERE kind = 'collectionPhoto'\n"
                                           "   OR (provider = ? AND kind IN ('cardLarge', 'cardSmall'));",
                                           user);
    counts.cardFlags = m_db.scalarInt("SELECT COUNT(*) FROM collection_card_flags WHERE is_favorite = 1;");
    // As the batch carries them: a card no longer a favourite is the tombstone of its flag.
    counts.tombstones = m_db.scalarInt(
        "SELECT (SELECT COUNT(*) FROM sync_entity_metadata WHERE deleted_at IS NOT NULL AND entity_type != 'cardFlag')"
        " + (SELECT COUNT(*) FROM collection_card_flags WHERE is_favorite = 0);");
    return counts;
}

std::vector<LocalCollectionImageDescriptor> PhoneSyncStateStore::localCollectionPersonalImages()
{
    auto images = m_db.query(
        "SELECT checksum_sha256, local_relative_path, kind, id, COALESCE(card_id, '')\nFROM card_images\n"
        "WHERE local_relative_path IS NOT NULL\n  AND checksum_sha256 IS NOT NULL\n  AND (\n"
        "        kind = 'collectionPhoto'\n        OR (provider = ? AND kind IN ('cardLarge', 'cardSmall'))\n"
        "      );",
        bindValues(std::string("user")), [](SQLiteStatement& row) {
            // The query lets only two groups through, so any kind but collectionPhoto is artwork
            // of a user's card.
            const auto kind = row.text(2);
            return LocalCollectionImageDescriptor{
                .checksum = row.text(0).value_or(""),
                .relativePath = row.text(1).value_or(""),
                .byteCount = 0,
                .entityType = kind == "collectionPhoto" ? "personalImage" : "userCreatedCard",
                .entityID = row.text(3).value_or(""),
                .kind = kind.value_or(""),
            };
        });
    // The query rules out NULL but not empty text; this drops rows whose checksum or path is
    // empty, so no empty hash reaches the manifest.
    std::erase_if(images, [](const LocalCollectionImageDescriptor& image) {
        return image.checksum.empty() || image.relativePath.empty();
    });
    return images;
}

LocalCollectionManifest PhoneSyncStateStore::localCollectionManifest(std::string_view deviceName,
                                                                     const std::optional<std::string>& lastSyncToken)
{
    const auto lock = m_db.exclusiveAccess();
    const auto images = localCollectionPersonalImages();
    LocalCollectionManifest manifest;
    // May write the identity when it is first asked for, so building a manifest needs a connection
    // that can write.
    manifest.deviceID = m_outbox.ensureInstallationIdentity();
    manifest.deviceName = std::string(deviceName);
    manifest.lastSyncToken = lastSyncToken;
    manifest.collectionRevision = localCollectionRevision();
    manifest.entities = localCollectionEntityCounts();
    manifest.personalImageHashes.reserve(images.size());
    for (const auto& image : images) {
        manifest.personalImageHashes.push_back(image.checksum);
    }
    // The image query sets no order, so sorting makes the list depend on the checksums alone.
    // Duplicates stay: two photos with the same checksum give two equal entries.
    std::sort(manifest.personalImageHashes.begin(), manifest.personalImageHashes.end());
    return manifest;
}

} // namespace tessavane
