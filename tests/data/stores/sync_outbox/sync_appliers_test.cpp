/*
 * Checks how records from other devices are written to the local store, and how local data is
 * prepared for sending. A remote copy names its card by provider and provider card id; if that
 * card is unknown, the copy is parked in pending_catalog_links until
 * reassociatePendingCatalogLinks runs after the card's arrival. Applied copies and tombstones
 * update sync_entity_metadata without queueing work to send. Further tests cover the repair of
 * addition history, the first queueing of existing data, and server change tags.
 */
#include "data/stores/collection/collection_store.h"
#include "data/stores/sync_outbox/personal_sync_applier.h"
#include "data/stores/sync_outbox/sync_store_fixture.h"
#include "models/cloud_sync/sync_json.h"
#include "models/collection/collection_location.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

class SyncAppliersTest : public testing::SyncStoreFixture {
protected:
    // A copy of a card named only as another catalog knows it: provider and provider card id.
    static PersonalSyncRecord copyOf(const std::string& id, const std::string& providerCardID, std::int64_t version,
                                     SyncFieldMap fields = {{"quantity", "1"}})
    {
        auto copy = record(SyncEntityType::collectionItem, id, std::move(fields), version);
        // cardID is left unset, so the applier has to find the card through the provider pair.
        copy.catalog = PortableCatalogIdentity{.provider = "tcgdex", .providerCardID = providerCardID};
        return copy;
    }

    // Adds the card row and nothing else. Parked copies stay parked until the test calls
    // reassociatePendingCatalogLinks itself.
    void addCard(const std::string& providerCardID)
    {
        db().run("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, "
                 "created_at, updated_at) VALUES (?, 'tcgdex', ?, 'set.tcgdex.base1', 'Arrival', '200', "
                 "'2025-01-01T00:00:00.000Z', '2025-01-01T00:00:00.000Z');",
                 bindValues("card.tcgdex." + providerCardID, providerCardID));
    }

    std::optional<CollectionItem> item(const std::string& id)
    {
        return CollectionStore(db()).collectionItem(CollectionItemID(id));
    }
};

TEST_F(SyncAppliersTest, AnOwnedCopyFindsItsCardByPortableIdentityAndQueuesNothing)
{
    collectionSync().applyRemoteCollectionItem(
        copyOf("item-new", "base1-58", 3, {{"quantity", "2"}, {"isFavorite", "0"}}));

    const auto stored = item("item-new");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->cardID.rawValue(), Keys::pikachuBase);
    EXPECT_EQ(stored->quantity, 2);
    // The record carries no locationID, so the new copy falls back to the main location.
    EXPECT_EQ(stored->locationID, CollectionLocation::mainID);
    EXPECT_EQ(count("sync_outbox"), 0);
    // The incoming version is recorded as already synced, which fits the empty outbox: this device
    // has nothing to send back.
    EXPECT_EQ(outbox().entityMetadataRaw(SyncEntityType::collectionItem, "item-new")->lastSynced, 3);
}

TEST_F(SyncAppliersTest, AParkedCopyIsAppliedInItsNewestVersionWhenItsCardArrives)
{
    // The versions arrive as 1, 3, 2 and share one parked row. Version 3 replaces version 1, and
    // the late version 2 must not replace version 3, so quantity 5 is what gets applied in the
    // end.
    collectionSync().applyRemoteCollectionItem(copyOf("item-wait", "base1-200", 1, {{"quantity", "1"}}));
    collectionSync().applyRemoteCollectionItem(copyOf("item-wait", "base1-200", 3, {{"quantity", "5"}}));
    collectionSync().applyRemoteCollectionItem(copyOf("item-wait", "base1-200", 2, {{"quantity", "3"}}));
    EXPECT_EQ(count("pending_catalog_links"), 1);
    EXPECT_FALSE(item("item-wait"));
    // A parked copy has no metadata yet; it is written when the copy is applied, with version 3.
    EXPECT_FALSE(outbox().entityMetadataRaw(SyncEntityType::collectionItem, "item-wait"));
    // The return value counts the copies applied. While the card is missing it is 0 and the parked
    // row must remain for a later run.
    EXPECT_EQ(PersonalSyncApplier(db()).reassociatePendingCatalogLinks(), 0);

    addCard("base1-200");
    EXPECT_EQ(PersonalSyncApplier(db()).reassociatePendingCatalogLinks(), 1);

    ASSERT_TRUE(item("item-wait"));
    EXPECT_EQ(item("item-wait")->quantity, 5);
    EXPECT_EQ(count("pending_catalog_links"), 0);
    EXPECT_EQ(outbox().entityMetadataRaw(SyncEntityType::collectionItem, "item-wait")->lastSynced, 3);
}

// A copy held back for its card is checked when the card arrives as a copy new here is: one the store cannot keep
// stays held back, alone, and the copies beside it are applied.
TEST_F(SyncAppliersTest, AHeldBackCopyIsCheckedWhenItsCardArrives)
{
    collectionSync().applyRemoteCollectionItem(copyOf("item-fine", "base1-200", 1));
    // Has a grade but no grading company, which the store does not accept.
    collectionSync().applyRemoteCollectionItem(
        copyOf("item-graded", "base1-200", 1, {{"quantity", "1"}, {"isGraded", "1"}, {"grade", "9"}}));
    // Names a location that does not exist here.
    collectionSync().applyRemoteCollectionItem(
        copyOf("item-placed", "base1-200", 1, {{"quantity", "1"}, {"locationID", "loc-nowhere"}}));
    ASSERT_EQ(count("pending_catalog_links"), 3);

    addCard("base1-200");
    // One of three is applied. The two refusals must neither throw nor undo item-fine, which was
    // parked before them.
    EXPECT_EQ(PersonalSyncApplier(db()).reassociatePendingCatalogLinks(), 1);
    EXPECT_TRUE(item("item-fine"));
    EXPECT_FALSE(item("item-graded")) << "a graded copy without its company was stored";
    EXPECT_FALSE(item("item-placed"));
    // Refused copies keep their parked rows and are not dropped.
    EXPECT_EQ(count("pending_catalog_links"), 2);
}

TEST_F(SyncAppliersTest, ATombstoneForAParkedCopyKeepsItDeletedWhenItsCardArrives)
{
    collectionSync().applyRemoteCollectionItem(copyOf("item-gone", "base1-200", 1));
    collectionSync().applyRemoteCollectionItem(tombstone(SyncEntityType::collectionItem, "item-gone"));
    // The tombstone has to remove the parked row; otherwise the card's arrival would bring the
    // deleted copy back.
    EXPECT_EQ(count("pending_catalog_links"), 0);
    EXPECT_TRUE(outbox().entityMetadataRaw(SyncEntityType::collectionItem, "item-gone")->deletedAt);
    // The deletion is kept in the outbox as already acknowledged, so its payload is on record but
    // is not waiting to be sent.
    EXPECT_EQ(count("sync_outbox", "entity_id = 'item-gone' AND operation = 'delete' AND status = 'acknowledged'"), 1);

    addCard("base1-200");
    EXPECT_EQ(PersonalSyncApplier(db()).reassociatePendingCatalogLinks(), 0);
    EXPECT_FALSE(item("item-gone"));

    // A repeated tombstone deletes nothing, even an item that came back under the id.
    collectionSync().applyRemoteCollectionItem(tombstone(SyncEntityType::collectionItem, "item-charizard-1", 5));
    EXPECT_FALSE(item("item-charizard-1"));
    // Inserted with plain SQL so that the metadata still holds the tombstone of version 5. The
    // next tombstone has the higher version 6 and must still leave the item alone, because the id
    // is already marked as deleted.
    db().execute("INSERT INTO collection_items (id, card_id, quantity, created_at, updated_at) VALUES "
                 "('item-charizard-1', 'card.tcgdex.base1-4', 1, '2025-01-01T00:00:00.000Z', "
                 "'2025-01-01T00:00:00.000Z');");
    collectionSync().applyRemoteCollectionItem(tombstone(SyncEntityType::collectionItem, "item-charizard-1", 6));
    EXPECT_TRUE(item("item-charizard-1"));
}

TEST_F(SyncAppliersTest, ACloudRecordKeepsWhatOnlyThePhoneCarriesAndClearsWhatItLeavesOut)
{
    db().execute("UPDATE collection_items SET binder = 'Red', page = 2, slot = 7, trade_notes = 'swap', notes = 'old', "
                 "quantity = 4 WHERE id = 'item-pikachu-1';");
    // The record tests three rules at once. The text lots is not a number, so the stored quantity
    // 4 stays; notes is absent, so the old note is cleared; and foilType standard has to select
    // the normal variant. Binder, page, slot and trade notes are absent as well but are kept.
    auto copy = copyOf("item-pikachu-1", "base1-58", 2, {{"quantity", "lots"}, {"foilType", "standard"}});

    collectionSync().applyRemoteCollectionItem(copy);

    const auto stored = item("item-pikachu-1");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->binder, "Red");
    EXPECT_EQ(stored->page, 2);
    EXPECT_EQ(stored->slot, 7);
    EXPECT_EQ(stored->tradeNotes, "swap");
    EXPECT_FALSE(stored->notes);
    EXPECT_EQ(stored->quantity, 4);
    EXPECT_EQ(stored->cardVariantID, CardVariantID("card.tcgdex.base1-58.variant.normal"));

    // Unlike lots, -3 is a number, so it does replace the stored 4, raised to the minimum of 1.
    // The version goes up to 3 so that this record is newer than the one just applied.
    copy.fields["quantity"] = "-3";
    copy.syncVersion = 3;
    collectionSync().applyRemoteCollectionItem(copy);
    EXPECT_EQ(item("item-pikachu-1")->quantity, 1);
}

TEST_F(SyncAppliersTest, TheAdditionRepairRetiresFabricatedEntriesAndBackdatesTheItem)
{
    db().execute("DELETE FROM collection_activity;");
    db().execute("UPDATE collection_items SET created_at = '2025-01-01T10:00:00.000Z' WHERE id = 'item-pikachu-1';");
    // The item was created at 10:00:00.000. The import entry lies half a second before that,
    // add-system exactly on it and add-later an hour after it.
    db().execute("INSERT INTO collection_activity (id, collection_item_id, event_type, quantity_delta, source, "
                 "created_at) VALUES "
                 "('add-import', 'item-pikachu-1', 'cardAdded', 1, 'import', '2025-01-01T09:59:59.500Z'), "
                 "('add-system', 'item-pikachu-1', 'cardAdded', 1, 'system', '2025-01-01T10:00:00.000Z'), "
                 "('add-later', 'item-pikachu-1', 'cardAdded', 1, 'system', '2025-01-01T11:00:00.000Z');");
    // Only add-later gets sync metadata, so it is the one entry whose removal has to be queued for
    // other devices.
    outbox().upsertEntityMetadata(record(SyncEntityType::activity, "add-later"), false);

    const auto repair = activity().repairImportedAdditionHistory();

    // add-later is retired because it is a system addition dated after the item's creation.
    // add-system equals the creation time and survives this pass. The item is then dated back to
    // the import entry, 09:59:59.500.
    EXPECT_EQ(repair,
              (AdditionHistoryRepair{.retiredActivityCount = 1, .queuedDeletionCount = 1, .repairedItemCount = 1}));
    EXPECT_EQ(count("collection_activity"), 2);
    EXPECT_EQ(count("sync_outbox", "entity_id = 'add-later' AND operation = 'delete' AND status = 'pending'"), 1);
    EXPECT_EQ(text("SELECT created_at FROM collection_items WHERE id = 'item-pikachu-1';"), "2025-01-01T09:59:59.500Z");
    // With the item dated by the import, the program's own entry at the old time is a later addition now: it goes
    // too, with nothing to queue (it never had a record).
    EXPECT_EQ(activity().repairImportedAdditionHistory(), (AdditionHistoryRepair{.retiredActivityCount = 1}));
    // The third pass finds nothing to do, so the repair settles and can be run again without
    // further changes.
    EXPECT_EQ(activity().repairImportedAdditionHistory(), AdditionHistoryRepair{});
}

TEST_F(SyncAppliersTest, ExistingPersonalDataIsQueuedOnce)
{
    db().execute("INSERT INTO collection_locations (id, name, kind, sort_order, layout_columns, layout_rows) VALUES "
                 "('loc-box', 'Box', 'box', 0, 3, 3);");
    db().execute("INSERT INTO set_goals (id, set_id, completion_mode, priority, created_at) VALUES "
                 "('goal-1', 'set.tcgdex.base1', 'full', 2, '2025-01-01T00:00:00.000Z');");
    // Metadata alone does not say that an item was sent; marking version 1 as synced does. This
    // item must therefore be left out of the queue.
    outbox().upsertEntityMetadata(record(SyncEntityType::collectionItem, "item-pikachu-1"), false);
    outbox().markEntitySynced(SyncEntityType::collectionItem, "item-pikachu-1", 1);

    sync().enqueueExistingPersonalEntitiesIfNeeded();

    // The main location is not queued, while the added loc-box is.
    EXPECT_EQ(count("sync_outbox", "entity_id = 'loc-main'"), 0);
    EXPECT_EQ(count("sync_outbox", "entity_id = 'loc-box' AND operation = 'create'"), 1);
    EXPECT_EQ(count("sync_outbox", "entity_id = 'goal-1' AND operation = 'create'"), 1);
    // The fixture has three items and one is already synced, which leaves two.
    EXPECT_EQ(count("sync_outbox", "entity_type = 'collectionItem'"), 2);
    const auto wish = nlohmann::json::parse(*text("SELECT payload_json FROM sync_outbox WHERE entity_id = "
                                                  "'wish-mr-mime';"));
    // Unset values are written as empty strings and not left out. As the applier test above shows
    // for notes, a field missing from a record can clear the stored value, so the form of the
    // payload matters.
    EXPECT_EQ(wish["fields"],
              nlohmann::json({{"priority", "high"}, {"targetPrice", ""}, {"targetCurrency", ""}, {"notes", ""}}));
    EXPECT_EQ(wish["catalog"]["providerCardID"], "base2-6");
    const auto queued = count("sync_outbox");

    // The rows queued by the first call have not been sent yet, and they must not be queued a
    // second time.
    sync().enqueueExistingPersonalEntitiesIfNeeded();
    EXPECT_EQ(count("sync_outbox"), queued);
}

TEST_F(SyncAppliersTest, ACopysRecordCarriesItsCardsWholeIdentityAndTheServerRevisionSurvivesLaterWrites)
{
    const auto local = sync().localSyncRecord(CollectionItemID("item-charizard-1"));
    ASSERT_TRUE(local && local->catalog);
    EXPECT_EQ(*local->catalog, (PortableCatalogIdentity{.cardID = Keys::charizard,
                                                        .provider = "tcgdex",
                                                        .providerCardID = "base1-4",
                                                        .setName = "Base Set",
                                                        .setProviderID = "base1",
                                                        .collectorNumber = "4",
                                                        .cardName = "Charizard"}));
    EXPECT_EQ(sync().localCollectionSyncRecords().size(), 3U);
    // The lookup by kind and name must build the same record as the lookup by item id, field for
    // field.
    EXPECT_EQ(sync().localCollectionRecord(SyncEntityType::collectionItem, "item-charizard-1"), local);

    // A change tag is stored only for an entity that has metadata, so the metadata has to be
    // written before the tag.
    outbox().upsertEntityMetadata(*local, false);
    outbox().setServerChangeTags({{{SyncEntityType::collectionItem, "item-charizard-1"}, "3-abc"}});
    // A later local write updates the same metadata and must keep 3-abc, the revision last
    // received from the server.
    sync().enqueueLocalCollectionChange(CollectionItemID("item-charizard-1"), SyncOperation::update, {"notes"});
    EXPECT_EQ(outbox().serverChangeTag(SyncEntityType::collectionItem, "item-charizard-1"), "3-abc");
}

TEST_F(SyncAppliersTest, ManyRevisionsAndSyncedVersionsAreWrittenAtOnceWithTheLaterOfTwoHolding)
{
    const auto item = SyncEntityType::collectionItem;
    outbox().upsertEntityMetadata(record(item, "item-a"), false);
    outbox().upsertEntityMetadata(record(item, "item-b"), false);

    // item-a appears twice and its later entry holds: tag 2-x here and version 4 in the next call.
    // ghost has no metadata, so its entries are ignored and must not create a row.
    outbox().setServerChangeTags(
        {{{item, "item-a"}, "1-x"}, {{item, "item-b"}, "1-y"}, {{item, "item-a"}, "2-x"}, {{item, "ghost"}, "1-z"}});
    outbox().markEntitiesSynced(
        {{{item, "item-a"}, 3}, {{item, "item-b"}, 1}, {{item, "item-a"}, 4}, {{item, "ghost"}, 2}});

    // In the order asked, absent for an entity without metadata and for the same id of another kind.
    EXPECT_EQ(outbox().serverChangeTags(
                  {{item, "item-b"}, {item, "ghost"}, {SyncEntityType::location, "item-a"}, {item, "item-a"}}),
              (std::vector<std::optional<std::string>>{"1-y", std::nullopt, std::nullopt, "2-x"}));
    // The inner query sorts by entity_id so that the joined text comes out in a fixed order.
    EXPECT_EQ(text("SELECT group_concat(entity_id || '=' || last_synced_version, ' ') FROM (SELECT * FROM "
                   "sync_entity_metadata ORDER BY entity_id);"),
              "item-a=4 item-b=1");
    EXPECT_EQ(count("sync_entity_metadata", "entity_id = 'ghost'"), 0);
    // An empty request gives an empty result and must not fail.
    EXPECT_TRUE(outbox().serverChangeTags({}).empty());
}

} // namespace
} // namespace tessavane
