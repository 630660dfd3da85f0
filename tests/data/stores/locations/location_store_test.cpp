/*
 * Tests the tree of storage locations: reading it with paths and counts, changing it, and queueing
 * the changes for sync. Most tests build the same three-level tree, put copies into it, call a
 * LocationStore and then inspect tables and the sync outbox. Locations, copies, search index and
 * outbox share one database, and the failure tests check that a write changes them together or not
 * at all. Tests that count outbox rows after placing copies empty it first, so that setup cannot
 * add to the result.
 */
#include "data/database/collection_test_support.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/locations/location_store.h"
#include "foundation/errors/app_error.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

class LocationsTest : public testing::EmptyCollectionFixture {
protected:
    // Without a parent the location is a root. Siblings made here tie on sort order 10 unless a
    // test passes another value.
    static CollectionLocation makeLocation(const std::string& id, const std::optional<std::string>& parent,
                                           const std::string& name, std::int64_t sortOrder = 10)
    {
        CollectionLocation location;
        location.id = LocationID(id);
        if (parent) {
            location.parentID = LocationID(*parent);
        }
        location.name = name;
        location.kind = LocationKind::binder;
        location.sortOrder = sortOrder;
        return location;
    }

    // Binder "b" with page "p1" under it and page "p2" under p1.
    void insertTree(bool enqueueSync = false)
    {
        // Parents go in before their children, since the store refuses a parent id it cannot find.
        LocationStore(db()).insertLocation(makeLocation("b", std::nullopt, "Binder"), enqueueSync);
        LocationStore(db()).insertLocation(makeLocation("p1", "b", "Page 1"), enqueueSync);
        LocationStore(db()).insertLocation(makeLocation("p2", "p1", "Page 2"), enqueueSync);
    }

    // The quantity matters to the counts: one row with quantity 3 adds 3 to a location's card
    // count but is a single copy record.
    void insertAt(const std::string& id, const std::string& location, std::int64_t quantity)
    {
        auto item = makeItem(id, Keys::charizard);
        item.locationID = LocationID(location);
        item.quantity = quantity;
        insert(item, false);
    }

    // Takes an SQL condition; "1" matches all rows, so outbox("1") is the size of the whole queue.
    std::int64_t outbox(const std::string& where) { return count("sync_outbox", where); }
};

TEST_F(LocationsTest, ReadsTreeWithDirectCountsAndPaths)
{
    insertTree();
    insertAt("i1", "b", 3);
    insertAt("i2", "b", 1);
    insertAt("i3", "p2", 2);
    LocationStore(db()).insertLocation(makeLocation("a", std::nullopt, "Album"), false);
    // The helper makes only binders, so the kind is changed in SQL. The stored word "case" is a
    // C++ keyword, so the enumerator it reads back as has another name, storageCase.
    db().execute("UPDATE collection_locations SET kind = 'case' WHERE id = 'a';");

    const auto all = LocationStore(db()).allLocations();
    std::vector<std::string> order;
    for (const auto& location : all) {
        order.push_back(location.id.rawValue());
    }
    // The test did not insert loc-main and loc-unknown; they are there from the start and frame
    // the list. Album precedes Binder although it was added last, and pages follow their binder.
    EXPECT_EQ(order, (std::vector<std::string>{"loc-main", "a", "b", "p1", "p2", "loc-unknown"}));

    const auto binder = LocationStore(db()).location(LocationID("b"));
    ASSERT_TRUE(binder);
    // Counts are direct: 3 + 1 in the binder itself, without the 2 lying in "p2".
    EXPECT_EQ(binder->cardCount, 4);
    EXPECT_EQ(binder->pathNames, std::vector<std::string>{"Binder"});
    const auto page = LocationStore(db()).location(LocationID("p2"));
    EXPECT_EQ(page->cardCount, 2);
    // The path runs from the root down and ends with the location's own name.
    EXPECT_EQ(page->pathNames, (std::vector<std::string>{"Binder", "Page 1", "Page 2"}));
    const auto album = LocationStore(db()).location(LocationID("a"));
    EXPECT_EQ(album->kind, LocationKind::storageCase);
    EXPECT_EQ(album->pathNames, std::vector<std::string>{"Album"});
    EXPECT_FALSE(LocationStore(db()).location(LocationID("nowhere")));
}

TEST_F(LocationsTest, ChildrenAreDirectAndSubtreeTotalsCoverEveryLevel)
{
    insertTree();
    // Sort order 5 puts this page ahead of "p1", which has 10, although it is inserted later.
    LocationStore(db()).insertLocation(makeLocation("p0", "b", "Page 0", 5), false);
    insertAt("i1", "b", 3);
    insertAt("i2", "p2", 2);
    insertAt("i3", "loc-main", 7);

    std::vector<std::string> children;
    for (const auto& child : LocationStore(db()).childLocations(LocationID("b"))) {
        children.push_back(child.id.rawValue());
    }
    // "p2" is a grandchild of the binder, so it is left out.
    EXPECT_EQ(children, (std::vector<std::string>{"p0", "p1"}));
    EXPECT_EQ(LocationStore(db()).childLocations(LocationID("b"))[1].pathNames,
              (std::vector<std::string>{"Binder", "Page 1"}));

    // 3 in the binder plus 2 two levels down make 5; the 7 in loc-main lie outside the subtree.
    EXPECT_EQ(LocationStore(db()).subtreeCardCount(LocationID("b")), 5);
    // "p1" holds nothing itself and gets its 2 from "p2".
    EXPECT_EQ(LocationStore(db()).subtreeCardCount(LocationID("p1")), 2);
    EXPECT_EQ(LocationStore(db()).subtreeCardCount(LocationID("p0")), 0);
    // An unknown id counts as zero rather than raising an error.
    EXPECT_EQ(LocationStore(db()).subtreeCardCount(LocationID("nowhere")), 0);

    // The binder now holds rows of 3 and 2, so the inventory has 2 copies and 5 cards. Its subtree
    // total would be 7, which shows that the inventory leaves out deeper levels.
    insertAt("i4", "b", 2);
    const auto inventory = LocationStore(db()).locationInventory(LocationID("b"));
    ASSERT_TRUE(inventory.location);
    EXPECT_EQ(inventory.location->pathNames, std::vector<std::string>{"Binder"});
    EXPECT_EQ(inventory.copyCount, 2);
    EXPECT_EQ(inventory.cardCount, 5);
    EXPECT_EQ(inventory.location->cardCount, 5);
    // An unknown location gives a default inventory with no location, not an exception.
    EXPECT_EQ(LocationStore(db()).locationInventory(LocationID("nowhere")), LocationInventory{});
}

TEST_F(LocationsTest, InsertUpdateAndDeleteQueueLocationRecords)
{
    insertTree(true);
    EXPECT_EQ(outbox("entity_type = 'location' AND operation = 'create'"), 3);
    const auto payload = nlohmann::json::parse(
        *text("SELECT payload_json FROM sync_outbox WHERE entity_type = 'location' AND entity_id = 'p1';"));
    EXPECT_EQ(payload["fields"]["parentID"], "b");
    EXPECT_EQ(payload["fields"]["kind"], "binder");
    // Unset notes are left out of the payload altogether, not sent as null.
    EXPECT_FALSE(payload["fields"].contains("notes"));

    auto renamed = makeLocation("p1", "b", "First page");
    renamed.notes = "";
    LocationStore(db()).updateLocation(renamed, true);
    EXPECT_EQ(LocationStore(db()).location(LocationID("p1"))->name, "First page");
    // The pending create row is rewritten with the update and a bumped version.
    EXPECT_EQ(outbox("entity_id = 'p1' AND operation = 'update' AND local_version = 2"), 1);

    // The fixed main location may be edited, but the edit is not queued even though sync is asked
    // for.
    LocationStore(db()).updateLocation(makeLocation("loc-main", std::nullopt, "Everything", 0), true);
    EXPECT_EQ(outbox("entity_id = 'loc-main'"), 0);
}

TEST_F(LocationsTest, DeleteMovesSubtreeCopiesReindexesAndQueuesThem)
{
    insertTree();
    insertAt("i1", "b", 1);
    insertAt("i2", "p2", 2);
    insertAt("elsewhere", "loc-main", 1);
    db().execute("DELETE FROM sync_outbox;");

    LocationStore(db()).deleteLocation(LocationID("b"), LocationID("loc-unknown"), true);

    EXPECT_EQ(count("collection_locations", "id IN ('b', 'p1', 'p2')"), 0);
    // Both copies move, the one in the binder and the one two levels below it. Their quantities 1
    // and 2 give the card count of 3 checked next.
    EXPECT_EQ(count("collection_items", "location_id = 'loc-unknown'"), 2);
    EXPECT_EQ(LocationStore(db()).location(LocationID("loc-unknown"))->cardCount, 3);
    // The search index holds the location's name, so moved copies must be indexed again or they
    // would still be found under their old place.
    EXPECT_EQ(count("collection_fts", "item_id IN ('i1', 'i2') AND collection_fts MATCH '\"Unknown\"'"), 2);
    EXPECT_EQ(outbox("entity_type = 'collectionItem' AND entity_id IN ('i1', 'i2')"), 2);
    // The same total without the id filter shows that the untouched copy in loc-main was not
    // queued.
    EXPECT_EQ(outbox("entity_type = 'collectionItem'"), 2);
    // Deletion records deepest first, the given location last.
    const auto deleted =
        db().query("SELECT entity_id FROM sync_outbox WHERE entity_type = 'location' AND operation = 'delete' "
                   "ORDER BY rowid;",
                   {}, [](SQLiteStatement& row) { return row.string(0); });
    EXPECT_EQ(deleted, (std::vector<std::string>{"p2", "p1", "b"}));
}

TEST_F(LocationsTest, DeleteWithoutTargetOrSyncLeavesCopiesUnplacedAndQueuesNothing)
{
    insertTree();
    insertAt("i1", "p1", 1);
    db().execute("DELETE FROM sync_outbox;");
    // With no target, the copies below "p1" stay in the collection and lose their location.
    LocationStore(db()).deleteLocation(LocationID("p1"), std::nullopt, false);
    EXPECT_FALSE(CollectionStore(db()).collectionItem(CollectionItemID("i1"))->locationID);
    EXPECT_EQ(count("collection_locations", "id IN ('p1', 'p2')"), 0);
    // Deletion runs downwards only, so the parent stays.
    EXPECT_EQ(count("collection_locations", "id = 'b'"), 1);
    EXPECT_EQ(outbox("1"), 0);
}

TEST_F(LocationsTest, ParentCannotBeTheLocationOrItsDescendant)
{
    insertTree();
    // The first pair puts the binder under itself. The second puts it under "p2", whose ancestors
    // are "p1" and then "b", which would close a loop.
    for (const auto& [id, parent] : std::vector<std::pair<std::string, std::string>>{{"b", "b"}, {"b", "p2"}}) {
        // Starts from the stored row and changes only the parent, so nothing else in it can cause
        // the refusal.
        auto looped = *LocationStore(db()).location(LocationID(id));
        looped.parentID = LocationID(parent);
        try {
            LocationStore(db()).updateLocation(looped, true);
            FAIL() << id << " under " << parent;
        } catch (const AppError& error) {
            EXPECT_EQ(error.kind(), AppError::Kind::validation);
        }
    }
    // On insert, a location naming itself as parent is refused as well, before any row remains.
    EXPECT_THROW(LocationStore(db()).insertLocation(makeLocation("self", "self", "Self"), true), AppError);
    EXPECT_FALSE(LocationStore(db()).location(LocationID("b"))->parentID);
    EXPECT_EQ(count("collection_locations", "id = 'self'"), 0);
    // Sync was requested in all these calls, yet a refused write queues nothing.
    EXPECT_EQ(outbox("1"), 0);
}

TEST_F(LocationsTest, WalksEndOnACycleFromOutside)
{
    insertTree();
    // A loop b -> p2 -> p1 -> b written around the store, as a faulty import could.
    db().execute("PRAGMA foreign_keys = OFF;");
    // The store refuses such a parent in updateLocation, so the loop has to be made in SQL.
    db().execute("UPDATE collection_locations SET parent_id = 'p2' WHERE id = 'b';");
    db().execute("PRAGMA foreign_keys = ON;");

    const auto all = LocationStore(db()).allLocations();
    // The two fixed locations and the three in the loop are all listed once, though none of the
    // three can be reached from a root.
    EXPECT_EQ(all.size(), 5U);
    // When the walk to the root meets a loop, the path falls back to the location's own name.
    EXPECT_EQ(LocationStore(db()).location(LocationID("p1"))->pathNames, std::vector<std::string>{"Page 1"});
    // A child hung under the loop is not its own ancestor, so it is accepted and its walks end as well.
    LocationStore(db()).insertLocation(makeLocation("x", "p1", "X"), false);
    EXPECT_EQ(LocationStore(db()).location(LocationID("x"))->pathNames, std::vector<std::string>{"X"});
    // Takes the extra child away again, so the final count is back to five.
    db().execute("DELETE FROM collection_locations WHERE id = 'x';");
    // The subtree walk ends too; the delete then fails on the loop's own references and leaves everything.
    EXPECT_THROW(LocationStore(db()).deleteLocation(LocationID("b"), std::nullopt, false), SQLiteError);
    EXPECT_EQ(count("collection_locations"), 5);
}

TEST_F(LocationsTest, UnknownIdsAndFixedRowsAreRefusedWithoutWrites)
{
    insertTree();
    insertAt("i1", "b", 1);
    db().execute("DELETE FROM sync_outbox;");
    // ADD_FAILURE records a missing error without leaving the test, so the remaining calls still
    // run. Only AppError is caught; another exception type would end the test as a failure.
    const auto expectError = [](AppError::Kind kind, const std::function<void()>& call) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const AppError& error) {
            EXPECT_EQ(error.kind(), kind);
        }
    };
    expectError(AppError::Kind::notFound,
                [&] { LocationStore(db()).updateLocation(makeLocation("ghost", std::nullopt, "G"), true); });
    expectError(AppError::Kind::notFound,
                [&] { LocationStore(db()).deleteLocation(LocationID("ghost"), std::nullopt, true); });
    // Here the location exists and only the target is unknown. The checks at the end show that the
    // binder and its copy were left alone.
    expectError(AppError::Kind::notFound,
                [&] { LocationStore(db()).deleteLocation(LocationID("b"), LocationID("ghost"), true); });
    expectError(AppError::Kind::notFound,
                [&] { LocationStore(db()).insertLocation(makeLocation("n", "ghost", "N"), true); });
    // The two fixed locations can be neither deleted nor put under a parent.
    for (const char* fixed : {"loc-main", "loc-unknown"}) {
        expectError(AppError::Kind::validation,
                    [&] { LocationStore(db()).deleteLocation(LocationID(fixed), std::nullopt, true); });
        auto moved = *LocationStore(db()).location(LocationID(fixed));
        moved.parentID = LocationID("b");
        expectError(AppError::Kind::validation, [&] { LocationStore(db()).updateLocation(moved, true); });
    }
    EXPECT_EQ(count("collection_locations"), 5);
    EXPECT_EQ(CollectionStore(db()).collectionItem(CollectionItemID("i1"))->locationID, LocationID("b"));
    EXPECT_EQ(outbox("1"), 0);
}

TEST_F(LocationsTest, FailureMidWriteLeavesNoPartialRows)
{
    insertTree();
    insertAt("i1", "p2", 1);
    db().execute("DELETE FROM sync_outbox;");
    // Makes the queueing step of each write fail. ABORT undoes only the statement that hit it, so
    // changes made by earlier statements vanish only if the store rolls back its own transaction.
    db().execute("CREATE TEMP TRIGGER fail_outbox BEFORE INSERT ON sync_outbox "
                 "BEGIN SELECT RAISE(ABORT, 'injected'); END;");

    EXPECT_THROW(LocationStore(db()).insertLocation(makeLocation("n", "b", "New"), true), SQLiteError);
    EXPECT_THROW(LocationStore(db()).updateLocation(makeLocation("p1", "b", "Renamed"), true), SQLiteError);
    EXPECT_THROW(LocationStore(db()).deleteLocation(LocationID("b"), std::nullopt, true), SQLiteError);

    EXPECT_EQ(count("collection_locations", "id = 'n'"), 0);
    EXPECT_EQ(LocationStore(db()).location(LocationID("p1"))->name, "Page 1");
    EXPECT_EQ(count("collection_locations", "id IN ('b', 'p1', 'p2')"), 3);
    // The copy is still in "p2", so a failed delete also takes back the move of copies.
    EXPECT_EQ(CollectionStore(db()).collectionItem(CollectionItemID("i1"))->locationID, LocationID("p2"));
    // A depth above zero would mean a transaction was left open, and later writes would join it
    // unnoticed.
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(LocationsTest, WritesJoinAnOpenTransaction)
{
    try {
        // The three inserts finish without error inside the caller's transaction. If the store
        // committed on its own, their rows would outlive the rollback that the exception causes.
        db().transaction([&] {
            insertTree(true);
            throw std::runtime_error("caller gives up");
        });
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(count("collection_locations", "id IN ('b', 'p1', 'p2')"), 0);
    EXPECT_EQ(outbox("1"), 0);
}

} // namespace
} // namespace tessavane
