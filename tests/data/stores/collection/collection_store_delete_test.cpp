/*
 * Exercises deletion and duplication in CollectionStore against a real SQLite schema. The fixture
 * builds an item with linked rows in several tables, and each deletion test wipes the activity and
 * outbox tables before calling the store, so whatever is found there afterwards came from the call
 * under test. A log observer collects deletion failure messages, which lets the tests check the
 * phase in which a failure happened. Error cases also check that rows are untouched and that the
 * transaction depth is back to zero.
 */
#include "data/database/collection_test_support.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/sync_outbox/quantity_event_store.h"
#include "foundation/errors/app_error.h"
#include "foundation/logging/app_logger.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

// Registers a log observer for the lifetime of one test. The callback captures `this`, so the
// observer must not outlive the fixture.
class CollectionDeleteTest : public testing::EmptyCollectionFixture {
protected:
    CollectionDeleteTest()
        : m_logToken(AppLogger::addObserver([this](const AppLogRecord& record) {
            // Other log records are dropped, so the size of `failures` equals the number of failed
            // deletions logged.
            if (record.message.starts_with("collection_item_delete_failed")) {
                failures.push_back(record.message);
            }
        }))
    {
    }
    // The destructor body runs before the members are destroyed, so the callback is gone before
    // `failures` is.
    ~CollectionDeleteTest() override { AppLogger::removeObserver(m_logToken); }

    // A copy with a quantity event, a scan, a condition run, a deck allocation and an open conflict.
    void storeWithDependents(const std::string& id, std::int64_t quantity = 3)
    {
        auto item = makeItem(id, Keys::charizard);
        item.quantity = quantity;
        item.notes = "binder " + id;
        // The item goes in first because the rows below refer to its id.
        insert(item);
        QuantityEventStore(db()).recordQuantityEvent(item.id, 1);
        db().run("INSERT INTO scan_history (id, collection_item_id, created_at) VALUES (?, ?, '2025-01-01');",
                 [&](SQLiteStatement& s) {
                     // `bind` takes the value first and the parameter position, counted from 1,
                     // second.
                     s.bind("scan-" + id, 1);
                     s.bind(id, 2);
                 });
        db().run("INSERT INTO condition_analysis_runs (id, collection_item_id, algorithm_version, created_at, "
                 "evidence_json) VALUES (?, ?, 'v1', '2025-01-01', '{}');",
                 [&](SQLiteStatement& s) {
                     s.bind("run-" + id, 1);
                     s.bind(id, 2);
                 });
        // Calls share one deck. OR IGNORE lets a second call in the same test pass over the
        // existing row.
        db().execute("INSERT OR IGNORE INTO battle_decks (id, name, format_id, created_at, updated_at) "
                     "VALUES ('deck', 'Deck', 'standard', '2025-01-01', '2025-01-01');");
        db().run("INSERT INTO battle_deck_cards (id, deck_id, card_id, gameplay_identity_id, quantity, "
                 "allocated_collection_item_id) VALUES (?, 'deck', ?, ?, 1, ?);",
                 [&](SQLiteStatement& s) {
                     s.bind("slot-" + id, 1);
                     s.bind(Keys::charizard, 2);
                     // The item id also fills gameplay_identity_id, giving each slot in the shared
                     // deck a distinct value. The fourth parameter is the link that `dependents`
                     // counts.
                     s.bind(id, 3);
                     s.bind(id, 4);
                 });
        // No resolution is given here; the tests rely on the new row reading as 'unresolved'.
        // Conflicts are left out of `dependents` because deletion resolves them instead of
        // unlinking them.
        db().run("INSERT INTO sync_conflicts (id, entity_type, entity_id, conflict_type, local_payload_json, "
                 "remote_payload_json, detected_at) VALUES (?, 'collectionItem', ?, 'field', '{}', '{}', "
                 "'2025-01-01');",
                 [&](SQLiteStatement& s) {
                     s.bind("conflict-" + id, 1);
                     s.bind(id, 2);
                 });
    }

    // Removes what the setup inserts logged. It leaves sync_entity_metadata alone, so an item's
    // sync version can still be read afterwards.
    void clearLogs() { db().execute("DELETE FROM collection_activity; DELETE FROM sync_outbox;"); }

    // Counts the item row plus rows in six tables that point at it. An item from
    // `storeWithDependents` gives one per table, 7 in total. A row that survives with its link
    // cleared no longer counts, so 0 means nothing refers to the id, not that each row was
    // deleted.
    std::int64_t dependents(const std::string& id)
    {
        const auto where = "collection_item_id = '" + id + "'";
        return count("collection_items", "id = '" + id + "'") + count("collection_item_valuations", where) +
               count("collection_quantity_events", where) + count("collection_fts", "item_id = '" + id + "'") +
               count("scan_history", where) + count("condition_analysis_runs", where) +
               count("battle_deck_cards", "allocated_collection_item_id = '" + id + "'");
    }

    std::vector<std::string> failures;

private:
    int m_logToken;
};

TEST_F(CollectionDeleteTest, DeleteRemovesDependentRowsLogsActivityAndQueuesDeletion)
{
    storeWithDependents("item-a");
    storeWithDependents("item-keep");
    clearLogs();
    // Must be read before the deletion, which raises the version by one.
    const auto versionBefore =
        db().scalarInt("SELECT sync_version FROM sync_entity_metadata WHERE entity_id = 'item-a';");

    CollectionStore(db()).deleteCollectionItem(CollectionItemID("item-a"), true, CollectionActivitySource::manual);

    EXPECT_EQ(dependents("item-a"), 0);
    // The neighbour keeps its full set, which shows that the deletion is limited to the given id.
    EXPECT_EQ(dependents("item-keep"), 7);
    // Scans and deck slots outlive the copy.
    EXPECT_EQ(count("scan_history", "id = 'scan-item-a' AND collection_item_id IS NULL"), 1);
    EXPECT_EQ(count("battle_deck_cards", "id = 'slot-item-a'"), 1);
    // The delta is the whole stored quantity negated: the default of 3 becomes -3. The same value
    // appears in the queued payload as a string.
    EXPECT_EQ(text("SELECT event_type || '|' || quantity_delta || '|' || source || '|' || card_id FROM "
                   "collection_activity WHERE collection_item_id = 'item-a';"),
              "cardRemoved|-3|manual|card.tcgdex.base1-4");
    const auto activity =
        nlohmann::json::parse(*text("SELECT payload_json FROM sync_outbox WHERE entity_type = 'activity';"));
    EXPECT_EQ(activity["fields"]["quantityDelta"], "-3");
    EXPECT_EQ(activity["fields"]["eventType"], "cardRemoved");

    const auto removal = nlohmann::json::parse(
        *text("SELECT payload_json FROM sync_outbox WHERE entity_type = 'collectionItem' AND operation = 'delete';"));
    EXPECT_EQ(removal["deleted"], true);
    EXPECT_EQ(removal["syncVersion"], versionBefore + 1);
    EXPECT_EQ(removal["deletedAt"], removal["updatedAt"]);
    // The metadata row stays behind with its deletion time set, although the item row itself is
    // gone.
    EXPECT_EQ(count("sync_entity_metadata", "entity_id = 'item-a' AND deleted_at IS NOT NULL"), 1);
    EXPECT_EQ(count("sync_conflicts", "entity_id = 'item-a' AND resolution = 'supersededByDeletion' AND "
                                      "resolved_at IS NOT NULL"),
              1);
    EXPECT_EQ(count("sync_conflicts", "entity_id = 'item-keep' AND resolution = 'unresolved'"), 1);
    EXPECT_TRUE(failures.empty());
}

// The activity row is written in each of these cases; what varies is what reaches the outbox. The
// manual case with the flag off still queues its activity but no delete record, while the system
// case with the flag off queues neither.
TEST_F(CollectionDeleteTest, SourceAndSyncFlagDecideWhatIsQueued)
{
    struct Case {
        CollectionActivitySource source;
        bool enqueueSync;
        std::int64_t activityRecords;
        std::int64_t deleteRecords;
    };
    const Case cases[] = {
        {CollectionActivitySource::system, false, 0, 0},
        {CollectionActivitySource::audit, true, 1, 1},
        {CollectionActivitySource::manual, false, 1, 0},
    };
    int index = 0;
    for (const auto& c : cases) {
        const auto id = "item-case-" + std::to_string(index++);
        storeWithDependents(id);
        clearLogs();
        CollectionStore(db()).deleteCollectionItem(CollectionItemID(id), c.enqueueSync, c.source);
        // The query has no filter, so it depends on `clearLogs` having removed the previous case's
        // row.
        EXPECT_EQ(text("SELECT source FROM collection_activity;"), toString(c.source)) << id;
        EXPECT_EQ(count("sync_outbox", "entity_type = 'activity'"), c.activityRecords) << id;
        EXPECT_EQ(count("sync_outbox", "entity_type = 'collectionItem' AND operation = 'delete'"), c.deleteRecords)
            << id;
        EXPECT_EQ(dependents(id), 0) << id;
    }
}

TEST_F(CollectionDeleteTest, UnknownItemFailsWithNotFoundAndWritesNothing)
{
    storeWithDependents("item-a");
    clearLogs();
    // A conflict for an id that has no item. Together with the one from item-a it makes the 2
    // unresolved conflicts expected below, so resolving it despite the failed lookup would be
    // noticed.
    db().execute("INSERT INTO sync_conflicts (id, entity_type, entity_id, conflict_type, local_payload_json, "
                 "remote_payload_json, detected_at) VALUES ('c-ghost', 'collectionItem', 'ghost', 'field', '{}', "
                 "'{}', '2025-01-01');");
    try {
        CollectionStore(db()).deleteCollectionItem(CollectionItemID("ghost"), true, CollectionActivitySource::manual);
        FAIL();
    } catch (const AppError& error) {
        EXPECT_EQ(error, AppError::notFound("collection item"));
    }
    EXPECT_EQ(count("collection_activity"), 0);
    EXPECT_EQ(count("sync_outbox"), 0);
    EXPECT_EQ(count("sync_conflicts", "resolution = 'unresolved'"), 2);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].starts_with("collection_item_delete_failed item=ghost phase=load_existing "
                                        "enqueue_sync=true"))
        << failures[0];
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(CollectionDeleteTest, FailureInItemStepIsLoggedAndRolledBack)
{
    storeWithDependents("item-a");
    clearLogs();
    // RAISE(ABORT) undoes just the failing statement and leaves an open transaction open. The
    // unchanged rows and zero depth checked below therefore depend on the store rolling back.
    db().execute("CREATE TEMP TRIGGER fail_delete BEFORE DELETE ON collection_items "
                 "BEGIN SELECT RAISE(ABORT, 'injected'); END;");

    EXPECT_THROW(
        CollectionStore(db()).deleteCollectionItem(CollectionItemID("item-a"), false, CollectionActivitySource::system),
        SQLiteError);

    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(
        failures[0].starts_with("collection_item_delete_failed item=item-a phase=delete_item enqueue_sync=false"))
        << failures[0];
    EXPECT_EQ(dependents("item-a"), 7);
    EXPECT_EQ(count("collection_activity"), 0);
    EXPECT_EQ(count("sync_conflicts", "resolution = 'unresolved'"), 1);
    EXPECT_EQ(db().transactionDepth(), 0);
}

// Covers an empty batch, a batch with an unknown id in the middle and a valid batch, in that order
// on the same data.
TEST_F(CollectionDeleteTest, BatchQueuesEachDeletionAndFailsAsOne)
{
    for (const auto* id : {"b-1", "b-2", "b-3", "b-4"}) {
        storeWithDependents(id);
    }
    clearLogs();
    // Reset after the setup, whose own statements would otherwise be counted. An empty batch must
    // not run any SQL.
    db().resetSQLOperationCount();
    CollectionStore(db()).deleteCollectionItems({});
    EXPECT_EQ(db().currentSQLOperationCount(), 0);

    // The valid b-1 comes before the unknown id, so its deletion has to be undone as well.
    EXPECT_THROW(CollectionStore(db()).deleteCollectionItems(
                     {CollectionItemID("b-1"), CollectionItemID("ghost"), CollectionItemID("b-2")}),
                 AppError);
    // Two intact items at 7 each give 14.
    EXPECT_EQ(dependents("b-1") + dependents("b-2"), 14);
    EXPECT_EQ(count("collection_activity"), 0);
    EXPECT_EQ(count("sync_outbox"), 0);
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_EQ(db().transactionDepth(), 0);

    CollectionStore(db()).deleteCollectionItems({CollectionItemID("b-3"), CollectionItemID("b-4")});
    EXPECT_EQ(dependents("b-3") + dependents("b-4"), 0);
    EXPECT_EQ(count("collection_activity", "event_type = 'cardRemoved' AND source = 'manual'"), 2);
    EXPECT_EQ(count("sync_outbox", "entity_type = 'activity'"), 2);
    EXPECT_EQ(count("sync_outbox", "entity_type = 'collectionItem' AND operation = 'delete'"), 2);
    // The total is 2 and not more because the failed batch left the conflicts of b-1 and b-2
    // unresolved.
    EXPECT_EQ(count("sync_conflicts", "resolution = 'supersededByDeletion'"), 2);
}

// Card, variant, condition, currency, location and notes carry over to the copy. Details tied to
// one physical card, such as grading, prices and sale flags, are reset, and the quantity drops
// from 3 to 1.
TEST_F(CollectionDeleteTest, DuplicateAddsAFreshCopy)
{
    auto item = makeItem("item-graded", Keys::charizard);
    item.quantity = 3;
    item.cardVariantID = CardVariantID("card.tcgdex.base1-4.variant.holo");
    item.conditionID = ConditionID("cond-mint");
    item.isGraded = true;
    item.gradingCompanyID = GradingCompanyID("grade-psa");
    item.grade = "10";
    item.certificationNumber = "123";
    item.isFavorite = true;
    item.isForSale = true;
    item.askingPrice = Decimal::fromString("99");
    item.purchasePrice = Decimal::fromString("12.50");
    item.purchaseCurrency = "USD";
    item.locationID = LocationID("loc-unknown");
    item.binder = "Red";
    item.page = 2;
    item.slot = 5;
    item.notes = "centred";
    item.manualEstimatedValue = Decimal::fromString("80");
    insert(item);
    clearLogs();

    const auto copyID = CollectionStore(db()).duplicateCollectionItem(item.id);

    EXPECT_NE(copyID, item.id);
    EXPECT_EQ(copyID.rawValue().size(), 36u);
    const auto copy = CollectionStore(db()).collectionItem(copyID);
    // Stops the test here if the copy is missing, since the lines below dereference it.
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->cardID, item.cardID);
    EXPECT_EQ(copy->cardVariantID, item.cardVariantID);
    EXPECT_EQ(copy->conditionID, item.conditionID);
    EXPECT_EQ(copy->quantity, 1);
    EXPECT_FALSE(copy->isGraded);
    // The `||` chain tests whether any of these optionals holds a value, so one leftover field is
    // enough to fail it.
    EXPECT_FALSE(copy->gradingCompanyID || copy->grade || copy->certificationNumber);
    EXPECT_FALSE(copy->isFavorite || copy->isForSale || copy->isForTrade);
    EXPECT_FALSE(copy->purchasePrice || copy->askingPrice || copy->manualEstimatedValue);
    EXPECT_EQ(copy->purchaseCurrency, "USD");
    EXPECT_EQ(copy->locationID, item.locationID);
    EXPECT_EQ(copy->binder, "Red");
    EXPECT_EQ(copy->page, 2);
    EXPECT_EQ(copy->slot, 5);
    EXPECT_EQ(copy->notes, "centred");
    // Duplicating adds a copy without taking one from the source, whose quantity stays at 3.
    EXPECT_EQ(CollectionStore(db()).collectionItem(item.id)->quantity, 3);
    EXPECT_EQ(count("collection_activity", "event_type = 'cardAdded' AND collection_item_id = '" + copyID.rawValue() +
                                               "' AND source = 'manual'"),
              1);
    EXPECT_EQ(count("sync_outbox", "entity_type = 'collectionItem' AND operation = 'create' AND entity_id = '" +
                                       copyID.rawValue() + "'"),
              1);
    EXPECT_EQ(count("collection_fts", "item_id = '" + copyID.rawValue() + "'"), 1);

    try {
        CollectionStore(db()).duplicateCollectionItem(CollectionItemID("ghost"));
        FAIL();
    } catch (const AppError& error) {
        EXPECT_EQ(error, AppError::notFound("collection item"));
    }
    // The source and its one copy; the failed call for the unknown id added no row.
    EXPECT_EQ(count("collection_items"), 2);
}

} // namespace
} // namespace tessavane
