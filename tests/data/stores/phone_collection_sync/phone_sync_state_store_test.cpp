/*
 * Checks the sync state kept in the local database: the saved summary of the last sync, the
 * collection revision and the manifest that describes the collection to a peer. The summary and
 * the revision are text values in database_metadata, so the tests write odd text there and check
 * what is read back. The manifest is computed from the tables, so its test empties them first and
 * then adds rows whose effect on each count is known.
 */
#include "data/stores/sync_outbox/sync_record_values.h"
#include "data/stores/sync_outbox/sync_store_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

class PhoneSyncStateStoreTest : public testing::SyncStoreFixture {
protected:
    // Writes the raw text past the store's own save methods, which is how a test can plant a value
    // that those methods would not produce.
    void setMetadata(const std::string& key, const std::string& value)
    {
        SyncRecordValues::setMetadataValue(db(), key, value);
    }
};

TEST_F(PhoneSyncStateStoreTest, TheSummaryLoadsIdleUntilSavedAndWhenUnreadable)
{
    EXPECT_EQ(phone().loadLocalCollectionSyncState(), LocalCollectionSyncPersistentState::idle());
    LocalCollectionSyncPersistentState state;
    state.pairedDeviceName = "Ash's phone";
    state.lastSuccessfulSync = *ISO8601::date("2026-02-03T04:05:06.789Z");
    state.currentSyncState = LocalCollectionSyncRuntimeState::completed;
    state.lastDownloadedCount = 40;
    phone().saveLocalCollectionSyncState(state);
    EXPECT_EQ(phone().loadLocalCollectionSyncState(), state);
    const auto stored = text("SELECT value FROM database_metadata WHERE key = 'local_collection_sync_state';");
    ASSERT_TRUE(stored);
    // No paired device id was set, and the key is absent from the text instead of being written as
    // null.
    EXPECT_EQ(stored->find("pairedDeviceID"), std::string::npos);
    EXPECT_LT(stored->find("\"currentSyncState\""), stored->find("\"lastDownloadedCount\""));

    // The text is valid JSON but names an unknown state. Loading falls back to the idle summary as
    // a whole and does not throw.
    setMetadata("local_collection_sync_state", R"({"currentSyncState":"dozing"})");
    EXPECT_EQ(phone().loadLocalCollectionSyncState(), LocalCollectionSyncPersistentState::idle());
}

TEST_F(PhoneSyncStateStoreTest, TheRevisionReadsOnlyDecimalTextAndBumpsFromIt)
{
    EXPECT_EQ(phone().localCollectionRevision(), 0);
    outbox().bumpLocalCollectionRevision();
    EXPECT_EQ(phone().localCollectionRevision(), 1);
    // A leading sign is accepted, but a trailing space or letter makes the whole text read as 0,
    // not as the digits before it. The last value exceeds the 64-bit range and also reads as 0.
    const std::pair<const char*, std::int64_t> cases[] = {
        {"+41", 41}, {"-3", -3}, {"41 ", 0}, {"4a", 0}, {"", 0}, {"99999999999999999999", 0},
    };
    for (const auto& [stored, revision] : cases) {
        setMetadata("local_collection_revision", stored);
        EXPECT_EQ(phone().localCollectionRevision(), revision) << stored;
        // The bump starts from the revision as read, so "-3" becomes -2 and "4a" becomes 1;
        // unreadable text is thereby replaced by a usable number.
        outbox().bumpLocalCollectionRevision();
        EXPECT_EQ(phone().localCollectionRevision(), revision + 1) << stored;
    }
}

TEST_F(PhoneSyncStateStoreTest, TheManifestDescribesTheCollectionAndItsPhotoFiles)
{
    // User artwork goes as well as photos, because both count as personal images and would upset
    // the zero expected below.
    db().execute("DELETE FROM collection_items; DELETE FROM wishlist_items; DELETE FROM card_images "
                 "WHERE kind = 'collectionPhoto' OR provider = 'user';");
    const auto empty = phone().localCollectionManifest("Desk", std::nullopt);
    EXPECT_EQ(empty.collectionRevision, 0);
    EXPECT_EQ(empty.entities.collectionItems, 0);
    EXPECT_EQ(empty.entities.personalImages, 0);
    EXPECT_TRUE(empty.personalImageHashes.empty());
    EXPECT_EQ(empty.schemaVersion, 8);
    EXPECT_EQ(empty.protocolVersion, 1);
    EXPECT_FALSE(empty.deviceID.empty());
    EXPECT_EQ(empty.deviceID, outbox().ensureInstallationIdentity());

    const char* insert = "INSERT INTO card_images (id, card_id, kind, provider, local_relative_path, checksum_sha256, "
                         "created_at, updated_at) VALUES (?, NULL, ?, ?, ?, ?, 'x', 'x');";
    const auto image = [&](std::string id, std::string kind, std::string provider, std::optional<std::string> path,
                           std::optional<std::string> checksum) {
        db().run(insert, bindValues(id, kind, provider, path, checksum));
    };
    // Inserted out of order and with one checksum twice, to show that the manifest sorts its
    // hashes and keeps duplicates.
    image("img-b", "collectionPhoto", "local", "Images/Collection/b/front.jpg", std::string(64, 'b'));
    image("img-a", "collectionPhoto", "local", "Images/Collection/a/front.jpg", std::string(64, 'a'));
    image("img-a2", "collectionPhoto", "local", "Images/Collection/a2/front.jpg", std::string(64, 'a'));
    // Has a checksum but no path: it counts as a personal image but gives no hash.
    image("img-nofile", "collectionPhoto", "local", std::nullopt, std::string(64, 'f'));
    image("art-user", "cardLarge", "user", "Images/Cards/card.user.binder-1/large.jpg", std::string(64, 'u'));
    image("art-official", "cardLarge", "tcgdex", "Images/Cards/x/large.jpg", std::string(64, 'o'));
    db().run("INSERT INTO sync_entity_metadata (entity_type, entity_id, sync_version, deleted_at, updated_at) "
             "VALUES ('location', 'loc-gone', 2, '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z');");

    const auto manifest = phone().localCollectionManifest("Desk", std::string("tok"));
    EXPECT_EQ(manifest.personalImageHashes, (std::vector<std::string>{std::string(64, 'a'), std::string(64, 'a'),
                                                                      std::string(64, 'b'), std::string(64, 'u')}));
    // Five are counted: the three photos with a path, img-nofile and the user's artwork. The
    // tcgdex artwork is not personal and appears in neither the count nor the hashes.
    EXPECT_EQ(manifest.entities.personalImages, 5);
    EXPECT_EQ(manifest.entities.tombstones, 1);
    // The two built-in locations are never sent, so they are not counted; a card no longer a favourite is the
    // tombstone of its flag, as the batch carries it.
    EXPECT_EQ(manifest.entities.locations, db().scalarInt("SELECT COUNT(*) FROM collection_locations;") - 2);
    // Turning the flag off adds no bookkeeping row, yet the count goes from 1 to 2: loc-gone plus
    // this flag.
    db().execute("INSERT OR REPLACE INTO collection_card_flags (card_id, is_favorite, updated_at) VALUES "
                 "('card.tcgdex.base1-4', 0, '2026-01-02T00:00:00.000Z');");
    EXPECT_EQ(phone().localCollectionManifest("Desk", std::nullopt).entities.tombstones, 2);
    EXPECT_EQ(manifest.entities.userCards, testing::CatalogFixture::userCardCount);
    EXPECT_EQ(manifest.lastSyncToken, "tok");
    const auto images = phone().localCollectionPersonalImages();
    // One fewer than the count above, since img-nofile has no file to send.
    ASSERT_EQ(images.size(), 4u);
    const auto art = std::find_if(images.begin(), images.end(), [](const auto& i) { return i.entityID == "art-user"; });
    ASSERT_NE(art, images.end());
    // Artwork of a user card is listed under the card's kind, although the manifest counts it with
    // the personal images.
    EXPECT_EQ(art->entityType, "userCreatedCard");
    EXPECT_EQ(art->byteCount, 0);
}

} // namespace
} // namespace tessavane
