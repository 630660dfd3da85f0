/*
 * Covers the writes that add copies, change quantities and set favourite flags, including the
 * activity, sync, search, capture and hydration rows that go with them. Most tests prepare copies
 * with the fixture's insert, run one store operation and then count rows or compare stored text
 * and JSON. Where only the operation's own records matter, the log tables are emptied or their
 * counts noted first. Refused and failing writes are checked for leaving no rows behind and no
 * open transaction.
 */
#include "data/database/collection_test_support.h"
#include "data/stores/collection/collection_store.h"
#include "foundation/errors/app_error.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

class CollectionWritesTest : public testing::EmptyCollectionFixture {};

// Follows one insert with sync and activity on through the tables it writes, so it shows which
// rows belong to a new copy.
TEST_F(CollectionWritesTest, InsertWritesItemWithSearchActivityValuationAndOutboxRows)
{
    auto item = makeItem("item-a", Keys::charizard);
    item.quantity = 3;
    item.cardVariantID = CardVariantID("card.tcgdex.base1-4.variant.holo");
    item.notes = "from grandma";
    item.purchasePrice = Decimal::fromString("2.50");

    ASSERT_TRUE(CollectionStore(db()).insertCollectionItem(item, CollectionActivitySource::scan,
                                                           {.enqueueSync = true, .recordsActivity = true}));

    const auto stored = CollectionStore(db()).collectionItem(CollectionItemID("item-a"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->quantity, 3);
    EXPECT_EQ(stored->purchasePrice, Decimal::fromString("2.5"));
    EXPECT_EQ(stored->createdAt, item.createdAt);
    EXPECT_EQ(count("collection_item_valuations", "collection_item_id = 'item-a'"), 1);
    // The search row's notes column holds more than the user's notes: names of the chosen variant
    // and its foil are appended, so a search for holo finds the copy.
    EXPECT_EQ(text("SELECT notes FROM collection_fts WHERE item_id = 'item-a';"),
              "from grandma Holofoil Holofoil Holo Foil");
    EXPECT_EQ(count("collection_fts", "collection_fts MATCH 'Mitsuhiro'"), 1);

    // For a new copy the delta is the full quantity, 3, and there are no old values. The new
    // values hold only the quantity, as a string.
    EXPECT_EQ(text("SELECT event_type || '|' || quantity_delta || '|' || source || '|' || new_values_json || '|' || "
                   "COALESCE(old_values_json, 'null') FROM collection_activity;"),
              R"(cardAdded|3|scan|{"quantity":"3"}|null)");
    // The activity record and the item's own record.
    EXPECT_EQ(count("sync_outbox", "entity_type = 'activity' AND operation = 'create'"), 1);
    // A fresh copy starts at local version 1; later writes to the same copy count up from there.
    EXPECT_EQ(count("sync_outbox", "entity_type = 'collectionItem' AND entity_id = 'item-a' AND operation = "
                                   "'create' AND local_version = 1 AND status = 'pending'"),
              1);
    const auto payload =
        nlohmann::json::parse(*text("SELECT payload_json FROM sync_outbox WHERE entity_type = 'collectionItem';"));
    EXPECT_EQ(payload["fields"]["quantity"], "3");
    // The item sets only a variant id; the foil type in the record is derived from it.
    EXPECT_EQ(payload["fields"]["foilType"], "holofoil");
    // A create record stamps isFavorite too, although the test never sets it, unlike an update,
    // which stamps the changed fields.
    EXPECT_TRUE(payload["fieldModifiedAt"].contains("isFavorite"));
    EXPECT_EQ(payload["payloadVersion"], 1);
    const auto activity =
        nlohmann::json::parse(*text("SELECT payload_json FROM sync_outbox WHERE entity_type = 'activity';"));
    // newValues is JSON text carried inside a string field, so it is compared as a string and not
    // as a nested object.
    EXPECT_EQ(activity["fields"]["newValues"], R"({"quantity":"3"})");
    EXPECT_EQ(activity["fields"]["quantityDelta"], "3");
    EXPECT_EQ(count("sync_entity_metadata", "entity_type = 'collectionItem' AND entity_id = 'item-a'"), 1);
    EXPECT_EQ(text("SELECT value FROM database_metadata WHERE key = 'local_collection_revision';"), "2");
}

// A NUL is one more character of the user's text: the copy, its edit and its sync record keep what follows it, and
// the word after it is still found.
TEST_F(CollectionWritesTest, NotesHoldingANulAreStoredAndReadBackWhole)
{
    using namespace std::string_literals;
    auto item = makeItem("item-a", Keys::charizard);
    // The s suffix builds the string with its full length of 10. A plain literal would be
    // converted as a C string and end at the NUL after three characters.
    item.notes = "top\0loader"s;
    insert(item);
    CollectionStore store(db());
    EXPECT_EQ(store.collectionItem(CollectionItemID("item-a"))->notes, "top\0loader"s);
    // The NUL separates words in the index, so the part behind it can be found by itself.
    EXPECT_EQ(count("collection_fts", "collection_fts MATCH 'loader'"), 1);

    // This text also ends in a NUL, which a length taken one short or a C string would drop: 5 + 1
    // + 6 + 1 = 13 characters.
    item.notes = "penny\0sleeve\0"s;
    store.updateCollectionItem(item, {.enqueueSync = true, .recordsActivity = true});
    EXPECT_EQ(store.collectionItem(CollectionItemID("item-a"))->notes, "penny\0sleeve\0"s);
    // Both the insert and the update may have queued a record, so the highest local version
    // selects the one that carries the edit.
    const auto payload = nlohmann::json::parse(*text("SELECT payload_json FROM sync_outbox WHERE entity_type = "
                                                     "'collectionItem' ORDER BY local_version DESC LIMIT 1;"));
    EXPECT_EQ(payload["fields"]["notes"], "penny\0sleeve\0"s);
}

// Tries zero and a negative quantity. Both fail with the same message, and neither the copy nor
// its activity row is written.
TEST_F(CollectionWritesTest, InsertRefusesQuantityBelowOneAndWritesNothing)
{
    for (const std::int64_t quantity : {0, -2}) {
        auto item = makeItem("item-zero", Keys::pikachuBase);
        item.quantity = quantity;
        try {
            insert(item);
            FAIL() << "accepted quantity " << quantity;
        } catch (const AppError& error) {
            EXPECT_EQ(error, AppError::validation("Quantity must be greater than zero"));
        }
    }
    EXPECT_EQ(count("collection_items"), 0);
    EXPECT_EQ(count("collection_activity"), 0);
}

TEST_F(CollectionWritesTest, InsertRefusesQuantitiesAndPricesThatDoNotStoreFaithfully)
{
    struct Case {
        std::function<void(CollectionItem&)> edit;
        std::string message;
    };
    // Amounts are parsed from text, so the values at the limits are exact and not rounded through
    // a floating-point literal.
    const auto amount = [](const char* text) { return Decimal::fromString(text); };
    const Case cases[] = {
        {[](CollectionItem& i) { i.quantity = 10'000; }, "Quantity must be at most 9999"},
        {[](CollectionItem& i) { i.quantity = std::numeric_limits<std::int64_t>::max(); },
         "Quantity must be at most 9999"},
        {[&](CollectionItem& i) { i.purchasePrice = amount("-0.01"); },
         "Purchase price must be between 0 and 9999999999999.99"},
        {[&](CollectionItem& i) { i.purchasePrice = amount("99999999999999999999999999999999999999"); },
         "Purchase price must be between 0 and 9999999999999.99"},
        {[&](CollectionItem& i) { i.askingPrice = amount("10000000000000"); },
         "Asking price must be between 0 and 9999999999999.99"},
    };
    // The cases step just outside the ranges as well as far beyond them: 10000 against a limit of
    // 9999, one cent below zero, and 10000000000000, one cent above the highest price.
    for (const auto& c : cases) {
        auto item = makeItem("item-out", Keys::pikachuBase);
        c.edit(item);
        try {
            insert(item);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const AppError& error) {
            EXPECT_EQ(error, AppError::validation(c.message));
        }
    }
    EXPECT_EQ(count("collection_items"), 0);
    EXPECT_EQ(count("collection_activity"), 0);
    EXPECT_EQ(count("sync_outbox"), 0);

    // The ends of both ranges are stored and read back exactly.
    auto largest = makeItem("item-max", Keys::pikachuBase);
    // Checks the inclusive ends: 9999 copies, the highest price, and an asking price of 0, which
    // is stored as a value and must not be read back as absent.
    largest.quantity = 9999;
    largest.purchasePrice = amount("9999999999999.99");
    largest.askingPrice = amount("0");
    insert(largest);
    const auto stored = CollectionStore(db()).collectionItem(largest.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->quantity, 9999);
    EXPECT_EQ(stored->purchasePrice, largest.purchasePrice);
    EXPECT_EQ(stored->askingPrice, largest.askingPrice);
}

// The two flags and the source act separately. An activity row is written when recordsActivity is
// set; it is also queued unless the source is system, even with enqueueSync off. The item's own
// record depends on enqueueSync alone, as the third case shows with 1, 1 and 0.
TEST_F(CollectionWritesTest, SyncFlagsDecideWhatIsQueued)
{
    struct Case {
        CollectionActivitySource source;
        bool enqueueSync;
        bool recordsActivity;
        std::int64_t activityRows;
        std::int64_t activityRecords;
        std::int64_t itemRecords;
    };
    const Case cases[] = {
        {CollectionActivitySource::manual, true, true, 1, 1, 1},
        {CollectionActivitySource::system, true, true, 1, 0, 1},
        {CollectionActivitySource::manual, false, true, 1, 1, 0},
        {CollectionActivitySource::manual, true, false, 0, 0, 1},
        {CollectionActivitySource::system, false, false, 0, 0, 0},
    };
    int index = 0;
    for (const auto& c : cases) {
        // Starts each case from empty logs, so the expected numbers are per insert and do not add
        // up over the loop.
        db().execute("DELETE FROM collection_activity; DELETE FROM sync_outbox;");
        const auto id = "item-case-" + std::to_string(index++);
        EXPECT_TRUE(CollectionStore(db()).insertCollectionItem(
            makeItem(id, Keys::pikachuBase), c.source,
            {.enqueueSync = c.enqueueSync, .recordsActivity = c.recordsActivity}));
        EXPECT_EQ(count("collection_activity"), c.activityRows) << id;
        EXPECT_EQ(count("sync_outbox", "entity_type = 'activity'"), c.activityRecords) << id;
        EXPECT_EQ(count("sync_outbox", "entity_type = 'collectionItem'"), c.itemRecords) << id;
    }
}

TEST_F(CollectionWritesTest, InsertOfFavouriteMarksCardOnceAndQueuesHydrationNotice)
{
    std::vector<std::string> hydrated;
    // The observer writes to a local vector by reference while the notification center is shared,
    // so it has to be removed before the test returns.
    const auto token = NotificationCenter::shared().addObserver(
        NotificationName::ownedVariantHydrationNeeded,
        [&](const Notification& note) { hydrated.push_back(note.userInfo.get<std::string>()); });
    // The order matters: the plain copy comes first, so the later favourite has an existing copy
    // to mirror onto, and the third finds the card already marked.
    insert(makeItem("item-plain", Keys::charizard));
    auto favourite = makeItem("item-fav", Keys::charizard);
    favourite.isFavorite = true;
    insert(favourite);
    auto second = makeItem("item-fav-2", Keys::charizard);
    second.isFavorite = true;
    insert(second);
    NotificationCenter::shared().removeObserver(token);

    // Includes the copy inserted as plain, which took over the flag when the second copy marked
    // the card.
    EXPECT_EQ(count("collection_items", "is_favorite = 1"), 3);
    // The favourite event belongs to the card, so it carries no copy id. The third insert logs no
    // second one because the flag was already set.
    EXPECT_EQ(count("collection_activity", "event_type = 'markedFavorite' AND collection_item_id IS NULL"), 1);
    EXPECT_EQ(count("sync_outbox", "entity_type = 'cardFlag' AND entity_id = 'flag-card.tcgdex.base1-4'"), 1);
    // Only the first copy of a card queues its hydration.
    EXPECT_EQ(hydrated, std::vector<std::string>{Keys::charizard});
    EXPECT_EQ(count("owned_variant_hydration", "status = 'pending'"), 1);
}

// A capture id may be used for one collection write. Whichever operation uses it again, insert or
// increment, returns false and changes nothing, so a repeated commit of the same scan does not add
// a second copy or raise the quantity.
TEST_F(CollectionWritesTest, CaptureCommitsTheCollectionAtMostOnce)
{
    const auto capture = UUID::random();
    auto item = makeItem("item-scan", Keys::pikachuBase);
    item.sourceCaptureID = capture;
    ASSERT_TRUE(CollectionStore(db()).insertCollectionItem(item, CollectionActivitySource::scan,
                                                           {.enqueueSync = true, .recordsActivity = true}));
    EXPECT_EQ(text("SELECT source_capture_id FROM collection_items;"), capture.uuidString());
    EXPECT_EQ(CollectionStore(db()).collectionItemID(capture), CollectionItemID("item-scan"));
    // Counts are noted after the first commit, so the refused attempts below must leave both logs
    // exactly as they are.
    const auto outboxBefore = count("sync_outbox");
    const auto activityBefore = count("collection_activity");

    auto again = makeItem("item-scan-2", Keys::pikachuBase);
    again.sourceCaptureID = capture;
    EXPECT_FALSE(CollectionStore(db()).insertCollectionItem(again, CollectionActivitySource::scan,
                                                            {.enqueueSync = true, .recordsActivity = true}));
    // The insert above claimed the capture, and the claim also blocks an increment, although the
    // copy exists and the amount is valid.
    EXPECT_FALSE(CollectionStore(db()).incrementCollectionQuantity(CollectionItemID("item-scan"), 1,
                                                                   CollectionActivitySource::scan, true, capture));

    EXPECT_EQ(count("collection_items"), 1);
    EXPECT_EQ(CollectionStore(db()).collectionItem(CollectionItemID("item-scan"))->quantity, 1);
    EXPECT_EQ(count("scan_capture_commits"), 1);
    EXPECT_EQ(count("sync_outbox"), outboxBefore);
    EXPECT_EQ(count("collection_activity"), activityBefore);
    EXPECT_EQ(db().transactionDepth(), 0);
}

// Takes one copy from 1 to 3 and back to 2, and checks that activity and quantity events keep both
// steps while the pending item record is merged into one.
TEST_F(CollectionWritesTest, IncrementWritesActivityQuantityEventAndItemRecord)
{
    insert(makeItem("item-inc", Keys::pikachuBase));
    db().execute("DELETE FROM collection_activity; DELETE FROM sync_outbox;");
    const auto capture = UUID::random();

    // Only this first increment passes a capture, which accounts for the single commit row checked
    // further down.
    ASSERT_TRUE(CollectionStore(db()).incrementCollectionQuantity(CollectionItemID("item-inc"), 2,
                                                                  CollectionActivitySource::manual, true, capture));
    ASSERT_TRUE(CollectionStore(db()).incrementCollectionQuantity(CollectionItemID("item-inc"), -1,
                                                                  CollectionActivitySource::audit, true));

    EXPECT_EQ(CollectionStore(db()).collectionItem(CollectionItemID("item-inc"))->quantity, 2);
    EXPECT_EQ(text("SELECT GROUP_CONCAT(quantity_delta || ':' || old_values_json || '>' || new_values_json || ':' || "
                   "source, ' ') FROM (SELECT * FROM collection_activity ORDER BY created_at);"),
              R"(2:{"quantity":"1"}>{"quantity":"3"}:manual -1:{"quantity":"3"}>{"quantity":"2"}:audit)");
    // The event type is quantityIncreased for the step of -1 as well; the direction is carried by
    // the delta alone.
    EXPECT_EQ(count("collection_activity", "event_type = 'quantityIncreased' AND card_id = 'card.tcgdex.base1-58'"), 2);
    EXPECT_EQ(text("SELECT GROUP_CONCAT(delta) FROM (SELECT delta FROM collection_quantity_events ORDER BY "
                   "created_at);"),
              "2,-1");
    EXPECT_EQ(text("SELECT collection_item_id FROM scan_capture_commits;"), "item-inc");
    // One item row rewritten in place: both increments share the newest pending row.
    EXPECT_EQ(count("sync_outbox", "entity_type = 'collectionItem'"), 1);
    // The insert made version 1 and the increments 2 and 3. The count goes on although the outbox
    // was emptied in between, so it is not taken from the outbox rows.
    EXPECT_EQ(text("SELECT local_version || operation FROM sync_outbox WHERE entity_type = 'collectionItem';"),
              "3update");
    const auto payload =
        nlohmann::json::parse(*text("SELECT payload_json FROM sync_outbox WHERE entity_type = 'collectionItem';"));
    // Rewriting the pending row must not lose the earlier step: the payload collects both quantity
    // events, while each activity keeps a record of its own.
    EXPECT_EQ(payload["quantityEvents"].size(), 2u);
    EXPECT_EQ(count("sync_outbox", "entity_type = 'activity'"), 2);
}

TEST_F(CollectionWritesTest, IncrementRefusalsWriteNothing)
{
    insert(makeItem("item-one", Keys::pikachuBase));
    const auto outbox = count("sync_outbox");
    const auto activity = count("collection_activity");
    try {
        // The copy holds 1, so -1 would leave 0. An increment refuses this instead of deleting the
        // copy.
        static_cast<void>(CollectionStore(db()).incrementCollectionQuantity(CollectionItemID("item-one"), -1,
                                                                            CollectionActivitySource::manual, true));
        FAIL();
    } catch (const AppError& error) {
        EXPECT_EQ(error, AppError::validation("Quantity must remain at least 1"));
    }
    try {
        // The capture is passed along so that the check for zero commit rows means something: a
        // failed increment must not use up the capture, or a retry with it would be refused.
        static_cast<void>(CollectionStore(db()).incrementCollectionQuantity(
            CollectionItemID("no-such-item"), 1, CollectionActivitySource::manual, true, UUID::random()));
        FAIL();
    } catch (const AppError& error) {
        EXPECT_EQ(error, AppError::notFound("collection item"));
    }
    EXPECT_EQ(CollectionStore(db()).collectionItem(CollectionItemID("item-one"))->quantity, 1);
    EXPECT_EQ(count("sync_outbox"), outbox);
    EXPECT_EQ(count("collection_activity"), activity);
    EXPECT_EQ(count("collection_quantity_events"), 0);
    EXPECT_EQ(count("scan_capture_commits"), 0);
}

// Pairs stored quantities with steps that pass a limit or overflow 64 bits. For 1 plus the largest
// integer, or -5 plus the smallest, a plain sum would wrap to the opposite sign, so the message
// has to name the limit that the true sum crosses.
TEST_F(CollectionWritesTest, IncrementStaysWithinTheQuantityRangeWithoutWrapping)
{
    constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();
    constexpr auto int64Min = std::numeric_limits<std::int64_t>::min();
    insert(makeItem("item-inc", Keys::pikachuBase));
    struct Case {
        std::int64_t stored;
        std::int64_t by;
        std::string message;
    };
    // Stored quantities past the range come from rows written before it was checked.
    const Case cases[] = {
        {9999, 1, "Quantity must remain at most 9999"},     {1, int64Max, "Quantity must remain at most 9999"},
        {int64Max, 1, "Quantity must remain at most 9999"}, {-5, int64Min, "Quantity must remain at least 1"},
        {5, int64Min, "Quantity must remain at least 1"},
    };
    const auto outbox = count("sync_outbox");
    for (const auto& c : cases) {
        // Written by SQL because the store refuses quantities outside 1 to 9999.
        db().run("UPDATE collection_items SET quantity = ?;", [&](SQLiteStatement& s) { s.bind(c.stored, 1); });
        try {
            static_cast<void>(CollectionStore(db()).incrementCollectionQuantity(
                CollectionItemID("item-inc"), c.by, CollectionActivitySource::manual, true));
            ADD_FAILURE() << c.stored << " + " << c.by;
        } catch (const AppError& error) {
            EXPECT_EQ(error, AppError::validation(c.message)) << c.stored << " + " << c.by;
        }
        EXPECT_EQ(CollectionStore(db()).collectionItem(CollectionItemID("item-inc"))->quantity, c.stored);
    }
    EXPECT_EQ(count("sync_outbox"), outbox);
    // The upper limit itself can be reached: 9998 + 1 = 9999 is accepted.
    db().execute("UPDATE collection_items SET quantity = 9998;");
    EXPECT_TRUE(CollectionStore(db()).incrementCollectionQuantity(CollectionItemID("item-inc"), 1,
                                                                  CollectionActivitySource::manual, true));
    EXPECT_EQ(CollectionStore(db()).collectionItem(CollectionItemID("item-inc"))->quantity, 9999);
}

TEST_F(CollectionWritesTest, IncrementWithoutSyncQueuesOnlyTheActivityRecord)
{
    insert(makeItem("item-quiet", Keys::pikachuBase));
    db().execute("DELETE FROM sync_outbox;");
    // A step of 0 is accepted and returns true. It still logs and queues an activity, but no
    // quantity event is written since nothing was added.
    EXPECT_TRUE(CollectionStore(db()).incrementCollectionQuantity(CollectionItemID("item-quiet"), 0,
                                                                  CollectionActivitySource::manual, false));
    EXPECT_EQ(count("collection_quantity_events"), 0);
    EXPECT_EQ(count("sync_outbox", "entity_type = 'collectionItem'"), 0);
    EXPECT_EQ(count("sync_outbox", "entity_type = 'activity'"), 1);
    // The second increment comes from system, whose activity is not queued, so the number of
    // activity records stays at 1.
    EXPECT_TRUE(CollectionStore(db()).incrementCollectionQuantity(CollectionItemID("item-quiet"), 1,
                                                                  CollectionActivitySource::system, true));
    EXPECT_EQ(count("sync_outbox", "entity_type = 'activity'"), 1);
}

TEST_F(CollectionWritesTest, FavouriteFlagMirrorsOntoCopiesAndQueuesCardFlag)
{
    for (const auto* id : {"fav-1", "fav-2", "fav-3"}) {
        insert(makeItem(id, Keys::charizard));
    }
    db().execute("DELETE FROM sync_outbox;");

    CollectionStore(db()).setCardFavoriteFlag(CardID(Keys::charizard), true, true);
    // Setting the value the card already has adds neither an activity row nor a new version, which
    // the single activity below and the version of 2 rely on.
    CollectionStore(db()).setCardFavoriteFlag(CardID(Keys::charizard), true, true); // unchanged: nothing more
    EXPECT_EQ(count("collection_items", "is_favorite = 1"), 3);
    EXPECT_EQ(count("collection_activity", "event_type = 'markedFavorite'"), 1);
    // Clearing is logged under the same markedFavorite type as marking, so two such rows are
    // expected afterwards.
    CollectionStore(db()).setCardFavoriteFlag(CardID(Keys::charizard), false, true);
    EXPECT_EQ(count("collection_items", "is_favorite = 0"), 3);
    EXPECT_EQ(count("collection_activity", "event_type = 'markedFavorite' AND source = 'manual' AND "
                                           "collection_item_id IS NULL AND quantity_delta IS NULL"),
              2);
    // Both changes share one pending flag row, which now holds the latest state, 0, and version 2:
    // one for marking, one for clearing, none for the repeat.
    const auto flag = nlohmann::json::parse(*text("SELECT payload_json FROM sync_outbox WHERE entity_type = "
                                                  "'cardFlag';"));
    EXPECT_EQ(flag["fields"]["isFavorite"], "0");
    EXPECT_EQ(flag["syncVersion"], 2);
    EXPECT_EQ(count("sync_outbox", "entity_type = 'activity'"), 2);

    // Clearing a card never marked writes nothing; without sync the copies keep updated_at and nothing is queued.
    CollectionStore(db()).setCardFavoriteFlag(CardID(Keys::raichu), false, true);
    // Taken before the write without sync, to show that mirroring the flag then leaves the copies'
    // modification time alone.
    const auto updatedAt = text("SELECT MAX(updated_at) FROM collection_items;");
    db().execute("DELETE FROM sync_outbox;");
    CollectionStore(db()).setCardFavoriteFlag(CardID(Keys::charizard), true, false);
    EXPECT_EQ(text("SELECT MAX(updated_at) FROM collection_items;"), updatedAt);
    EXPECT_EQ(count("sync_outbox"), 0);
    // As with item updates, a write without sync is logged with the source system.
    EXPECT_EQ(count("collection_activity", "source = 'system'"), 1);
}

// An unknown card is reported as notFound, and no flag, activity or sync row remains from the
// attempt.
TEST_F(CollectionWritesTest, FavouriteOfUnknownCardFailsWithNotFoundAndWritesNothing)
{
    try {
        CollectionStore(db()).setCardFavoriteFlag(CardID("card.nowhere"), true, true);
        FAIL();
    } catch (const AppError& error) {
        EXPECT_EQ(error, AppError::notFound("card"));
    }
    EXPECT_EQ(count("collection_card_flags"), 0);
    EXPECT_EQ(count("collection_activity"), 0);
    EXPECT_EQ(count("sync_outbox"), 0);
}

TEST_F(CollectionWritesTest, BatchFavouriteQueuesLikeSingleWritesAndRollsBackAsOne)
{
    // Two cards give two flag records and two activity records, the same as two single calls, and
    // hence the total of 4 used below.
    CollectionStore(db()).setCardFavoriteFlags({CardID(Keys::charizard), CardID(Keys::raichu)}, true);
    EXPECT_EQ(count("collection_card_flags", "is_favorite = 1"), 2);
    EXPECT_EQ(count("sync_outbox", "entity_type = 'cardFlag'"), 2);
    EXPECT_EQ(count("sync_outbox", "entity_type = 'activity'"), 2);

    // The valid card comes first, so its flag would remain if each card were committed separately.
    // Finding none, and still 4 outbox rows, shows the batch is one transaction.
    EXPECT_THROW(CollectionStore(db()).setCardFavoriteFlags({CardID(Keys::pikachuBase), CardID("card.nowhere")}, true),
                 AppError);
    EXPECT_EQ(count("collection_card_flags", "card_id = 'card.tcgdex.base1-58'"), 0);
    EXPECT_EQ(count("sync_outbox"), 4);
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(CollectionWritesTest, FailureMidWriteLeavesNoPartialRows)
{
    insert(makeItem("item-before", Keys::pikachuBase));
    // The earlier insert has already filled these tables, so their counts are noted and compared
    // later instead of being expected at zero.
    const auto outbox = count("sync_outbox");
    const auto metadata = count("sync_entity_metadata");
    const auto hydration = count("owned_variant_hydration");
    db().execute("CREATE TEMP TRIGGER fail_activity BEFORE INSERT ON collection_activity "
                 "BEGIN SELECT RAISE(ABORT, 'injected'); END;");

    // Favourite and capture are set so that the insert involves the card flag and capture tables
    // besides the item, valuation and search rows.
    auto item = makeItem("item-broken", Keys::charizard);
    item.isFavorite = true;
    item.sourceCaptureID = UUID::random();
    // The three writes share the injected failure at the activity insert. The trigger is created
    // after the first copy is stored, since that insert logs activity too.
    EXPECT_THROW(insert(item), SQLiteError);
    EXPECT_THROW(static_cast<void>(CollectionStore(db()).incrementCollectionQuantity(
                     CollectionItemID("item-before"), 2, CollectionActivitySource::manual, true)),
                 SQLiteError);
    EXPECT_THROW(CollectionStore(db()).setCardFavoriteFlag(CardID(Keys::raichu), true, true), SQLiteError);

    EXPECT_EQ(count("collection_items"), 1);
    EXPECT_EQ(CollectionStore(db()).collectionItem(CollectionItemID("item-before"))->quantity, 1);
    EXPECT_EQ(count("collection_item_valuations", "collection_item_id = 'item-broken'"), 0);
    EXPECT_EQ(count("collection_fts", "item_id = 'item-broken'"), 0);
    EXPECT_EQ(count("scan_capture_commits"), 0);
    EXPECT_EQ(count("collection_card_flags"), 0);
    EXPECT_EQ(count("collection_quantity_events"), 0);
    EXPECT_EQ(count("sync_outbox"), outbox);
    // Sync versions are part of the same transaction: a leftover metadata row would make the next
    // write of that entity start from a version that was never queued.
    EXPECT_EQ(count("sync_entity_metadata"), metadata);
    EXPECT_EQ(count("owned_variant_hydration"), hydration);
    EXPECT_EQ(db().transactionDepth(), 0);
}

} // namespace
} // namespace tessavane
