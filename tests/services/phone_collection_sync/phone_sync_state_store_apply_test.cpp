/*
 * Merges batches of a phone's records into a collection database and checks what lands, what is
 * refused and what is reported. Each Side owns its own catalog database. A test seeds one or both,
 * exports a batch or builds records by hand, and gives it to Side::apply, which runs
 * PhoneSyncStateStore with SyncConflictResolver deciding between the local and the remote record.
 * A batch goes in held whole, or through Side::receive, which takes it by way of a staged and
 * verified file. A fault of the whole batch is expected as an exception that leaves the database
 * as it was, while a fault of one record becomes an issue and the other records still land.
 */
#include "collection_sync_device.h"
#include "data/database/statement_values.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/collection/collection_sync_applier.h"
#include "data/stores/decks/deck_store.h"
#include "data/stores/phone_collection_sync/phone_sync_state_store.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "data/support/catalog_fixture.h"
#include "data/support/exported_collection_batch.h"
#include "foundation/errors/app_error.h"
#include "foundation/time/iso8601.h"
#include "models/phone_collection_sync/local_collection_received_batch.h"
#include "models/phone_collection_sync/local_collection_sync_error.h"
#include "services/cloud_sync/sync_conflict_resolver.h"
#include "services/phone_collection_sync/local_collection_payload_verifier.h"
#include "support/test_environment.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;
namespace Verifier = LocalCollectionPayloadVerifier;

// One side of the sync: its own database with the small catalog and its collection.
struct Side {
    // Owns the database that the accessors below hand out or wrap in a store, so a Side has to
    // outlive whatever was taken from it.
    testing::CatalogFixture catalog;

    SQLiteDatabase& db() { return catalog.database(); }
    // Each call builds a new store over the same database, so what one step of a test passes to
    // the next goes through the tables and not through a store object kept here.
    CollectionSyncRecordStore sync() { return CollectionSyncRecordStore(db()); }
    CollectionSyncApplier collectionSync() { return CollectionSyncApplier(db()); }
    PhoneSyncStateStore phoneSync() { return PhoneSyncStateStore(db()); }

    // Both strings become part of the SQL text as they are, so a caller writes its own quotes
    // around values. The default condition of 1 holds for each row and counts the whole table.
    std::int64_t count(const std::string& table, const std::string& where = "1")
    {
        return db().scalarInt("SELECT COUNT(*) FROM " + table + " WHERE " + where + ";");
    }

    void addItem(const std::string& id, const std::string& cardID, std::int64_t quantity = 1)
    {
        testing::addCopy(db(), id, cardID, quantity);
    }

    // Everything a collector would compare: copies, locations, wishlist entries, favourites, photos.
    std::map<std::string, std::vector<std::string>> collection() { return testing::collectionOf(db()); }

    // The other side's batch as it arrives: staged, verified and read in pieces from its file.
    std::shared_ptr<const LocalCollectionReceivedBatch> receive(const LocalCollectionBatch& sent,
                                                                const std::filesystem::path& folder)
    {
        // The receipt made while staging is what verify checks the file against, and read takes
        // only verify's result, so the three calls cannot change places. A new random id for each
        // call lets one test receive several batches into the same folder.
        const auto staged = Verifier::stageJSON(encodeLocalCollectionBatch(sent), UUID::random(), folder);
        return Verifier::read(Verifier::verify(staged.url, staged.receipt));
    }

    // `arrival`: this side's clock when the batch came, now when none.
    template <typename Batch>
    LocalCollectionApplyResult apply(const Batch& batch, const std::optional<Timestamp>& lastSync = std::nullopt,
                                     const std::optional<Timestamp>& arrival = std::nullopt)
    {
        // The template lets one helper pass on a batch held whole as well as one read from its
        // file, with the same resolver for both. The lambda holds the resolver by reference, which
        // is enough because it is used only while the apply runs.
        const SyncConflictResolver resolver;
        return phoneSync().applyLocalCollectionBatch(
            batch, lastSync, [&](const auto& local, const auto& remote) { return resolver.resolve(local, remote); },
            arrival);
    }
};

// Raichu's flag on the side: whether it is a favourite, and since when.
std::pair<bool, std::string> raichuFlag(Side& side)
{
    // A card without a flag row gives false and an empty time, and a null is_favorite also reads
    // as false. Tests can therefore compare the pair without first asking whether the row exists.
    return side.db()
        .queryOne("SELECT is_favorite, updated_at FROM collection_card_flags WHERE card_id = ?;",
                  bindValues(std::string(Keys::raichu)),
                  [](SQLiteStatement& row) { return std::pair(row.optionalInt64(0).value_or(0) > 0, row.string(1)); })
        .value_or(std::pair(false, std::string()));
}

// Each batch made here has the same device and the same sync token. Tests that apply one twice
// rely on the second being merged record by record all the same: the conflict test expects its
// repeated record to be counted as skipped.
LocalCollectionBatch batchOf(std::vector<PersonalSyncRecord> records)
{
    return LocalCollectionBatch{.deviceID = "phone", .records = std::move(records), .syncToken = "phone|1|t"};
}

// When the batches of tests whose phone changed something "later" (in 2100) arrive: after those changes.
const auto after2100 = ISO8601::date("2100-02-01T00:00:00.000Z");

// Both sides start from the same catalog fixture, so they differ only by what a test adds or
// removes. GoogleTest builds a new fixture object for each test, which gives every test untouched
// databases and its own folder for staged files.
class PhoneSyncStateStoreApplyTest : public ::testing::Test {
protected:
    testing::TemporaryDirectory folder;
    Side desktop;
    Side phone;
};

TEST_F(PhoneSyncStateStoreApplyTest, BatchesExchangedBothWaysLeaveBothSidesWithTheSameCollection)
{
    desktop.addItem("item-desk", Keys::raichu, 3);
    // The location is inserted before the copy is pointed at it. The phone knows nothing of this
    // location, so its later check of location_id shows that the batch carried the location along
    // with the copy.
    desktop.db().execute("INSERT INTO collection_locations (id, name, kind) VALUES ('loc-binder', 'Red binder', "
                         "'binder'); UPDATE collection_items SET location_id = 'loc-binder' WHERE id = 'item-desk';");
    CollectionStore(desktop.db()).setCardFavoriteFlag(CardID(Keys::raichu), true, false);
    phone.addItem("item-phone", Keys::hoOh, 2);
    // The wishlist entry borrows its wishlist_id from a row the fixture already has; with no such
    // row the INSERT ... SELECT would add nothing and raise no error. The image row comes before
    // the update that links the copy to it. Its checksum is filler of 64 characters, and only the
    // row is made here, no picture file.
    phone.db().execute(
        "INSERT INTO wishlist_items (id, wishlist_id, card_id, priority, created_at) SELECT "
        "'wish-phone', wishlist_id, 'card.tcgdex.sv01-062', 'high', '2025-06-01T00:00:00.000Z' FROM "
        "wishlist_items LIMIT 1;"
        "INSERT INTO card_images (id, card_id, kind, provider, local_relative_path, checksum_sha256, "
        "created_at, updated_at) VALUES ('img-phone', 'card.tcgdex.sv03-030', 'collectionPhoto', 'local', "
        "'Images/Collection/item-phone/front.jpg', '" +
        std::string(64, 'd') +
        "', 'x', '2025-06-01T00:00:00.000Z');"
        "UPDATE collection_items SET user_photo_image_id = 'img-phone' WHERE id = 'item-phone';");

    // Both batches are exported before either is applied. Were the phone's exported after its
    // apply, it would already contain the desktop's records, and the test would no longer show two
    // separate sets of changes meeting.
    const auto fromDesktop = phone.receive(testing::exportedCollectionBatch(desktop.db()), folder / "phone");
    const auto fromPhone = desktop.receive(testing::exportedCollectionBatch(phone.db()), folder / "desktop");
    const auto phoneCache = phone.db().scalarInt("PRAGMA cache_size;");
    const auto onPhone = phone.apply(*fromDesktop);
    const auto onDesktop = desktop.apply(*fromPhone);
    // The apply bounds the page cache only while it runs.
    EXPECT_EQ(phone.db().scalarInt("PRAGMA cache_size;"), phoneCache);

    EXPECT_GT(onPhone.applied, 0);
    EXPECT_GT(onDesktop.applied, 0);
    EXPECT_EQ(onPhone.conflicts + onDesktop.conflicts, 0);
    // Compares the whole collections, so a record lost in either direction shows up here. The
    // three counts after it name the particular links that had to survive: both copies, the
    // location on the phone and the photo on the desktop.
    EXPECT_EQ(desktop.collection(), phone.collection());
    EXPECT_EQ(desktop.count("collection_items", "id IN ('item-desk', 'item-phone')"), 2);
    EXPECT_EQ(phone.count("collection_items", "id = 'item-desk' AND location_id = 'loc-binder'"), 1);
    EXPECT_EQ(desktop.count("collection_items", "id = 'item-phone' AND user_photo_image_id = 'img-phone'"), 1);

    // Once both sides hold the same records, a second exchange changes nothing.
    const auto again = phone.apply(*phone.receive(testing::exportedCollectionBatch(desktop.db()), folder / "phone"));
    EXPECT_EQ(again.applied, 0);
    EXPECT_EQ(again.conflicts, 0);
}

// Adds a last sync time and a way to make dated edits of one copy that both databases hold from
// the start, so a test can place each side's change before or after that sync.
class PhoneSyncStateStoreConflictTest : public PhoneSyncStateStoreApplyTest {
protected:
    // The copy as this side holds it after its own edit of the notes at `editedAt`.
    PersonalSyncRecord editedNotes(Side& side, const std::string& notes, const std::string& editedAt)
    {
        // Starts from the record the side would send now and moves the field's time, the record's
        // time and the version along with the notes, so that it looks like a real edit. Only the
        // returned record changes: the side's tables still hold the old notes until a test applies
        // it.
        auto record = *side.sync().localCollectionRecord(SyncEntityType::collectionItem, "item-pikachu-1");
        record.fields["notes"] = notes;
        record.fieldModifiedAt["notes"] = editedAt;
        record.updatedAt = editedAt;
        record.syncVersion += 1;
        return record;
    }

    // The edits and the deletion in these tests are dated after this moment. With the desktop's
    // notes changed on 2 January and the phone's on 3 January, neither side can be taken as
    // unchanged since the last sync.
    const Timestamp lastSync = *ISO8601::date("2026-01-01T00:00:00.000Z");
};

TEST_F(PhoneSyncStateStoreConflictTest, NotesEditedOnBothSidesSinceTheLastSyncWaitForTheUser)
{
    // The desktop's own edit is written through the applier for remote records, since that stores
    // the chosen edit time with the new notes. An ordinary edit would be dated by the clock.
    desktop.collectionSync().applyRemoteCollectionItem(editedNotes(desktop, "desk notes", "2026-01-02T00:00:00.000Z"));
    const auto remote = editedNotes(phone, "phone notes", "2026-01-03T00:00:00.000Z");

    const auto first = desktop.apply(batchOf({remote}), lastSync);
    // The phone's edit is a day later, yet it does not win by its date: it is counted as a
    // conflict and not as applied, and the desktop's text stays in place while the question is
    // open.
    EXPECT_EQ(first.conflicts, 1);
    EXPECT_EQ(first.applied, 0);
    EXPECT_EQ(desktop.count("sync_conflicts", "resolution = 'unresolved' AND entity_id = 'item-pikachu-1' AND "
                                              "entity_type = 'collectionItem' AND conflict_type = 'notes'"),
              1);
    EXPECT_EQ(desktop.count("collection_items", "id = 'item-pikachu-1' AND notes = 'desk notes'"), 1);

    // The same record comes again while the conflict is unresolved. It is skipped and the table
    // still has one row; otherwise each further sync would ask the user the same question once
    // more.
    const auto second = desktop.apply(batchOf({remote}), lastSync);
    EXPECT_EQ(second.skipped, 1);
    EXPECT_EQ(desktop.count("sync_conflicts"), 1);
}

TEST_F(PhoneSyncStateStoreConflictTest, ADeletionMadeHereWinsOverAnEditFromThePeer)
{
    // The copy is removed here through a tombstone dated 2 January, while the phone's edit is
    // dated 1 February. If the later date simply won, the copy would come back; the test expects
    // the edit to be skipped and the copy to stay gone.
    auto gone = *desktop.sync().localCollectionRecord(SyncEntityType::collectionItem, "item-pikachu-1");
    gone.deleted = true;
    gone.deletedAt = "2026-01-02T00:00:00.000Z";
    desktop.collectionSync().applyRemoteCollectionItem(gone);
    const auto result = desktop.apply(batchOf({editedNotes(phone, "later", "2026-02-01T00:00:00.000Z")}), lastSync);
    EXPECT_EQ(result.skipped, 1);
    EXPECT_EQ(desktop.count("collection_items", "id = 'item-pikachu-1'"), 0);
}

TEST_F(PhoneSyncStateStoreApplyTest, ABatchCollapsingTheCollectionIsRefusedAndChangesNothing)
{
    // Emptying the table first makes the hundred copies added below the whole collection, so the
    // share that the batch would delete is known exactly.
    phone.db().execute("DELETE FROM collection_items;");
    std::vector<PersonalSyncRecord> tombstones;
    for (int index = 0; index < 100; ++index) {
        const auto id = "item-" + std::to_string(index);
        phone.addItem(id, Keys::pikachuBase);
        // Indexes 5 to 99 get a tombstone, which makes 95 deletions out of 100 copies and would
        // leave 5. The tombstones are changed records in memory only; the copies themselves stay
        // live in the phone's database until the batch is applied.
        if (index >= 5) {
            auto record = *phone.sync().localCollectionRecord(SyncEntityType::collectionItem, id);
            record.deleted = true;
            record.deletedAt = "2026-01-02T00:00:00.000Z";
            tombstones.push_back(std::move(record));
        }
    }
    const auto before = phone.collection();
    const auto metadataRows = phone.count("sync_entity_metadata");
    // The cache size is read before the apply because a rollback does not restore it. The path
    // that throws has to put it back just as the normal path does.
    const auto cache = phone.db().scalarInt("PRAGMA cache_size;");
    try {
        phone.apply(batchOf(tombstones));
        // ADD_FAILURE records the failure without leaving the test, so the state checks after the
        // catch still run and show what the unwanted apply changed.
        ADD_FAILURE() << "the collapse was applied";
    } catch (const AppError& error) {
        EXPECT_EQ(error.detail(), "local-collection-sync-collapse");
    }
    EXPECT_EQ(phone.collection(), before);
    EXPECT_EQ(phone.db().scalarInt("PRAGMA cache_size;"), cache);
    EXPECT_EQ(phone.count("sync_entity_metadata"), metadataRows);
    // A depth of 0 shows that the refusal also closed its transaction. One left open would draw
    // later writes on this connection into it, and they would be lost if it were rolled back.
    EXPECT_EQ(phone.db().transactionDepth(), 0);
}

TEST_F(PhoneSyncStateStoreApplyTest, ABatchFailingPartWayLeavesTheCollectionAsItWas)
{
    phone.addItem("item-new-1", Keys::raichu);
    phone.addItem("item-new-2", Keys::hoOh);
    const auto sent = testing::exportedCollectionBatch(phone.db());
    // The desktop loses its charizard copies and lacks the phone's two new ones, so the batch
    // holds several records that would change it. Without such changes, an unchanged collection
    // after the failure would prove nothing.
    desktop.db().execute("DELETE FROM collection_items WHERE id LIKE 'item-charizard%';");
    const auto before = desktop.collection();
    const SyncConflictResolver resolver;
    int calls = 0;
    EXPECT_THROW(desktop.phoneSync().applyLocalCollectionBatch(sent, std::nullopt,
                                                               [&](const auto& local, const auto& remote) {
                                                                   // The first two calls get a real decision, so the
                                                                   // failure comes in the middle of the batch and not
                                                                   // before its start. Whatever was written for the
                                                                   // earlier records has to be undone with it.
                                                                   if (++calls == 3) {
                                                                       throw std::runtime_error("writer failed");
                                                                   }
                                                                   return resolver.resolve(local, remote);
                                                               }),
                 std::runtime_error);
    // EXPECT_THROW would be satisfied by a runtime_error from anywhere. A count of at least 3
    // shows that the resolver really reached the call that throws.
    EXPECT_GE(calls, 3);
    EXPECT_EQ(desktop.collection(), before);
    // The sync metadata has to be rolled back with the copies. A row left behind would describe a
    // version of an item that the collection does not hold.
    EXPECT_EQ(desktop.count("sync_entity_metadata", "entity_id LIKE 'item-%'"), 0);
}

TEST_F(PhoneSyncStateStoreApplyTest, ImagePathsLeavingThePersonalFoldersRefuseTheWholeBatch)
{
    const auto before = desktop.collection();
    // The paths are a step to the parent, an absolute path, a folder beside the permitted one, and
    // one that begins in Images/Collection but climbs out again. The last resolves to plain x, so
    // a check of the prefix alone would let it through.
    for (const char* path : {"../x", "/etc/passwd", "Images/Scans/x", "Images/Collection/../../x"}) {
        SCOPED_TRACE(path);
        PersonalSyncRecord image;
        image.recordType = SyncEntityType::personalImage;
        image.recordName = "img-hostile";
        image.updatedAt = "2026-01-01T00:00:00.000Z";
        // The path in the record's fields is acceptable and only the asset's path is bad, so the
        // refusal has to come from checking the asset itself.
        image.fields = {{"kind", "collectionPhoto"}, {"relativePath", "Images/Collection/a/front.jpg"}};
        image.asset = PersonalSyncAsset{.checksum = std::string(64, 'a'), .relativePath = path};
        auto harmless = *desktop.sync().localCollectionRecord(SyncEntityType::collectionItem, "item-pikachu-1");
        harmless.fields["notes"] = "should not land";
        auto described = batchOf({harmless});
        // Here no image record is present and the bad path stands only in the batch's list of
        // images, next to a harmless edit. That list therefore needs the same check as the assets
        // of the records.
        described.images.push_back({.checksum = std::string(64, 'a'), .relativePath = path});
        for (const auto& batch : {batchOf({harmless, image}), described}) {
            // Held whole, or read in pieces from its file, where the refusal comes after the harmless record.
            for (const bool inPieces : {false, true}) {
                try {
                    inPieces ? desktop.apply(*desktop.receive(batch, folder / "pieces")) : desktop.apply(batch);
                    ADD_FAILURE() << "accepted";
                } catch (const LocalCollectionSyncError& error) {
                    EXPECT_EQ(error.kind(), LocalCollectionSyncError::Kind::malformedMessage);
                }
                // Checked after each refusal, which makes 16 times: four paths, two batches and
                // two ways of reading. The harmless record's new notes must not be there even when
                // it was read before the bad path was met.
                EXPECT_EQ(desktop.collection(), before);
            }
        }
    }
}

// The phone keeps the desktop's records as they came and sends them back: a favourite taken away here must go to it
// as the tombstone of the card's name, and the live copy it still holds must not bring the favourite back.
TEST_F(PhoneSyncStateStoreApplyTest, AFavouriteTakenAwayTravelsAsItsTombstoneAndEitherSidesLaterChangeStands)
{
    CollectionStore(desktop.db()).setCardFavoriteFlag(CardID(Keys::raichu), true, true);
    // Stands for what the phone keeps: the desktop's records exported while the favourite was
    // still live. It is sent back after the favourite has been taken away, so its flag is older
    // than the change here.
    const auto kept = testing::exportedCollectionBatch(desktop.db());
    const auto flagOf = [](const LocalCollectionBatch& batch) {
        std::vector<PersonalSyncRecord> flags;
        std::copy_if(batch.records.begin(), batch.records.end(), std::back_inserter(flags),
                     [](const PersonalSyncRecord& record) { return record.recordType == SyncEntityType::cardFlag; });
        return flags;
    };
    ASSERT_EQ(flagOf(kept).size(), 1U);
    EXPECT_EQ(flagOf(kept).front().recordName, Keys::raichu);
    EXPECT_FALSE(flagOf(kept).front().deleted);
    const auto favourite = [&] { return CollectionStore(desktop.db()).isCardFavorite(CardID(Keys::raichu)); };

    CollectionStore(desktop.db()).setCardFavoriteFlag(CardID(Keys::raichu), false, true);
    const auto back = desktop.apply(*desktop.receive(kept, folder / "desktop"));
    EXPECT_EQ(back.applied, 0);
    EXPECT_FALSE(favourite()) << "the phone's copy of the old favourite brought it back";
    // The removal has to leave a record to export, a deleted one under the card's name. If the
    // flag were simply missing from the batch, the phone would have no way to tell a removal from
    // a flag it was never told about.
    const auto sent = flagOf(testing::exportedCollectionBatch(desktop.db()));
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent.front().recordName, Keys::raichu);
    EXPECT_TRUE(sent.front().deleted);
    EXPECT_EQ(desktop.count("sync_entity_metadata", "entity_type = 'cardFlag'"), 1);

    // The phone marks it again, later: that travels too. Then it takes it away, as a bare tombstone.
    auto again = flagOf(kept).front();
    // The new mark is dated 2100 so that it is later than the removal just made, which carries the
    // present time. The arrival time after2100 goes with it, because a time ahead of the receiving
    // clock would be taken as its arrival and not as written.
    again.updatedAt = "2100-01-01T00:00:00.000Z";
    again.syncVersion += 1;
    EXPECT_EQ(desktop.apply(batchOf({again}), std::nullopt, after2100).applied, 1);
    EXPECT_TRUE(favourite());
    // This tombstone has no fields at all, neither the card's id nor the favourite's value. The
    // record name alone has to be enough to find the card, and the deletion time to decide that it
    // is later than the mark.
    PersonalSyncRecord gone{.recordType = SyncEntityType::cardFlag,
                            .recordName = Keys::raichu,
                            .syncVersion = again.syncVersion + 1,
                            .deleted = true,
                            .deletedAt = "2100-01-02T00:00:00.000Z",
                            .originDeviceID = "phone",
                            .updatedAt = "2100-01-02T00:00:00.000Z"};
    EXPECT_EQ(desktop.apply(batchOf({gone}), std::nullopt, after2100).applied, 1);
    EXPECT_FALSE(favourite());
    // Marking, removing, marking and removing again still leave a single metadata row for the
    // card, so the row is updated in place and does not pile up with each change.
    EXPECT_EQ(desktop.count("sync_entity_metadata", "entity_type = 'cardFlag'"), 1);
}

// A favourite comes through a copy's field as well as through the card's flag: a phone's copy marked favourite
// marks its card, one marked not favourite changes only that copy, and either stands only when it is later than this
// side's last change of that copy's favourite, its card's included. A favourite that stands is dated by the phone.
TEST_F(PhoneSyncStateStoreApplyTest, APhonesCopyChangesTheFavouriteOnlyWhenLaterThanTheChangeHereAndDatedSo)
{
    const std::string older = "2000-01-01T00:00:00.000Z";
    const std::string later = "2100-01-01T00:00:00.000Z";
    const struct {
        const char* name;
        bool favouriteHere;
        const char* copy;
        const char* value;
        // This member is a reference to one of the two strings above, not a copy. Those strings
        // have to be declared before the table and live as long as it does.
        const std::string& at;
        bool favouriteAfter;
        const char* copyAfter;
    } cases[] = {
        {"an older favourite does not undo a removal here", false, "item-desk", "1", older, false, "0"},
        {"a later favourite marks the card", false, "item-desk", "1", later, true, "1"},
        {"an older favourite of a copy new here does not either", false, "item-new", "1", older, false, "0"},
        {"a later favourite of a copy new here marks the card", false, "item-new", "1", later, true, "1"},
        {"a later un-favourite of one copy leaves the card", true, "item-desk", "0", later, true, "0"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Side side;
        side.addItem("item-desk", Keys::raichu);
        CollectionStore store(side.db());
        // Marked and, for most cases, taken away again by this side's user, dated now.
        store.setCardFavoriteFlag(CardID(Keys::raichu), true, true);
        if (!test.favouriteHere) {
            store.setCardFavoriteFlag(CardID(Keys::raichu), false, true);
        }
        // Taken after the seeding and before the apply, so it is the time of this side's own last
        // change and can be compared with the flag's time afterwards.
        const auto changedHere = raichuFlag(side).second;
        auto record = *side.sync().localCollectionRecord(SyncEntityType::collectionItem, "item-desk");
        // Renaming the record turns the data of item-desk into a copy this side has never held,
        // which gives the cases of a new copy the same card and values as the others.
        record.recordName = test.copy;
        record.fields["isFavorite"] = test.value;
        record.fieldModifiedAt["isFavorite"] = test.at;
        record.updatedAt = test.at;

        side.apply(batchOf({record}), std::nullopt, after2100);
        const auto [favourite, changedAt] = raichuFlag(side);
        EXPECT_EQ(favourite, test.favouriteAfter);
        // The flag takes the phone's time only when the flag itself turned. In the second case it
        // goes from false to true and is dated 2100. In the last, the copy loses its favourite but
        // the card stays marked, so the flag keeps the time of the mark made here.
        EXPECT_EQ(changedAt, test.favouriteAfter != test.favouriteHere ? test.at : changedHere);
        EXPECT_EQ(
            side.count("collection_items", "id = '" + std::string(test.copy) + "' AND is_favorite = " + test.copyAfter),
            1);
        // The copy goes back to the phone with the value that stood and its time.
        const auto sent = *side.sync().localCollectionRecord(SyncEntityType::collectionItem, test.copy);
        EXPECT_EQ(sent.fields.at("isFavorite"), test.copyAfter);
    }
}

// The phone's later change of a card's flag is dated by the phone and reaches the copies here that did not change
// their favourite since; one that did keeps it.
TEST_F(PhoneSyncStateStoreApplyTest, APhonesFlagChangeIsDatedByThePhoneAndLeavesACopyChangedHereSince)
{
    desktop.addItem("item-desk", Keys::raichu);
    desktop.addItem("item-since", Keys::raichu);
    CollectionStore(desktop.db()).setCardFavoriteFlag(CardID(Keys::raichu), true, true);
    // The time is written straight into the metadata because setCardFavoriteFlag takes no date. It
    // puts item-since's favourite on 3 January 2100, one day after the tombstone below, while
    // item-desk's dates from now and is older than it.
    desktop.db().execute("INSERT INTO sync_entity_metadata (entity_type, entity_id, sync_version, field_modified_json, "
                         "updated_at) VALUES ('collectionItem', 'item-since', 2, "
                         "'{\"isFavorite\":\"2100-01-03T00:00:00.000Z\"}', '2100-01-03T00:00:00.000Z');");
    const PersonalSyncRecord gone{.recordType = SyncEntityType::cardFlag,
                                  .recordName = Keys::raichu,
                                  .syncVersion = 2,
                                  .deleted = true,
                                  .deletedAt = "2100-01-02T00:00:00.000Z",
                                  .originDeviceID = "phone",
                                  .updatedAt = "2100-01-02T00:00:00.000Z"};
    EXPECT_EQ(desktop.apply(batchOf({gone}), std::nullopt, after2100).applied, 1);
    // The flag bears the tombstone's own date and not the arrival in February. Of the two copies,
    // only the one whose favourite is older than 2 January follows the card.
    EXPECT_EQ(raichuFlag(desktop), std::pair(false, std::string("2100-01-02T00:00:00.000Z")));
    EXPECT_EQ(desktop.count("collection_items", "id = 'item-desk' AND is_favorite = 0"), 1);
    EXPECT_EQ(desktop.count("collection_items", "id = 'item-since' AND is_favorite = 1"), 1);
}

// A finish the phone names for a copy without a variant is read as the variant it picks here; one the card lacks is
// no value here. Either way the same record sent again changes nothing.
TEST_F(PhoneSyncStateStoreApplyTest, APhonesFinishWithoutAVariantIsReadAsTheVariantHereAndSettles)
{
    phone.addItem("item-finish", Keys::pikachuBase);
    auto sent = testing::exportedCollectionBatch(phone.db());
    const struct {
        const char* finish;
        std::optional<std::string> variant;
        // The finish expected in the stored record, which need not be the text that was sent:
        // normal picks the card's normal variant and is kept as standard. The card has no
        // reverse_holofoil variant, so that case expects neither a variant nor a finish.
        std::optional<std::string> written;
    } cases[] = {
        {"reverse_holofoil", std::nullopt, std::nullopt},
        {"normal", "card.tcgdex.base1-58.variant.normal", "standard"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.finish);
        Side side;
        auto batch = sent;
        for (auto& record : batch.records) {
            if (record.recordName == "item-finish") {
                // With the variant removed, the finish is the only thing left to choose by. It
                // gets its own time so that it counts as a dated change by the phone.
                record.fields.erase("variantID");
                record.fields["foilType"] = test.finish;
                record.fieldModifiedAt["foilType"] = "2026-02-01T00:00:00.000Z";
            }
        }
        EXPECT_GT(side.apply(batch).applied, 0);
        // The stored form differs from the sent one in both cases: standard for normal, and
        // nothing for a finish the card lacks. If that difference were taken for a change, the
        // same record would be applied anew at every sync.
        const auto again = side.apply(batch);
        EXPECT_EQ(again.applied, 0);
        const auto held = *side.sync().localCollectionRecord(SyncEntityType::collectionItem, "item-finish");
        const auto field = [&](const SyncFieldMap& map, const char* key) {
            const auto found = map.find(key);
            return found == map.end() ? std::nullopt : std::optional(found->second);
        };
        EXPECT_EQ(field(held.fields, "variantID"), test.variant);
        EXPECT_EQ(field(held.fields, "foilType"), test.written);
        // A finish that was dropped must not leave its time behind, since the field would then
        // look as if it had been changed here to no value.
        EXPECT_EQ(field(held.fieldModifiedAt, "foilType").has_value(), test.written.has_value());
    }
}

// However a phone names the link, from the copy or from the photo, a copy new here ends linked to its photo.
TEST_F(PhoneSyncStateStoreApplyTest, ACopyNewHereIsLinkedToItsPhotoByEitherRecord)
{
    phone.addItem("item-new", Keys::hoOh);
    testing::addPhoto(phone.db(), folder.path(), "item-new", Keys::hoOh, "photo bytes");
    const auto sent = testing::exportedCollectionBatch(phone.db());
    for (const bool fromCopy : {true, false}) {
        SCOPED_TRACE(fromCopy ? "the copy names its photo" : "the photo names its copy");
        Side side;
        auto batch = sent;
        for (auto& record : batch.records) {
            // Each pass erases one of the two names of the link and leaves the other: without
            // itemID only the copy names its photo, without userPhotoImageID only the photo names
            // its copy. Erasing a key that a record lacks does nothing, so the loop need not look
            // at record types.
            record.fields.erase(fromCopy ? "itemID" : "userPhotoImageID");
        }
        const auto result = side.apply(batch);
        EXPECT_EQ(side.db().scalarInt("SELECT COUNT(*) FROM collection_items WHERE id = 'item-new' AND "
                                      "user_photo_image_id = 'img-item-new-front.jpg';"),
                  1);
        // The list must be empty in both passes, so a link named from one end only is accepted
        // without a report, whichever of the two records has to wait for the other.
        EXPECT_EQ(result.issues, std::vector<LocalCollectionRecordIssue>());
    }
}

TEST_F(PhoneSyncStateStoreApplyTest, ADeckWhoseCardsCannotAllBeReadIsSetAsideAndTheDeckHereKeepsItsCards)
{
    BattleDeck deck;
    deck.id = BattleDeckID("deck-1");
    deck.name = "Fire";
    deck.formatID = BattleFormatID("standard");
    deck.createdAt = *ISO8601::date("2025-03-01T10:00:00.000Z");
    deck.updatedAt = deck.createdAt;
    for (const auto& [line, card] : {std::pair{"l-a", Keys::charizard}, std::pair{"l-b", Keys::raichu}}) {
        BattleDeckCard added;
        added.id = BattleDeckCardID(line);
        added.cardID = CardID(card);
        added.quantity = 2;
        deck.cards.push_back(added);
    }
    DeckStore(phone.db()).upsertBattleDeck(deck, false);
    phone.addItem("item-new", Keys::hoOh);
    const auto sent = testing::exportedCollectionBatch(phone.db());

    const struct {
        const char* name;
        // Changes the parsed cards in place before they are written back as text. Entries are
        // counted from 0, so damage to cards[1] has to be reported as entry 1.
        std::function<void(nlohmann::json&)> spoil;
        const char* reason;
    } cases[] = {
        {"an entry without its quantity", [](auto& cards) { cards[1].erase("quantity"); },
         "cards entry 1 is unreadable"},
        {"a role that is no text", [](auto& cards) { cards[0]["roles"] = {7}; }, "cards entry 0 is unreadable"},
        {"cards that are no list", [](auto& cards) { cards = nlohmann::json::object(); }, "cards is not a JSON array"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Side side;
        auto kept = deck;
        // The same deck under another name, so that the phone's deck meets one already held here
        // and any overwriting shows in the name.
        kept.name = "Fire here";
        DeckStore(side.db()).upsertBattleDeck(kept, false);
        auto batch = sent;
        for (auto& record : batch.records) {
            if (record.recordType == SyncEntityType::battleDeck) {
                auto cards = nlohmann::json::parse(record.fields.at("cards"));
                testCase.spoil(cards);
                record.fields["cards"] = cards.dump();
                record.fields["name"] = "Fire renamed";
                // The record and each of its fields are dated far ahead, so the phone's rename
                // would win if the deck could be read. The name that stays therefore shows that
                // the record was set aside, not that it was merely older.
                record.updatedAt = "2099-01-01T00:00:00.000Z";
                for (const auto& [key, value] : record.fields) {
                    record.fieldModifiedAt[key] = record.updatedAt;
                }
            }
        }
        const auto result = side.apply(batch);

        EXPECT_EQ(side.count("battle_decks", "id = 'deck-1' AND name = 'Fire here'"), 1);
        // The deck keeps both of its lines even when one entry of the sent list was still
        // readable: the list is taken whole or not at all. The next check shows that the new copy
        // in the same batch lands regardless.
        EXPECT_EQ(side.count("battle_deck_cards", "deck_id = 'deck-1'"), 2);
        EXPECT_EQ(side.count("collection_items", "id = 'item-new'"), 1);
        const auto issue = std::find_if(result.issues.begin(), result.issues.end(),
                                        [](const auto& found) { return found.recordName == "deck-1"; });
        ASSERT_NE(issue, result.issues.end());
        EXPECT_EQ(issue->recordType, "battleDeck");
        EXPECT_EQ(issue->outcome, "setAside");
        EXPECT_EQ(issue->reason, testCase.reason);
    }
}

} // namespace
} // namespace tessavane

namespace tessavane {
namespace {

TEST_F(PhoneSyncStateStoreApplyTest, ACopyWithAValueThisSideCannotReadIsSetAsideWithItsReasonNeverGivenADefault)
{
    phone.addItem("item-odd", Keys::hoOh, 2);
    phone.addItem("item-fine", Keys::raichu, 1);
    const auto sent = testing::exportedCollectionBatch(phone.db());
    // A value of none is a key left out.
    const struct {
        const char* field;
        const char* value;
        // True when the value is accepted and the copy lands without an issue. The pairs mark the
        // edges: a quantity of 9999 reads and 10000 does not, and a slot of 9223372036854775807,
        // the largest signed 64-bit integer, reads while one more does not.
        bool reads;
    } cases[] = {
        {"quantity", "0", false},
        {"quantity", "-3", false},
        {"quantity", "abc", false},
        {"quantity", "2.5", false},
        {"quantity", "12", true},
        {"isFavorite", "yes", false},
        {"isForTrade", "true", false},
        {"isFavorite", "1", true},
        {"createdAt", "last tuesday", false},
        {"createdAt", "2026-03-01T10:00:00.000Z", true},
        {"scannedAt", "", true},
        {"purchasePrice", "1e3", false},
        {"askingPrice", "1,50", false},
        {"purchasePrice", "12.50", true},
        {"page", "abc", false},
        {"page", "-2", true},
        // The ranges this side's own form and store keep.
        {"quantity", "9999", true},
        {"quantity", "10000", false},
        {"quantity", "2147483648", false},
        {"quantity", "99999999999999999999", false},
        {"purchasePrice", "-2.5", false},
        {"askingPrice", "-1", false},
        {"purchasePrice", "10000000000000", false},
        {"askingPrice", "9999999999999.99", true},
        {"purchasePrice", "0", true},
        {"manualEstimatedValue", "99999999999999.99", true},
        {"page", "-1", true},
        {"slot", "9223372036854775807", true},
        {"slot", "9223372036854775808", false},
        {"purchaseCurrency", "euro", true},
        // Keys a copy always carries; a copy made before its added date travelled has none.
        {"quantity", nullptr, false},
        {"isFavorite", nullptr, false},
        {"isForTrade", nullptr, false},
        {"isForSale", nullptr, false},
        {"createdAt", nullptr, true},
    };
    for (const auto& test : cases) {
        // Serves both as the trace and as the expected start of the reason. A quantity of abc
        // gives quantity "abc", and a null value gives quantity is missing.
        const std::string written = test.value ? std::string(" \"") + test.value + "\"" : std::string(" is missing");
        SCOPED_TRACE(test.field + written);
        Side side;
        auto batch = sent;
        for (auto& record : batch.records) {
            if (record.recordName != "item-odd") {
                continue;
            }
            // Tests the pointer and not the text, so the empty scannedAt is sent as an empty
            // value, while a null pointer removes the key.
            if (test.value) {
                record.fields[test.field] = test.value;
            } else {
                record.fields.erase(test.field);
            }
        }
        const auto result = side.apply(batch);

        EXPECT_EQ(side.count("collection_items", "id = 'item-fine'"), 1);
        const auto issue = std::find_if(result.issues.begin(), result.issues.end(),
                                        [](const auto& found) { return found.recordName == "item-odd"; });
        // An accepted case checks that the copy exists and that nothing was reported, but not
        // which value was stored, so the table says only what can be read.
        if (test.reads) {
            EXPECT_EQ(issue, result.issues.end());
            EXPECT_EQ(side.count("collection_items", "id = 'item-odd'"), 1);
            continue;
        }
        EXPECT_EQ(side.count("collection_items", "id = 'item-odd'"), 0);
        ASSERT_NE(issue, result.issues.end());
        EXPECT_EQ(issue->outcome, "setAside");
        EXPECT_EQ(issue->field, std::optional<std::string>(test.field));
        // Only the start is compared, because the rest of the sentence depends on the type of the
        // field. The start has to name the field and quote the value as it was sent.
        EXPECT_TRUE(issue->reason.starts_with(test.field + written)) << issue->reason;
    }
}

TEST_F(PhoneSyncStateStoreApplyTest, APhonesNewCopyIsRefusedByTheRulesAnEditOfItWouldBe)
{
    // Copies this side has never held: each is added only as a copy a later edit could change.
    const struct {
        const char* name;
        std::map<std::string, std::string> fields;
        bool stored;
        // Has no value when the broken rule concerns several fields together, as with a company
        // and a grade, and names the field when a single id is at fault.
        std::optional<std::string> field;
        const char* reason;
    } cases[] = {
        {"graded with its company",
         {{"isGraded", "1"}, {"grade", "9"}, {"gradingCompanyID", "grade-psa"}},
         true,
         std::nullopt,
         ""},
        {"graded without a company",
         {{"isGraded", "1"}, {"grade", "9"}},
         false,
         std::nullopt,
         "Graded cards require a company and grade; the record was not applied"},
        {"graded with a grade of blanks",
         {{"isGraded", "1"}, {"grade", "   "}, {"gradingCompanyID", "grade-psa"}},
         false,
         std::nullopt,
         "Graded cards require a company and grade; the record was not applied"},
        {"graded by a company unknown here",
         {{"isGraded", "1"}, {"grade", "9"}, {"gradingCompanyID", "grade-nowhere"}},
         false,
         "gradingCompanyID",
         "gradingCompanyID \"grade-nowhere\" is not a known id, and a graded copy needs its grading company"},
        {"in a location unknown here",
         {{"locationID", "loc-nowhere"}},
         false,
         "locationID",
         "locationID \"loc-nowhere\" names no location"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Side side;
        // A sender made anew for each case keeps one case's edits out of the next. The receiving
        // side never gets item-new by itself, so the record always arrives as an addition and not
        // as a merge.
        Side sender;
        sender.addItem("item-new", Keys::hoOh, 1);
        sender.addItem("item-fine", Keys::raichu, 1);
        auto batch = testing::exportedCollectionBatch(sender.db());
        for (auto& record : batch.records) {
            if (record.recordName == "item-new") {
                for (const auto& [key, value] : test.fields) {
                    record.fields[key] = value;
                }
            }
        }
        const auto result = side.apply(batch);

        EXPECT_EQ(side.count("collection_items", "id = 'item-fine'"), 1);
        // A refused copy must not be stored in part, for instance without its unknown location.
        // The count is 0 and the reason is carried by the issue alone.
        EXPECT_EQ(side.count("collection_items", "id = 'item-new'"), test.stored ? 1 : 0);
        const auto issue = std::find_if(result.issues.begin(), result.issues.end(),
                                        [](const auto& found) { return found.recordName == "item-new"; });
        if (test.stored) {
            EXPECT_EQ(issue, result.issues.end());
            continue;
        }
        ASSERT_NE(issue, result.issues.end());
        EXPECT_EQ(issue->outcome, "setAside");
        EXPECT_EQ(issue->field, test.field);
        EXPECT_EQ(issue->reason, test.reason);
    }
}

TEST_F(PhoneSyncStateStoreApplyTest, AMergedCopyTheStoreWouldRefuseIsSetAsideWithTheStoresReasonAndTheBatchApplies)
{
    // Each value of the phone's record reads, but the copy the merge makes of it and the one held here is one this
    // side's store refuses.
    const struct {
        const char* name;
        // The quantity that both sides hold before the batch. It is also the value that must still
        // be there afterwards, so it serves as input and as expectation.
        std::int64_t held;
        std::function<void(PersonalSyncRecord&)> edit;
        const char* reason;
    } cases[] = {
        {"graded without a company", 2,
         [](PersonalSyncRecord& record) {
             // Both grading fields are dated, so the merge takes them as the phone's changes. No
             // company comes with them, and the merged copy is then graded without one, which can
             // be seen only once the two records are put together.
             record.fields["isGraded"] = "1";
             record.fields["grade"] = "9";
             record.fieldModifiedAt["isGraded"] = "2026-03-01T10:00:00.000Z";
             record.fieldModifiedAt["grade"] = "2026-03-01T10:00:00.000Z";
         },
         "Graded cards require a company and grade"},
        {"a quantity summed past the most", 9999,
         [](PersonalSyncRecord& record) {
             // Without a time of its own, the quantity is settled from the events. The one added
             // here brings 5 more to the 9999 already held, which makes 10004 and passes the
             // limit, although neither number is out of range by itself.
             record.fieldModifiedAt.erase("quantity");
             record.quantityEvents.push_back(QuantityEvent{.id = "event-phone",
                                                           .itemID = "item-odd",
                                                           .delta = 5,
                                                           .createdAt = "2026-03-01T10:00:00.000Z",
                                                           .originDeviceID = "phone"});
         },
         "Quantity must be at most 9999"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Side side;
        Side sender;
        // Both sides hold the same id with the same quantity, so the record is merged into an
        // existing copy. That sets these cases apart from the ones above, where the copy is new to
        // the receiving side.
        side.addItem("item-odd", Keys::hoOh, test.held);
        sender.addItem("item-odd", Keys::hoOh, test.held);
        sender.addItem("item-fine", Keys::raichu, 1);
        auto batch = testing::exportedCollectionBatch(sender.db());
        for (auto& record : batch.records) {
            if (record.recordName == "item-odd") {
                test.edit(record);
            }
        }
        const auto result = side.apply(batch);

        EXPECT_EQ(side.count("collection_items", "id = 'item-fine'"), 1);
        // Checks the grading and the quantity together, so in either case no part of the refused
        // merge may have reached the row.
        EXPECT_EQ(side.count("collection_items",
                             "id = 'item-odd' AND is_graded = 0 AND quantity = " + std::to_string(test.held)),
                  1);
        const auto issue = std::find_if(result.issues.begin(), result.issues.end(),
                                        [](const auto& found) { return found.recordName == "item-odd"; });
        ASSERT_NE(issue, result.issues.end());
        EXPECT_EQ(issue->outcome, "setAside");
        // The store's own message is looked for inside the reason and not compared with the whole
        // of it, so any words the sync adds around it do not matter here.
        EXPECT_NE(issue->reason.find(test.reason), std::string::npos) << issue->reason;
    }
}

} // namespace
} // namespace tessavane
