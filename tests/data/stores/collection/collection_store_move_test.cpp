/*
 * Follows a collection item as CollectionStore moves it between locations, and checks each place
 * the move must reach: the item's columns, the full-text index, the activity log and the sync
 * outbox. Tests file copies in the main collection first, usually clear the logs, then move them
 * singly or as a batch. Failure cases check that all of these places stay as they were, because a
 * move that updated only some of them would leave search or sync out of step with the item.
 */
#include "data/database/collection_test_support.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "foundation/errors/app_error.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

class CollectionMoveTest : public testing::EmptyCollectionFixture {
protected:
    CollectionMoveTest()
    {
        // The binder sits under loc-main, where copies are first filed. The word "Blue" in its
        // name lets a search on location_path tell moved copies from unmoved ones.
        db().execute("INSERT INTO collection_locations (id, parent_id, name, kind) "
                     "VALUES ('loc-binder', 'loc-main', 'Blue Binder', 'binder');");
    }

    // A copy filed in the main collection on page 1, slot 1.
    void storeFiled(const std::string& id)
    {
        auto item = makeItem(id, Keys::pikachuBase);
        item.locationID = LocationID("loc-main");
        item.page = 1;
        item.slot = 1;
        insert(item);
    }

    // Empties the two logs that tests count, but leaves sync_entity_metadata alone, so the field
    // stamps from filing survive and can be compared after a move.
    void clearLogs() { db().execute("DELETE FROM collection_activity; DELETE FROM sync_outbox;"); }

    // Gives location, page and slot as one string, such as "loc-main/1/1". Each COALESCE is needed
    // because joining a NULL with || would turn the whole string into NULL.
    std::optional<std::string> place(const std::string& id)
    {
        return text("SELECT COALESCE(location_id, 'null') || '/' || COALESCE(page, 'null') || '/' || "
                    "COALESCE(slot, 'null') FROM collection_items WHERE id = '" +
                    id + "';");
    }

    // Requires a queued entry for this item, since the query result is dereferenced without a
    // check.
    nlohmann::json itemRecord(const std::string& id)
    {
        return nlohmann::json::parse(*text("SELECT payload_json FROM sync_outbox WHERE entity_type = "
                                           "'collectionItem' AND entity_id = '" +
                                           id + "';"));
    }
};

TEST_F(CollectionMoveTest, MoveStoresPlaceReindexesAndQueuesLocationChange)
{
    storeFiled("item-a");
    clearLogs();
    // Filing and moving may fall in the same millisecond: an older stamp makes a fresh one tell apart.
    db().execute("UPDATE sync_entity_metadata SET field_modified_json = json_set(field_modified_json, '$.locationID', "
                 "'2020-01-01T00:00:00.000Z') WHERE entity_type = 'collectionItem' AND entity_id = 'item-a';");
    const auto stampedBefore = SyncOutboxStore(db()).fieldModifiedMap(SyncEntityType::collectionItem, "item-a");
    // An UPDATE that matches no row succeeds silently, so this confirms that the old stamp is in
    // place. Otherwise the later inequality could pass for the wrong reason.
    ASSERT_EQ(stampedBefore.at("locationID"), "2020-01-01T00:00:00.000Z");

    CollectionStore(db()).moveCollectionItem(CollectionItemID("item-a"), LocationID("loc-binder"), 2, 5,
                                             CollectionActivitySource::manual);

    EXPECT_EQ(place("item-a"), "loc-binder/2/5");
    // These timestamps are compared as text, which works because their year-first format sorts in
    // time order.
    EXPECT_GT(*text("SELECT updated_at FROM collection_items;"), std::string("2025-01-02"));
    // The match can only come from the new location's name, so the index entry was rebuilt along
    // with the move.
    EXPECT_EQ(count("collection_fts", "collection_fts MATCH 'location_path:blue'"), 1);
    EXPECT_EQ(text("SELECT event_type || '|' || source || '|' || card_id || '|' || COALESCE(quantity_delta, 'null') "
                   "FROM collection_activity;"),
              "cardMoved|manual|card.tcgdex.base1-58|null");
    const auto activity =
        nlohmann::json::parse(*text("SELECT payload_json FROM sync_outbox WHERE entity_type = 'activity';"));
    EXPECT_EQ(activity["fields"]["cardID"], Keys::pikachuBase);
    EXPECT_EQ(activity["fields"]["itemID"], "item-a");

    const auto record = itemRecord("item-a");
    EXPECT_EQ(record["fields"]["locationID"], "loc-binder");
    // Page is an integer in the move call but travels as a string in the sync record, so the
    // comparison is with "2" and not 2.
    EXPECT_EQ(record["fields"]["page"], "2");
    // Only the location is stamped, even though page and slot moved too.
    EXPECT_NE(record["fieldModifiedAt"]["locationID"], stampedBefore.at("locationID"));
    EXPECT_FALSE(record["fieldModifiedAt"].contains("page"));
    EXPECT_FALSE(record["fieldModifiedAt"].contains("slot"));
}

TEST_F(CollectionMoveTest, AbsentPlaceValuesClearTheColumns)
{
    storeFiled("item-a");
    CollectionStore(db()).moveCollectionItem(CollectionItemID("item-a"), LocationID("loc-binder"), std::nullopt,
                                             std::nullopt, CollectionActivitySource::manual);
    EXPECT_EQ(place("item-a"), "loc-binder/null/null");
    // The three values are independent: a slot is stored even with no location or page. The audit
    // source sets this move apart from the manual one above in the activity count.
    CollectionStore(db()).moveCollectionItem(CollectionItemID("item-a"), std::nullopt, std::nullopt, 4,
                                             CollectionActivitySource::audit);
    EXPECT_EQ(place("item-a"), "null/null/4");
    EXPECT_EQ(count("collection_activity", "event_type = 'cardMoved' AND source = 'audit'"), 1);
}

TEST_F(CollectionMoveTest, SystemMoveQueuesOnlyTheItemChange)
{
    storeFiled("item-a");
    clearLogs();
    // Only the slot changes, from 1 to 2 within the same location, and that still counts as a
    // move. A system move is logged locally, but its activity row is not queued for sync; the item
    // change is.
    CollectionStore(db()).moveCollectionItem(CollectionItemID("item-a"), LocationID("loc-main"), 1, 2,
                                             CollectionActivitySource::system);
    EXPECT_EQ(count("collection_activity", "source = 'system'"), 1);
    EXPECT_EQ(count("sync_outbox", "entity_type = 'activity'"), 0);
    EXPECT_EQ(count("sync_outbox", "entity_type = 'collectionItem' AND operation = 'update'"), 1);
}

TEST_F(CollectionMoveTest, UnknownItemFailsWithNotFoundAndWritesNothing)
{
    storeFiled("item-a");
    clearLogs();
    // The first list uses the single form and the second the batch form. In the batch the valid
    // item-a comes before ghost, so the unknown id must stop the whole batch and not just its own
    // move.
    for (const auto& ids : {std::vector<CollectionItemID>{CollectionItemID("ghost")},
                            std::vector<CollectionItemID>{CollectionItemID("item-a"), CollectionItemID("ghost")}}) {
        try {
            if (ids.size() == 1) {
                CollectionStore(db()).moveCollectionItem(ids[0], LocationID("loc-binder"), 1, 1,
                                                         CollectionActivitySource::manual);
            } else {
                CollectionStore(db()).moveCollectionItems(ids, LocationID("loc-binder"), 1, 1);
            }
            FAIL();
        } catch (const AppError& error) {
            EXPECT_EQ(error, AppError::notFound("collection item"));
        }
    }
    EXPECT_EQ(place("item-a"), "loc-main/1/1");
    EXPECT_EQ(count("collection_activity"), 0);
    EXPECT_EQ(count("sync_outbox"), 0);
    // The item must still have exactly one index entry, neither dropped nor doubled by the failed
    // batch.
    EXPECT_EQ(count("collection_fts", "item_id = 'item-a'"), 1);
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(CollectionMoveTest, FailureMidMoveLeavesNoPartialChange)
{
    storeFiled("item-a");
    storeFiled("item-b");
    clearLogs();
    const auto updatedAt = text("SELECT updated_at FROM collection_items WHERE id = 'item-a';");
    // The trigger makes the activity insert fail, which aborts that statement but does not end the
    // transaction. Column and index changes already made depend on the store's rollback to be
    // undone.
    db().execute("CREATE TEMP TRIGGER fail_activity BEFORE INSERT ON collection_activity "
                 "BEGIN SELECT RAISE(ABORT, 'injected'); END;");

    EXPECT_THROW(CollectionStore(db()).moveCollectionItem(CollectionItemID("item-a"), LocationID("loc-binder"), 2, 2,
                                                          CollectionActivitySource::manual),
                 SQLiteError);
    EXPECT_THROW(CollectionStore(db()).moveCollectionItems({CollectionItemID("item-a"), CollectionItemID("item-b")},
                                                           LocationID("loc-binder"), 2, 2),
                 SQLiteError);

    EXPECT_EQ(place("item-a"), "loc-main/1/1");
    EXPECT_EQ(place("item-b"), "loc-main/1/1");
    EXPECT_EQ(text("SELECT updated_at FROM collection_items WHERE id = 'item-a';"), updatedAt);
    // The two index checks complement each other: no entry has the new path, and both original
    // entries are still there.
    EXPECT_EQ(count("collection_fts", "collection_fts MATCH 'location_path:blue'"), 0);
    EXPECT_EQ(count("collection_fts"), 2);
    EXPECT_EQ(count("sync_outbox"), 0);
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(CollectionMoveTest, SingleMoveJoinsAnOpenTransaction)
{
    storeFiled("item-a");
    EXPECT_THROW(db().transaction([&] {
        CollectionStore(db()).moveCollectionItem(CollectionItemID("item-a"), LocationID("loc-binder"), 2, 2,
                                                 CollectionActivitySource::audit);
        // Depth stays at 1 after the move returns, so the move neither ended the caller's
        // transaction nor left a nested one open. The throw then rolls everything back; had the
        // move committed by itself, the item would stay in the binder.
        EXPECT_EQ(db().transactionDepth(), 1);
        throw std::runtime_error("caller gives up");
    }),
                 std::runtime_error);
    EXPECT_EQ(place("item-a"), "loc-main/1/1");
}

TEST_F(CollectionMoveTest, BatchMovesEveryItemAndQueuesLikeSingleMoves)
{
    storeFiled("item-a");
    storeFiled("item-b");
    clearLogs();
    // Resetting the counter first lets the check below show that an empty batch runs no SQL at
    // all, not even to open a transaction.
    db().resetSQLOperationCount();
    CollectionStore(db()).moveCollectionItems({}, LocationID("loc-binder"), 1, 1);
    EXPECT_EQ(db().currentSQLOperationCount(), 0);

    // One place applies to the whole batch, so both items land on page 3. The absent slot clears
    // the 1 that each was filed with.
    CollectionStore(db()).moveCollectionItems({CollectionItemID("item-a"), CollectionItemID("item-b")},
                                              LocationID("loc-binder"), 3, std::nullopt);

    EXPECT_EQ(place("item-a"), "loc-binder/3/null");
    EXPECT_EQ(place("item-b"), "loc-binder/3/null");
    EXPECT_EQ(count("collection_fts", "collection_fts MATCH 'location_path:blue'"), 2);
    EXPECT_EQ(count("collection_activity", "event_type = 'cardMoved' AND source = 'manual'"), 2);
    EXPECT_EQ(count("sync_outbox", "entity_type = 'activity'"), 2);
    EXPECT_EQ(count("sync_outbox", "entity_type = 'collectionItem' AND operation = 'update'"), 2);
    // Checks the last item in the list, to show that the later entry also carries the new
    // location.
    EXPECT_EQ(itemRecord("item-b")["fields"]["locationID"], "loc-binder");
}

} // namespace
} // namespace tessavane
