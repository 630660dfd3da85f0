/*
 * Covers updateCollectionItem: the columns it writes, the activity and sync records it leaves, the
 * input it refuses and how it behaves when something fails. Tests store a copy through the
 * fixture, which also empties the activity and outbox tables, then edit the returned value, save
 * it and read the tables directly. Because the logs start empty, the counts that follow belong to
 * the update alone. The options passed with each save decide whether a sync record is queued and
 * whether activity is recorded.
 */
#include "data/database/collection_test_support.h"
#include "data/stores/collection/collection_store.h"
#include "foundation/errors/app_error.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

class CollectionUpdatesTest : public testing::EmptyCollectionFixture {
protected:
    // Returns the copy as read back from the database, not the value passed in. Tests can
    // therefore save it unchanged, or compare it whole with a later read, without differences that
    // come merely from storing it.
    CollectionItem stored(const std::string& id, const std::string& cardID = Keys::charizard)
    {
        auto item = makeItem(id, cardID);
        item.locationID = LocationID("loc-main");
        item.notes = "sleeved";
        insert(item);
        // Has to follow the insert, which writes activity and outbox rows of its own.
        clearLogs();
        return *CollectionStore(db()).collectionItem(item.id);
    }

    void clearLogs() { db().execute("DELETE FROM collection_activity; DELETE FROM sync_outbox;"); }

    // The condition is pasted into the SQL as it stands, so it must be a complete WHERE
    // expression. No matching row gives nullopt, which tests check before they look into the JSON.
    std::optional<nlohmann::json> payload(const std::string& where)
    {
        const auto json = text("SELECT payload_json FROM sync_outbox WHERE " + where + ";");
        if (!json) {
            return std::nullopt;
        }
        return nlohmann::json::parse(*json);
    }
};

// Changes many columns in a single save and then follows the edit through each table it reaches:
// the item, its valuation, the search row, the activity log and the outbox.
TEST_F(CollectionUpdatesTest, UpdateWritesEveryEditedColumnWithValuationSearchActivityAndSync)
{
    auto item = stored("item-a");
    item.quantity = 4;
    item.notes = "pristine";
    // Differs from the loc-main that the fixture stored, which makes this save a move as well as
    // an edit.
    item.locationID = LocationID("loc-unknown");
    item.isGraded = true;
    item.gradingCompanyID = GradingCompanyID("grade-psa");
    item.grade = "9";
    item.purchasePrice = Decimal::fromString("12.50");
    item.purchaseCurrency = "USD";
    item.page = 3;
    item.manualEstimatedValue = Decimal::fromString("40");
    item.manualValueCurrency = "USD";
    item.updatedAt = std::chrono::sys_days{std::chrono::year{2025} / 6 / 1};

    CollectionStore(db()).updateCollectionItem(item, {.enqueueSync = true, .recordsActivity = true});

    const auto row = CollectionStore(db()).collectionItem(item.id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->quantity, 4);
    EXPECT_EQ(row->locationID, LocationID("loc-unknown"));
    EXPECT_EQ(row->grade, "9");
    // 12.50 was saved and 12.5 is expected: the price compares by value, so trailing zeros do not
    // matter.
    EXPECT_EQ(row->purchasePrice, Decimal::fromString("12.5"));
    EXPECT_EQ(row->page, 3);
    // The caller's time is stored; card and creation time never change.
    EXPECT_EQ(text("SELECT updated_at FROM collection_items;"), ISO8601::string(item.updatedAt));
    EXPECT_EQ(row->createdAt, item.createdAt);
    // The manual value lives in the valuation table; amount and currency are joined without a
    // separator, giving 40USD.
    EXPECT_EQ(text("SELECT manual_estimated_value || manual_value_currency FROM collection_item_valuations;"), "40USD");
    EXPECT_EQ(count("collection_fts", "collection_fts MATCH 'pristine'"), 1);
    // The location_path: prefix is an FTS5 column filter, so a hit in the notes or another column
    // would not satisfy this check.
    EXPECT_EQ(count("collection_fts", "collection_fts MATCH 'location_path:unknown'"), 1);

    // Location wins over grade and manual value for the event type.
    EXPECT_EQ(text("SELECT event_type || '|' || source || '|' || card_id || '|' || COALESCE(quantity_delta, 'null') || "
                   "COALESCE(old_values_json, 'null') || COALESCE(new_values_json, 'null') FROM collection_activity;"),
              "cardMoved|manual|card.tcgdex.base1-4|nullnullnull");
    const auto activity = payload("entity_type = 'activity'");
    ASSERT_TRUE(activity);
    std::vector<std::string> keys;
    // nlohmann::json iterates object keys in sorted order, so the expected list is alphabetical.
    // The exact comparison also proves that the empty delta and value fields are left out of the
    // record.
    for (const auto& [key, value] : (*activity)["fields"].items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"cardID", "createdAt", "eventType", "itemID"}));

    const auto record = payload("entity_type = 'collectionItem' AND operation = 'update'");
    ASSERT_TRUE(record);
    // Field values travel as strings, so the number 4 is expected as text.
    EXPECT_EQ((*record)["fields"]["quantity"], "4");
    // All fields edited in one save must carry the same modification stamp; locationID serves as
    // the reference for the others.
    const auto& stamped = (*record)["fieldModifiedAt"];
    for (const auto* field : {"quantity", "notes", "locationID", "grade", "isGraded", "gradingCompanyID",
                              "purchasePrice", "purchaseCurrency", "page"}) {
        EXPECT_EQ(stamped[field], stamped["locationID"]) << field;
    }
    // The slot was not edited, so it gets no stamp. The stamps name the changed fields, not the
    // whole item.
    EXPECT_FALSE(stamped.contains("slot"));
}

// The event type is picked by precedence: a location change first, then grade, then manual value,
// and cardEdited for anything else, including a save that changes nothing. The location case is
// covered by the test above.
TEST_F(CollectionUpdatesTest, EventTypeFollowsTheFirstChangedGroup)
{
    struct Case {
        const char* label;
        std::function<void(CollectionItem&)> edit;
        const char* eventType;
    };
    const Case cases[] = {
        {"grade only", [](CollectionItem& i) { i.grade = "7"; }, "cardGraded"},
        {"grade none to empty", [](CollectionItem& i) { i.grade = ""; }, "cardGraded"},
        {"manual value", [](CollectionItem& i) { i.manualEstimatedValue = Decimal::fromString("5"); },
         "manualValueChanged"},
        {"notes", [](CollectionItem& i) { i.notes = "other"; }, "cardEdited"},
        {"nothing", [](CollectionItem&) {}, "cardEdited"},
    };
    for (const auto& c : cases) {
        // Each case stores a copy of its own, and doing so clears the logs, so the query below
        // sees only the event of this save.
        auto item = stored(std::string("item-") + c.label);
        c.edit(item);
        CollectionStore(db()).updateCollectionItem(item, {.enqueueSync = true, .recordsActivity = true});
        EXPECT_EQ(text("SELECT event_type FROM collection_activity;"), c.eventType) << c.label;
    }
}

// A save without changes still logs an edit and queues that activity, but the item itself is not
// queued. Its valuation and search row stay single instead of being added again.
TEST_F(CollectionUpdatesTest, UnchangedSaveQueuesOnlyTheActivity)
{
    const auto item = stored("item-same");
    CollectionStore(db()).updateCollectionItem(item, {.enqueueSync = true, .recordsActivity = true});
    EXPECT_EQ(count("collection_activity", "event_type = 'cardEdited' AND source = 'manual'"), 1);
    EXPECT_EQ(count("sync_outbox", "entity_type = 'activity'"), 1);
    EXPECT_EQ(count("sync_outbox", "entity_type = 'collectionItem'"), 0);
    EXPECT_EQ(count("collection_item_valuations"), 1);
    EXPECT_EQ(count("collection_fts", "item_id = 'item-same'"), 1);

    // An empty grade on an ungraded copy logs a grading event but is no field change.
    auto emptyGrade = item;
    // The event type tells a missing grade from an empty one, while the comparison that decides on
    // a sync record treats them as equal. Hence a cardGraded event with no collectionItem record.
    emptyGrade.grade = "";
    clearLogs();
    CollectionStore(db()).updateCollectionItem(emptyGrade, {.enqueueSync = true, .recordsActivity = true});
    EXPECT_EQ(text("SELECT event_type FROM collection_activity;"), "cardGraded");
    EXPECT_EQ(count("sync_outbox", "entity_type = 'collectionItem'"), 0);
}

// With enqueueSync off, the activity source becomes system instead of manual, and neither the item
// nor its activity enters the outbox.
TEST_F(CollectionUpdatesTest, RemoteApplyIsLoggedAsSystemAndQueuesNothing)
{
    auto item = stored("item-remote");
    item.quantity = 2;
    CollectionStore(db()).updateCollectionItem(item, {.enqueueSync = false, .recordsActivity = true});
    EXPECT_EQ(count("collection_activity", "source = 'system'"), 1);
    EXPECT_EQ(count("sync_outbox"), 0);
    // With recordsActivity off as well, the log stays at the one row from the save before.
    CollectionStore(db()).updateCollectionItem(item, {.enqueueSync = false, .recordsActivity = false});
    EXPECT_EQ(count("collection_activity"), 1);
}

// Each case makes one edit that must be refused with an exact message, and the copy and logs are
// checked once after all of them.
TEST_F(CollectionUpdatesTest, ValidationRefusesBeforeAnyWrite)
{
    const auto original = stored("item-valid");
    struct Case {
        std::function<void(CollectionItem&)> edit;
        const char* message;
    };
    const Case cases[] = {
        {[](CollectionItem& i) {
             // Two rules are broken at once, as the copy is also graded without company or grade.
             // The expected message shows that quantity is checked first.
             i.quantity = 0;
             i.isGraded = true;
         },
         "Quantity must be greater than zero"},
        {[](CollectionItem& i) { i.quantity = -1; }, "Quantity must be greater than zero"},
        {[](CollectionItem& i) { i.quantity = 10'000; }, "Quantity must be at most 9999"},
        {[](CollectionItem& i) { i.purchasePrice = Decimal::fromString("-3"); },
         "Purchase price must be between 0 and 9999999999999.99"},
        {[](CollectionItem& i) { i.askingPrice = Decimal::fromString("1e37"); },
         "Asking price must be between 0 and 9999999999999.99"},
        {[](CollectionItem& i) {
             i.isGraded = true;
             i.gradingCompanyID = GradingCompanyID("grade-psa");
             i.grade = "";
         },
         "Graded cards require a company and grade"},
        {[](CollectionItem& i) {
             i.isGraded = true;
             i.gradingCompanyID = GradingCompanyID("grade-psa");
             // Whitespace alone counts as no grade.
             i.grade = " \t ";
         },
         "Graded cards require a company and grade"},
        {[](CollectionItem& i) {
             i.isGraded = true;
             i.grade = "10";
         },
         "Graded cards require a company and grade"},
        {[](CollectionItem& i) {
             i.isGraded = true;
             i.gradingCompanyID = GradingCompanyID("grade-psa");
         },
         "Graded cards require a company and grade"},
    };
    for (const auto& c : cases) {
        auto item = original;
        // A valid change rides along with the invalid one, so a save that wrote before validating
        // would show up when the stored copy is compared with the original.
        item.notes = "changed";
        c.edit(item);
        try {
            CollectionStore(db()).updateCollectionItem(item, {.enqueueSync = true, .recordsActivity = true});
            // ADD_FAILURE records the failure and lets the loop go on, so one accepted case does
            // not hide the rest.
            ADD_FAILURE() << "accepted " << c.message;
        } catch (const AppError& error) {
            EXPECT_EQ(error, AppError::validation(c.message));
        }
    }
    EXPECT_EQ(CollectionStore(db()).collectionItem(original.id), original);
    EXPECT_EQ(count("collection_activity"), 0);
    EXPECT_EQ(count("sync_outbox"), 0);

    // Ungraded copies keep whatever grade text they carry.
    auto ungraded = original;
    // Company and grade are required only when isGraded is set, so a grade of 8 without a company
    // is accepted here.
    ungraded.grade = "8";
    CollectionStore(db()).updateCollectionItem(ungraded, {.enqueueSync = true, .recordsActivity = true});
    EXPECT_EQ(text("SELECT grade || '|' || COALESCE(grading_company_id, 'null') FROM collection_items;"), "8|null");
}

TEST_F(CollectionUpdatesTest, UnknownItemFailsWithNotFoundAndWritesNothing)
{
    auto ghost = makeItem("item-ghost", Keys::charizard);
    // The favourite flag would add a card flag row, so the zero count below shows that the missing
    // item stops the save before such side effects, or undoes them.
    ghost.isFavorite = true;
    try {
        CollectionStore(db()).updateCollectionItem(ghost, {.enqueueSync = true, .recordsActivity = true});
        FAIL();
    } catch (const AppError& error) {
        EXPECT_EQ(error, AppError::notFound("collection item"));
    }
    EXPECT_EQ(count("collection_card_flags"), 0);
    EXPECT_EQ(count("collection_item_valuations"), 0);
    EXPECT_EQ(count("collection_fts"), 0);
    EXPECT_EQ(count("collection_activity"), 0);
    EXPECT_EQ(count("sync_outbox"), 0);
    // Depth 0 means the failed save left no transaction open on the connection for later calls.
    EXPECT_EQ(db().transactionDepth(), 0);
}

// Marking one copy sets the card's flag and is mirrored onto its other copies. Clearing one copy
// affects that copy alone and keeps the card flagged.
TEST_F(CollectionUpdatesTest, FavouriteMarksTheCardButClearingLeavesItAlone)
{
    auto first = stored("fav-1");
    const auto second = stored("fav-2");
    first.isFavorite = true;
    CollectionStore(db()).updateCollectionItem(first, {.enqueueSync = true, .recordsActivity = true});
    EXPECT_EQ(count("collection_card_flags", "card_id = 'card.tcgdex.base1-4' AND is_favorite = 1"), 1);
    EXPECT_EQ(count("collection_items", "is_favorite = 1"), 2);

    // Read again on purpose: second was fetched before the mirroring and still holds false, so
    // clearing it would change nothing.
    auto cleared = *CollectionStore(db()).collectionItem(second.id);
    cleared.isFavorite = false;
    CollectionStore(db()).updateCollectionItem(cleared, {.enqueueSync = true, .recordsActivity = true});
    EXPECT_EQ(count("collection_card_flags", "is_favorite = 1"), 1);
    EXPECT_EQ(text("SELECT GROUP_CONCAT(id || '=' || is_favorite) FROM (SELECT * FROM collection_items ORDER BY id);"),
              "fav-1=1,fav-2=0");
}

TEST_F(CollectionUpdatesTest, JoinsAnOpenTransaction)
{
    auto item = stored("item-joined");
    item.quantity = 7;
    EXPECT_THROW(db().transaction([&] {
        CollectionStore(db()).updateCollectionItem(item, {.enqueueSync = true, .recordsActivity = true});
        // The depth is still 1 after the save, so the store has joined the caller's transaction
        // and not committed anything by itself.
        EXPECT_EQ(db().transactionDepth(), 1);
        throw std::runtime_error("caller gives up");
    }),
                 std::runtime_error);
    // The caller's exception rolls back the joined save too: the quantity is 1 again, not 7.
    EXPECT_EQ(CollectionStore(db()).collectionItem(item.id)->quantity, 1);
    EXPECT_EQ(count("collection_activity"), 0);
}

TEST_F(CollectionUpdatesTest, FailureMidWriteLeavesNoPartialRows)
{
    auto item = stored("item-broken");
    const auto fts = text("SELECT notes FROM collection_fts;");
    const auto valuation = text("SELECT updated_at FROM collection_item_valuations;");
    // The trigger makes the activity insert fail partway through the save. RAISE(ABORT) undoes
    // only the failing statement, so anything written before it has to be rolled back by the
    // store's transaction.
    db().execute("CREATE TEMP TRIGGER fail_activity BEFORE INSERT ON collection_activity "
                 "BEGIN SELECT RAISE(ABORT, 'injected'); END;");
    const auto original = item;
    // Notes, favourite and manual value are chosen because they touch the search row, the card
    // flag and the valuation, the tables checked below.
    item.notes = "rewritten";
    item.isFavorite = true;
    item.manualEstimatedValue = Decimal::fromString("3");

    EXPECT_THROW(CollectionStore(db()).updateCollectionItem(item, {.enqueueSync = true, .recordsActivity = true}),
                 SQLiteError);

    EXPECT_EQ(CollectionStore(db()).collectionItem(item.id), original);
    EXPECT_EQ(text("SELECT notes FROM collection_fts;"), fts);
    EXPECT_EQ(text("SELECT updated_at FROM collection_item_valuations;"), valuation);
    EXPECT_EQ(count("collection_card_flags"), 0);
    EXPECT_EQ(count("sync_outbox"), 0);
    EXPECT_EQ(db().transactionDepth(), 0);
}

} // namespace
} // namespace tessavane
