/*
 * Checks the batch that one device hands to a peer: personal records, tombstones for deleted
 * entities and a list of images. The tests change the fixture's database directly, export, and
 * search the batch by kind and name. Tombstones are built from sync_entity_metadata together with
 * payloads kept in sync_outbox, while the checksums passed to the export decide which images are
 * listed.
 */
#include "data/stores/sync/sync_store_fixture.h"
#include "domain/models/sync/sync_json.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

class SyncStorePeerExportTest : public testing::SyncStoreFixture {
protected:
    // Writes only the metadata, replacing any row already there, and leaves the entity's own row
    // in place. A test can therefore see that the tombstone is exported instead of the live
    // record. The version is fixed at 3, which the checks on loc-main read back.
    void markDeleted(const std::string& type, const std::string& id)
    {
        db().run("INSERT OR REPLACE INTO sync_entity_metadata (entity_type, entity_id, sync_version, deleted_at, "
                 "updated_at) VALUES (?, ?, 3, '2026-01-05T00:00:00.000Z', '2026-01-05T00:00:00.000Z');",
                 bindValues(type, id));
    }

    // The pointers refer to elements of batch.records, so they are valid only while the batch
    // lives and its vector is unchanged. Callers keep the batch in a local variable and do not
    // pass a temporary.
    static std::vector<const PersonalSyncRecord*> named(const LocalCollectionBatch& batch, SyncEntityType type,
                                                        const std::string& name)
    {
        std::vector<const PersonalSyncRecord*> found;
        for (const auto& record : batch.records) {
            if (record.recordType == type && record.recordName == name) {
                found.push_back(&record);
            }
        }
        return found;
    }
};

TEST_F(SyncStorePeerExportTest, AnEmptyCollectionStillCarriesItsDeviceRevisionAndToken)
{
    // Locations are not cleared, which is why the loop below accepts location records and no other
    // kind.
    db().execute("DELETE FROM collection_items; DELETE FROM wishlist_items; DELETE FROM cards WHERE "
                 "primary_provider = 'user'; DELETE FROM collection_card_flags; DELETE FROM card_images WHERE kind = "
                 "'collectionPhoto';");
    const auto batch = sync().exportLocalCollectionBatch({});
    for (const auto& record : batch.records) {
        EXPECT_EQ(record.recordType, SyncEntityType::location) << record.recordName;
    }
    EXPECT_TRUE(batch.images.empty());
    EXPECT_EQ(batch.protocolVersion, 1);
    EXPECT_EQ(batch.deviceID, sync().ensureInstallationIdentity());
    // rfind with position 0 is a prefix test. For a device id of abc the token has to start with
    // abc|0| and may continue with anything.
    EXPECT_EQ(batch.syncToken.rfind(batch.deviceID + "|0|", 0), 0u);
}

TEST_F(SyncStorePeerExportTest, EveryPersonalKindTravelsWithThisDeviceAsOrigin)
{
    const auto batch = sync().exportLocalCollectionBatch({});
    ASSERT_EQ(named(batch, SyncEntityType::collectionItem, "item-charizard-1").size(), 1u);
    // The vector returned by named() is gone after this statement, but the reference is to the
    // record inside batch and stays valid.
    const auto& item = *named(batch, SyncEntityType::collectionItem, "item-charizard-1").front();
    EXPECT_EQ(item.fields.at("quantity"), "1");
    EXPECT_EQ(item.fields.at("isForTrade"), "1");
    ASSERT_TRUE(item.catalog);
    EXPECT_EQ(item.catalog->cardID, testing::CatalogFixtureKeys::charizard);
    EXPECT_EQ(named(batch, SyncEntityType::userCreatedCard, testing::CatalogFixtureKeys::userPikachu).size(), 1u);
    // The main location is not exported while it is live; the deletion test below shows that it
    // does appear once it has a tombstone.
    EXPECT_FALSE(named(batch, SyncEntityType::location, "loc-main").size());
    std::int64_t wishlist = 0;
    for (const auto& record : batch.records) {
        EXPECT_EQ(record.originDeviceID, batch.deviceID);
        EXPECT_EQ(record.payloadVersion, 1);
        EXPECT_TRUE(record.unknownFields.empty());
        if (record.recordType == SyncEntityType::wishlistItem) {
            ++wishlist;
            EXPECT_EQ(record.fields.size(), 4u);
        }
    }
    EXPECT_EQ(wishlist, count("wishlist_items"));
}

TEST_F(SyncStorePeerExportTest, DeletionsTravelAsTombstonesOnceAndOnlyForKindsThatSync)
{
    // Six deletions, of which three must be exported. quantityEvent and unidentifiedScan are kinds
    // that do not travel, and spaceship shows that an unknown kind is skipped without failing the
    // export.
    markDeleted("location", "loc-main");
    markDeleted("quantityEvent", "q-1");
    markDeleted("unidentifiedScan", "scan-1");
    markDeleted("spaceship", "s-1");
    markDeleted("wishlistItem", "wish-gone");
    markDeleted("userCreatedCard", testing::CatalogFixtureKeys::userPikachu);
    PersonalSyncRecord older = record(SyncEntityType::wishlistItem, "wish-gone", {{"priority", "low"}});
    PersonalSyncRecord newer = record(SyncEntityType::wishlistItem, "wish-gone", {{"priority", "high"}});
    newer.catalog = PortableCatalogIdentity{.cardName = "Mr. Mime"};
    const char* queue =
        "INSERT INTO sync_outbox (id, entity_type, entity_id, operation, local_version, payload_json, "
        "payload_hash, created_at, status) VALUES (?, 'wishlistItem', 'wish-gone', 'delete', 1, ?, 'h', "
        "?, 'acknowledged');";
    // The newer payload is inserted first and has the lower id, so neither insertion order nor id
    // order would select it; created_at has to. Both rows are already acknowledged, and their
    // payloads must still serve the export.
    db().run(queue, bindValues(std::string("o-1"), SyncJSON::encode(newer), std::string("2026-01-04T00:00:00.000Z")));
    db().run(queue, bindValues(std::string("o-2"), SyncJSON::encode(older), std::string("2026-01-03T00:00:00.000Z")));

    const auto batch = sync().exportLocalCollectionBatch({});
    const auto main = named(batch, SyncEntityType::location, "loc-main");
    ASSERT_EQ(main.size(), 1u);
    EXPECT_TRUE(main.front()->deleted);
    // Version and time come from the metadata row written by markDeleted, as no outbox payload was
    // queued for this location.
    EXPECT_EQ(main.front()->syncVersion, 3);
    EXPECT_EQ(main.front()->updatedAt, "2026-01-05T00:00:00.000Z");
    const auto card = named(batch, SyncEntityType::userCreatedCard, testing::CatalogFixtureKeys::userPikachu);
    // This card is exported as a live record in the test above, so a single deleted record here
    // means that the tombstone took its place and was not added beside it.
    ASSERT_EQ(card.size(), 1u);
    EXPECT_TRUE(card.front()->deleted);
    const auto wish = named(batch, SyncEntityType::wishlistItem, "wish-gone");
    ASSERT_EQ(wish.size(), 1u);
    // Metadata holds no fields or catalog identity, so these can only come from the outbox
    // payload. Priority high shows that the payload of 4 January was used and not the one of 3
    // January.
    EXPECT_EQ(wish.front()->fields, newer.fields);
    EXPECT_EQ(wish.front()->catalog, newer.catalog);
    for (const auto& record : batch.records) {
        EXPECT_NE(record.recordName, "q-1");
        EXPECT_NE(record.recordName, "scan-1");
        EXPECT_NE(record.recordName, "s-1");
    }
}

TEST_F(SyncStorePeerExportTest, ImagesThePeerHoldsStayOutOfTheListButKeepTheirRecords)
{
    db().run("INSERT INTO card_images (id, card_id, kind, provider, local_relative_path, checksum_sha256, "
             "created_at, updated_at) VALUES ('img-1', NULL, 'collectionPhoto', 'local', "
             "'Images/Collection/item-pikachu-1/front.jpg', ?, 'x', '2026-01-01T00:00:00.000Z');",
             bindValues(std::string(64, 'e')));
    // Two items share one image row, so the export has to produce a record for each link between
    // item and image.
    db().execute("UPDATE collection_items SET user_photo_image_id = 'img-1' WHERE id IN ('item-pikachu-1', "
                 "'item-charizard-1');");
    // The argument lists the checksums the peer already holds; this one equals the checksum stored
    // for img-1.
    const auto known = sync().exportLocalCollectionBatch({std::string(64, 'e')});
    const auto records = named(known, SyncEntityType::personalImage, "img-1");
    ASSERT_EQ(records.size(), 2u);
    // Both records are named img-1, so itemID is what tells them apart.
    EXPECT_NE(records[0]->fields.at("itemID"), records[1]->fields.at("itemID"));
    for (const auto& image : known.images) {
        EXPECT_NE(image.entityID, "img-1");
    }
    // With no known checksums the same image has to be listed, which shows that the first export
    // left it out because of the checksum and not for another reason.
    const auto unknown = sync().exportLocalCollectionBatch({});
    EXPECT_TRUE(std::any_of(unknown.images.begin(), unknown.images.end(),
                            [](const auto& image) { return image.entityID == "img-1"; }));
}

} // namespace
} // namespace tessavane
