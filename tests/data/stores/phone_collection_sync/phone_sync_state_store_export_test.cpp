/*
 * Checks the batch exported for a peer: which records and images it lists, how deletions appear in
 * it and what its records encode to. The tests seed rows straight through SQL, export with
 * exportedCollectionBatch and pick records out by type and name. Bookkeeping rows in
 * sync_entity_metadata supply versions and deletion marks, while sync_outbox can supply the last
 * content of an entity that is gone. The two broadest tests share one seed, so a change to it has
 * to be matched in the expected encodings at the end.
 */
#include "data/stores/collection/collection_store.h"
#include "data/stores/sync_outbox/sync_store_fixture.h"
#include "data/support/exported_collection_batch.h"
#include "models/cloud_sync/sync_json.h"
#include "models/phone_collection_sync/local_collection_copy_favorite.h"

#include <gtest/gtest.h>
#include <set>

namespace tessavane {
namespace {

// Tests start from the rows of the sync store fixture and add their own on top. The helpers here
// only write rows or search a finished batch; the export itself is called by each test, after its
// seeding is done.
class PhoneSyncStateStoreExportTest : public testing::SyncStoreFixture {
protected:
    // Writes the bookkeeping row alone and leaves the entity's own row in place, so an entity
    // marked here can be live in its table and deleted in the bookkeeping at once. Version 3 and
    // the date of 5 January are what the deletion test expects to find on the tombstone.
    void markDeleted(const std::string& type, const std::string& id)
    {
        db().run("INSERT OR REPLACE INTO sync_entity_metadata (entity_type, entity_id, sync_version, deleted_at, "
                 "updated_at) VALUES (?, ?, 3, '2026-01-05T00:00:00.000Z', '2026-01-05T00:00:00.000Z');",
                 bindValues(type, id));
    }

    // Every kind the export reads, with and without bookkeeping: copies with every optional field, stamps and
    // quantity events, a copy whose bookkeeping marks it deleted, a nested location, a favourite card, a set goal, a
    // photo, a user card's artwork and a tombstone with its queued payload.
    void fillEveryKind()
    {
        // Several values are chosen to differ from what the export gives back. The event q-2 is
        // inserted before the older q-1, the estimate is '31.40' with a trailing zero, one
        // deletion date has no milliseconds, and item-charizard-1 names 'device-other' as its
        // origin. Parents come before children: loc-box before loc-slot, and img-photo before the
        // copy that points at it. The device row is upserted because the metadata table may
        // already hold that key, and the fixed id keeps the encodings repeatable.
        db().execute(R"SQL(
INSERT INTO database_metadata (key, value) VALUES ('device_id', 'device-fixture'), ('device_id_owned', '1')
    ON CONFLICT(key) DO UPDATE SET value = excluded.value;
INSERT INTO collection_locations (id, parent_id, name, kind, sort_order, notes, layout_columns, layout_rows) VALUES
    ('loc-box', NULL, 'Box "A"', 'box', 2, 'top/shelf', 4, 5),
    ('loc-slot', 'loc-box', 'Slot é', 'binder', 1, NULL, 3, 3);
UPDATE collection_items SET quantity = 3, condition_id = 'cond-near-mint', is_graded = 1, grading_company_id = 'grade-psa',
    grade = '9.5', certification_number = 'C-1', language = 'en', language_id = 'lang-en', purchase_price = 12.5,
    purchase_currency = 'EUR', location_id = 'loc-slot', binder = 'Blue', page = 4, slot = 7, notes = 'a/b "c"',
    is_favorite = 1, is_for_sale = 1, trade_notes = 'swap', asking_price = 20.25, sale_notes = 'firm',
    scanned_at = '2024-04-01T10:11:12.345Z', updated_at = '2024-05-01T00:00:00.000Z' WHERE id = 'item-charizard-1';
INSERT INTO collection_item_valuations (collection_item_id, manual_estimated_value, updated_at) VALUES
    ('item-charizard-1', '31.40', '2024-05-01T00:00:00.000Z');
INSERT INTO collection_quantity_events (id, collection_item_id, delta, created_at, origin_device_id) VALUES
    ('q-2', 'item-charizard-1', 2, '2024-05-01T00:00:00.000Z', 'device-fixture'),
    ('q-1', 'item-charizard-1', -1, '2024-04-01T00:00:00.000Z', NULL);
INSERT INTO sync_entity_metadata (entity_type, entity_id, sync_version, origin_device_id, deleted_at,
    field_modified_json, updated_at, last_synced_version) VALUES
    ('collectionItem', 'item-charizard-1', 7, 'device-other', NULL, '{"notes":"2024-05-01T00:00:00.000Z"}',
     '2024-05-01T00:00:00.000Z', 6),
    ('collectionItem', 'item-charizard-2', 4, NULL, '2024-06-01T00:00:00Z', NULL, '2024-06-01T00:00:00.000Z', NULL),
    ('location', 'loc-box', 5, NULL, NULL, '{"name":"2024-02-01T00:00:00.000Z"}', '2024-02-01T00:00:00.000Z', NULL),
    ('cardFlag', 'flag-card.tcgdex.base1-4', 2, NULL, NULL, NULL, '2024-02-02T00:00:00.000Z', NULL),
    ('wishlistItem', 'wish-mr-mime', 3, NULL, NULL, '{"priority":"2024-02-03T00:00:00.000Z"}',
     '2024-02-03T00:00:00.000Z', NULL),
    ('setGoal', 'goal-1', 2, NULL, NULL, NULL, '2024-02-04T00:00:00.000Z', NULL),
    ('personalImage', 'img-photo', 2, NULL, NULL, NULL, '2030-01-01T00:00:00.000Z', NULL),
    ('userCreatedCard', 'card.user.binder-1', 6, NULL, NULL, '{"name":"2024-02-05T00:00:00.000Z"}',
     '2024-02-05T00:00:00.000Z', NULL),
    ('wishlistItem', 'wish-gone', 8, NULL, '2024-03-01T00:00:00.000Z', NULL, '2024-03-01T00:00:00.000Z', NULL);
INSERT INTO collection_card_flags (card_id, is_favorite, updated_at) VALUES
    ('card.tcgdex.base1-4', 1, '2024-01-01T00:00:00.000Z'), ('card.tcgdex.base1-58', 1, '2024-01-01T00:00:00.000Z'),
    ('card.tcgdex.base2-6', 0, '2024-01-01T00:00:00.000Z');
INSERT INTO set_goals (id, set_id, completion_mode, priority, created_at) VALUES
    ('goal-1', 'set.tcgdex.sv03', 'master', 2, '2024-01-01T00:00:00.000Z'),
    ('goal-2', 'set.user.binder-finds', 'core', 0, '2024-01-02T00:00:00.000Z');
INSERT INTO card_images (id, card_id, kind, provider, local_relative_path, checksum_sha256, mime_type, created_at,
    updated_at) VALUES
    ('img-photo', 'card.tcgdex.base1-4', 'collectionPhoto', 'local', 'Images/Collection/item-charizard-1/front.jpg',
     'aaaa', 'image/png', '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z'),
    ('img-loose', NULL, 'collectionPhoto', 'local', 'Images/Collection/loose/front.jpg', 'bbbb', NULL,
     '2024-01-01T00:00:00.000Z', '2024-07-01T00:00:00.000Z'),
    ('img-user', 'card.user.binder-1', 'cardLarge', 'user', 'Images/Cards/card.user.binder-1/large.jpg', 'cccc',
     NULL, '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z');
UPDATE collection_items SET user_photo_image_id = 'img-photo' WHERE id = 'item-charizard-1';
UPDATE wishlist_items SET target_price = '9.99', target_currency = 'USD', notes = 'near mint' WHERE id = 'wish-mr-mime';
)SQL");
        // No statement here adds wish-gone to wishlist_items, so its tombstone takes its fields
        // and catalog from this queued payload. The version comes from the bookkeeping instead:
        // the queue row says 1, the bookkeeping says 8, and the exported record carries 8.
        auto gone = record(SyncEntityType::wishlistItem, "wish-gone", {{"priority", "low"}});
        gone.catalog = PortableCatalogIdentity{.cardName = "Mr. Mime"};
        db().run("INSERT INTO sync_outbox (id, entity_type, entity_id, operation, local_version, payload_json, "
                 "payload_hash, created_at, status) VALUES ('o-gone', 'wishlistItem', 'wish-gone', 'delete', 1, ?, "
                 "'h', '2024-03-01T00:00:00.000Z', 'acknowledged');",
                 bindValues(SyncJSON::encode(gone)));
    }

    // Returns every match and not just the first, so that a size check also catches a record sent
    // twice. The pointers lead into batch.records: the batch must outlive them and its records
    // must not be changed meanwhile, which is why callers keep the batch in a local variable. The
    // result is empty when nothing matches, so callers check the size before they use front().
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

TEST_F(PhoneSyncStateStoreExportTest, AnEmptyCollectionStillCarriesItsDeviceRevisionAndToken)
{
    // Removes the personal rows but leaves the locations, which is why the loop below accepts
    // records of that kind and of no other.
    db().execute("DELETE FROM collection_items; DELETE FROM wishlist_items; DELETE FROM cards WHERE "
                 "primary_provider = 'user'; DELETE FROM collection_card_flags; DELETE FROM card_images WHERE kind = "
                 "'collectionPhoto';");
    const auto batch = testing::exportedCollectionBatch(db());
    for (const auto& record : batch.records) {
        EXPECT_EQ(record.recordType, SyncEntityType::location) << record.recordName;
    }
    EXPECT_TRUE(batch.images.empty());
    EXPECT_EQ(batch.protocolVersion, 1);
    // The identity is asked for after the export, which shows that the export already settled it
    // and that a later call gives the same one.
    EXPECT_EQ(batch.deviceID, outbox().ensureInstallationIdentity());
    // A search that may start only at position 0 is a prefix test: the token has to begin with the
    // device id and "|0|", while whatever follows is left open.
    EXPECT_EQ(batch.syncToken.rfind(batch.deviceID + "|0|", 0), 0u);
}

TEST_F(PhoneSyncStateStoreExportTest, EveryPersonalKindTravelsWithThisDeviceAsOrigin)
{
    const auto batch = testing::exportedCollectionBatch(db());
    // ASSERT and not EXPECT, because front() on an empty vector on the next line would be
    // undefined.
    ASSERT_EQ(named(batch, SyncEntityType::collectionItem, "item-charizard-1").size(), 1u);
    const auto& item = *named(batch, SyncEntityType::collectionItem, "item-charizard-1").front();
    EXPECT_EQ(item.fields.at("quantity"), "1");
    EXPECT_EQ(item.fields.at("isForTrade"), "1");
    ASSERT_TRUE(item.catalog);
    EXPECT_EQ(item.catalog->cardID, testing::CatalogFixtureKeys::charizard);
    EXPECT_EQ(named(batch, SyncEntityType::userCreatedCard, testing::CatalogFixtureKeys::userPikachu).size(), 1u);
    // loc-main is left out while it is live. The deletion test below marks the same location as
    // deleted, and then it does travel, as a tombstone.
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
    // Matching the table's row count shows that no wish is dropped or doubled; the loop above has
    // checked that each carries exactly four fields.
    EXPECT_EQ(wishlist, count("wishlist_items"));
}

TEST_F(PhoneSyncStateStoreExportTest, DeletionsTravelAsTombstonesOnceAndOnlyForKindsThatSync)
{
    // Six marks go in and three should come out. The location, the wish and the user card become
    // tombstones, while the quantity event, the unidentified scan and the unknown type "spaceship"
    // must not produce a record under their names.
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
    // order would pick it by being last. Only created_at tells them apart: 4 January for o-1
    // against 3 January for o-2.
    db().run(queue, bindValues(std::string("o-1"), SyncJSON::encode(newer), std::string("2026-01-04T00:00:00.000Z")));
    db().run(queue, bindValues(std::string("o-2"), SyncJSON::encode(older), std::string("2026-01-03T00:00:00.000Z")));

    const auto batch = testing::exportedCollectionBatch(db());
    const auto main = named(batch, SyncEntityType::location, "loc-main");
    ASSERT_EQ(main.size(), 1u);
    EXPECT_TRUE(main.front()->deleted);
    EXPECT_EQ(main.front()->syncVersion, 3);
    EXPECT_EQ(main.front()->updatedAt, "2026-01-05T00:00:00.000Z");
    const auto card = named(batch, SyncEntityType::userCreatedCard, testing::CatalogFixtureKeys::userPikachu);
    // The card's own row still exists, so it could be exported once as live and once as deleted.
    // One record, marked deleted, shows that the bookkeeping wins and the live form is dropped.
    ASSERT_EQ(card.size(), 1u);
    EXPECT_TRUE(card.front()->deleted);
    const auto wish = named(batch, SyncEntityType::wishlistItem, "wish-gone");
    // Two queued deletions for the same wish still make one tombstone, and its fields and catalog
    // are those of the newer payload, with priority "high".
    ASSERT_EQ(wish.size(), 1u);
    EXPECT_EQ(wish.front()->fields, newer.fields);
    EXPECT_EQ(wish.front()->catalog, newer.catalog);
    for (const auto& record : batch.records) {
        EXPECT_NE(record.recordName, "q-1");
        EXPECT_NE(record.recordName, "scan-1");
        EXPECT_NE(record.recordName, "s-1");
    }
}

TEST_F(PhoneSyncStateStoreExportTest, ImagesThePeerHoldsStayOutOfTheListButKeepTheirRecords)
{
    db().run("INSERT INTO card_images (id, card_id, kind, provider, local_relative_path, checksum_sha256, "
             "created_at, updated_at) VALUES ('img-1', NULL, 'collectionPhoto', 'local', "
             "'Images/Collection/item-pikachu-1/front.jpg', ?, 'x', '2026-01-01T00:00:00.000Z');",
             bindValues(std::string(64, 'e')));
    // Two copies share one photo, so its record is expected twice under the same name, once for
    // each copy.
    db().execute("UPDATE collection_items SET user_photo_image_id = 'img-1' WHERE id IN ('item-pikachu-1', "
                 "'item-charizard-1');");
    // The second argument lists checksums the peer already holds. It keeps img-1 out of
    // batch.images, but the records that tie the photo to its copies must still travel, or the
    // peer could not link the file it has.
    const auto known = testing::exportedCollectionBatch(db(), {std::string(64, 'e')});
    const auto records = named(known, SyncEntityType::personalImage, "img-1");
    // Stops the test here when the count is off, since the next line indexes both elements. The
    // two records must differ in itemID, which is what tells them apart.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NE(records[0]->fields.at("itemID"), records[1]->fields.at("itemID"));
    for (const auto& image : known.images) {
        EXPECT_NE(image.entityID, "img-1");
    }
    // The same data exported without known checksums lists the image, so its absence above is due
    // to the checksum and not to the missing file or card.
    const auto unknown = testing::exportedCollectionBatch(db());
    EXPECT_TRUE(std::any_of(unknown.images.begin(), unknown.images.end(),
                            [](const auto& image) { return image.entityID == "img-1"; }));
}

TEST_F(PhoneSyncStateStoreExportTest, EachLiveRecordIsTheOneItsOwnLookupGives)
{
    fillEveryKind();
    const auto batch = testing::exportedCollectionBatch(db());
    std::set<SyncEntityType> kinds;
    for (const auto& record : batch.records) {
        // Counted before deleted records are skipped, so a kind present only as a tombstone would
        // count too.
        kinds.insert(record.recordType);
        if (record.deleted) {
            continue;
        }
        // The batch and the single lookup are two ways to read the same entity. Comparing their
        // encoded text covers every encoded field at once, including dates, versions and quantity
        // events.
        auto looked = sync().localCollectionRecord(record.recordType, record.recordName);
        ASSERT_TRUE(looked) << record.recordName;
        // A copy goes dated by its card's flag, as the apply reads it too.
        if (looked->recordType == SyncEntityType::collectionItem) {
            // The lookup's result has to be dated by the card's flag before it can equal the batch
            // record. For item-charizard-1 this gives isFavorite the flag's date, 2024-01-01. Both
            // value() calls throw when the copy has no catalog or card id, which fails the test
            // instead of comparing half a record.
            LocalCollectionCopyFavorite::dateByCard(
                *looked, CollectionStore(db()).cardFavoriteFlag(CardID(looked->catalog.value().cardID.value())));
        }
        EXPECT_EQ(SyncJSON::encode(record), SyncJSON::encode(*looked));
    }
    // The seven are copies, locations, card flags, wishes, set goals, personal images and user
    // cards. A new kind in the seed or the export changes this number.
    EXPECT_EQ(kinds.size(), 7u);
    const auto deletedCopy = named(batch, SyncEntityType::collectionItem, "item-charizard-2");
    ASSERT_EQ(deletedCopy.size(), 1u);
    // The seed stored this date as 2024-06-01T00:00:00Z; the export writes it with milliseconds,
    // so dates have one form whatever the row held.
    EXPECT_EQ(deletedCopy.front()->deletedAt, "2024-06-01T00:00:00.000Z");
    EXPECT_EQ(named(batch, SyncEntityType::wishlistItem, "wish-gone").front()->fields.at("priority"), "low");
}

// The bytes a peer receives stay those of earlier versions, for every way a record is read; a copy of a favourite card
// carries when its favourite changed.
TEST_F(PhoneSyncStateStoreExportTest, RecordsKeepTheirEncodingToTheByte)
{
    fillEveryKind();
    const auto batch = testing::exportedCollectionBatch(db());
    // The texts fix the format as well as the values. Object keys are in alphabetical order,
    // slashes are escaped as \/, field values are strings even for numbers and flags, and fields
    // without a value are left out, as with the parent of loc-box. Quantity events are ordered by
    // date, so q-1 precedes q-2, and the missing origin of q-1 becomes an empty string. The
    // estimate '31.40' goes out as "31.4".
    const struct {
        SyncEntityType type;
        const char* name;
        const char* encoded;
    } cases[] = {
        {SyncEntityType::collectionItem, "item-charizard-1",
         R"({"catalog":{"cardID":"card.tcgdex.base1-4","cardName":"Charizard","collectorNumber":"4","provider":"tcgdex","providerCardID":"base1-4","setName":"Base Set","setProviderID":"base1"},"deleted":false,"fieldModifiedAt":{"isFavorite":"2024-01-01T00:00:00.000Z","notes":"2024-05-01T00:00:00.000Z"},"fields":{"askingPrice":"20.25","binder":"Blue","certificationNumber":"C-1","conditionID":"cond-near-mint","createdAt":"2024-03-01T00:00:00.000Z","foilType":"holofoil","grade":"9.5","gradingCompanyID":"grade-psa","isFavorite":"1","isForSale":"1","isForTrade":"1","isGraded":"1","language":"en","languageID":"lang-en","locationID":"loc-slot","manualEstimatedValue":"31.4","notes":"a\/b \"c\"","page":"4","purchaseCurrency":"EUR","purchasePrice":"12.5","quantity":"3","saleNotes":"firm","scannedAt":"2024-04-01T10:11:12.345Z","slot":"7","tradeNotes":"swap","userPhotoImageID":"img-photo","variantID":"card.tcgdex.base1-4.variant.holo"},"originDeviceID":"device-fixture","payloadVersion":1,"quantityEvents":[{"createdAt":"2024-04-01T00:00:00.000Z","delta":-1,"id":"q-1","itemID":"item-charizard-1","originDeviceID":""},{"createdAt":"2024-05-01T00:00:00.000Z","delta":2,"id":"q-2","itemID":"item-charizard-1","originDeviceID":"device-fixture"}],"recordName":"item-charizard-1","recordType":"collectionItem","syncVersion":7,"unknownFields":{},"updatedAt":"2024-05-01T00:00:00.000Z"})"},
        {SyncEntityType::collectionItem, "item-charizard-2",
         R"({"catalog":{"cardID":"card.tcgdex.base1-4","cardName":"Charizard","collectorNumber":"4","provider":"tcgdex","providerCardID":"base1-4","setName":"Base Set","setProviderID":"base1"},"deleted":true,"deletedAt":"2024-06-01T00:00:00.000Z","fieldModifiedAt":{},"fields":{"createdAt":"2024-03-02T00:00:00.000Z","isFavorite":"0","isForSale":"0","isForTrade":"0","quantity":"1","variantID":"card.tcgdex.base1-4.variant.first_edition"},"originDeviceID":"device-fixture","payloadVersion":1,"quantityEvents":[],"recordName":"item-charizard-2","recordType":"collectionItem","syncVersion":4,"unknownFields":{},"updatedAt":"2024-03-02T00:00:00.000Z"})"},
        {SyncEntityType::personalImage, "img-photo",
         R"({"asset":{"byteCount":0,"checksum":"aaaa","relativePath":"Images\/Collection\/item-charizard-1\/front.jpg"},"checksum":"aaaa","deleted":false,"fieldModifiedAt":{},"fields":{"cardID":"card.tcgdex.base1-4","itemID":"item-charizard-1","kind":"collectionPhoto","mimeType":"image\/png","provider":"local","relativePath":"Images\/Collection\/item-charizard-1\/front.jpg"},"originDeviceID":"device-fixture","payloadVersion":1,"quantityEvents":[],"recordName":"img-photo","recordType":"personalImage","syncVersion":2,"unknownFields":{},"updatedAt":"2030-01-01T00:00:00.000Z"})"},
        {SyncEntityType::userCreatedCard, "card.user.binder-1",
         R"({"asset":{"byteCount":0,"checksum":"cccc","relativePath":"Images\/Cards\/card.user.binder-1\/large.jpg"},"catalog":{"cardID":"card.user.binder-1","cardName":"Pikachu","collectorNumber":"1","provider":"user","providerCardID":"binder-1","setName":"Binder Finds","setProviderID":"binder-finds"},"checksum":"cccc","deleted":false,"fieldModifiedAt":{"name":"2024-02-05T00:00:00.000Z"},"fields":{"collectorNumber":"1","hp":"60","name":"Pikachu","providerCardID":"binder-1","seriesName":"My Binders","seriesProviderID":"my-binders","setName":"Binder Finds","setProviderID":"binder-finds","stage":"Basic","supertype":"Pokemon"},"originDeviceID":"device-fixture","payloadVersion":1,"quantityEvents":[],"recordName":"card.user.binder-1","recordType":"userCreatedCard","syncVersion":6,"unknownFields":{},"updatedAt":"2024-01-05T00:00:00.000Z"})"},
        {SyncEntityType::wishlistItem, "wish-gone",
         R"({"catalog":{"cardName":"Mr. Mime"},"deleted":true,"deletedAt":"2024-03-01T00:00:00.000Z","fieldModifiedAt":{},"fields":{"priority":"low"},"originDeviceID":"device-fixture","payloadVersion":1,"quantityEvents":[],"recordName":"wish-gone","recordType":"wishlistItem","syncVersion":8,"unknownFields":{},"updatedAt":"2024-03-01T00:00:00.000Z"})"},
        {SyncEntityType::location, "loc-box",
         R"({"deleted":false,"fieldModifiedAt":{"name":"2024-02-01T00:00:00.000Z"},"fields":{"kind":"box","layoutColumns":"4","layoutRows":"5","name":"Box \"A\"","notes":"top\/shelf","sortOrder":"2"},"originDeviceID":"device-fixture","payloadVersion":1,"quantityEvents":[],"recordName":"loc-box","recordType":"location","syncVersion":5,"unknownFields":{},"updatedAt":"2024-02-01T00:00:00.000Z"})"},
    };
    for (const auto& testCase : cases) {
        const auto found = named(batch, testCase.type, testCase.name);
        ASSERT_EQ(found.size(), 1u) << testCase.name;
        // The source of updatedAt differs by kind, which these texts pin down. img-photo and
        // loc-box take the bookkeeping date, 2030-01-01 and 2024-02-01. card.user.binder-1 gives
        // 2024-01-05 although its bookkeeping says 2024-02-05, and item-charizard-2 gives
        // 2024-03-02 although its bookkeeping says 2024-06-01.
        EXPECT_EQ(SyncJSON::encode(*found.front()), testCase.encoded) << testCase.name;
    }
}

} // namespace
} // namespace tessavane
