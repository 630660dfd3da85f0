/*
 * Checks remote deletions that arrive as a bare record name, without a kind. The tests prepare
 * entities and their sync metadata, pass names to PersonalSyncApplier, then compare the entity
 * tables with the tombstones in sync_entity_metadata and with the outbox. A deletion has to store
 * its tombstone and remove the entity as one unit, and must not queue anything to be sent back.
 */
#include "data/stores/collection/collection_activity_recorder.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/sync_outbox/personal_sync_applier.h"
#include "data/stores/sync_outbox/sync_store_fixture.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

class PersonalSyncApplierTest : public testing::SyncStoreFixture {
protected:
    // Reads through a new store on each call, so the result reflects the database after the latest
    // deletion.
    std::optional<CollectionItem> item(const std::string& id)
    {
        return CollectionStore(db()).collectionItem(CollectionItemID(id));
    }
};

TEST_F(PersonalSyncApplierTest, BareDeletionsRemoveEntitiesOfEveryKindWithoutQueueingAnything)
{
    db().execute("INSERT INTO collection_locations (id, name, kind, sort_order, layout_columns, layout_rows) VALUES "
                 "('loc-box', 'Box', 'box', 0, 3, 3);");
    // Puts an item in the location about to be deleted; the deletion must move it to loc-main and
    // keep the item.
    db().execute("UPDATE collection_items SET location_id = 'loc-box' WHERE id = 'item-pikachu-1';");
    db().execute("INSERT INTO set_goals (id, set_id, completion_mode, priority, created_at) VALUES "
                 "('goal-1', 'set.tcgdex.base1', 'core', 1, '2025-01-01T00:00:00.000Z');");
    db().execute("INSERT INTO battle_decks (id, name, format_id, created_at, updated_at) VALUES "
                 "('deck-1', 'Deck', 'standard', '2025-01-01T00:00:00.000Z', '2025-01-01T00:00:00.000Z');");
    const auto activityID = CollectionActivityRecorder(db()).recordCollectionActivity(
        CollectionActivityEntry{.cardID = CardID(Keys::charizard), .eventType = CollectionActivityType::cardEdited},
        true);
    // The set-up may have queued changes of its own. Clearing them here means that whatever the
    // last check counts was queued by the deletions.
    db().execute("DELETE FROM sync_outbox;");
    // applyRemoteDeletion receives no kind, so these metadata rows tie the names to one. variant-1
    // and mv-1 get metadata here but no entity row.
    for (const auto& [type, id] : std::initializer_list<std::pair<SyncEntityType, std::string>>{
             {SyncEntityType::location, "loc-box"},
             {SyncEntityType::wishlistItem, "wish-mr-mime"},
             {SyncEntityType::setGoal, "goal-1"},
             {SyncEntityType::battleDeck, "deck-1"},
             {SyncEntityType::cardVariant, "variant-1"},
             {SyncEntityType::marketObservation, "mv-1"},
         }) {
        outbox().upsertEntityMetadata(record(type, id), false);
    }

    for (const std::string& name : std::initializer_list<std::string>{
             "loc-box", "wish-mr-mime", "goal-1", "deck-1", "variant-1", "mv-1", activityID, "item-charizard-1"}) {
        PersonalSyncApplier(db()).applyRemoteDeletion(name);
    }

    EXPECT_EQ(count("collection_locations", "id = 'loc-box'"), 0);
    EXPECT_EQ(text("SELECT location_id FROM collection_items WHERE id = 'item-pikachu-1';"), "loc-main");
    EXPECT_EQ(count("wishlist_items"), 0);
    EXPECT_EQ(count("set_goals"), 0);
    EXPECT_EQ(count("battle_decks"), 0);
    EXPECT_EQ(count("collection_activity", "id = '" + activityID + "'"), 0);
    EXPECT_FALSE(item("item-charizard-1"));
    // The two kinds differ: a bare deletion marks the card variant as deleted but leaves the
    // market observation's metadata unmarked.
    EXPECT_TRUE(outbox().entityMetadataRaw(SyncEntityType::cardVariant, "variant-1")->deletedAt);
    EXPECT_FALSE(outbox().entityMetadataRaw(SyncEntityType::marketObservation, "mv-1")->deletedAt);
    for (const std::string id : {"loc-box", "wish-mr-mime", "goal-1", "deck-1", "item-charizard-1"}) {
        EXPECT_EQ(count("sync_entity_metadata", "entity_id = '" + id + "' AND deleted_at IS NOT NULL"), 1) << id;
    }
    // Acknowledged rows are allowed, since they record a deletion without waiting to be sent.
    EXPECT_EQ(count("sync_outbox", "status != 'acknowledged'"), 0);
}

TEST_F(PersonalSyncApplierTest, ADeletionCutShortLeavesNothingOfItSoTheSameDeletionMetAgainRemovesTheCopy)
{
    // The copy's removal fails after its tombstone would have been stored, as a process ended between the two.
    db().execute("CREATE TEMP TRIGGER refuse_removal BEFORE DELETE ON collection_items "
                 "BEGIN SELECT RAISE(ABORT, 'cut short'); END;");
    // RAISE(ABORT) undoes only the failing DELETE statement and keeps earlier writes of the same
    // transaction. The tombstone disappears only if the applier rolls back the whole deletion when
    // the error passes through it.
    EXPECT_ANY_THROW(PersonalSyncApplier(db()).applyRemoteDeletion("item-charizard-1"));
    // Metadata may be missing altogether or present without a deletion time; value_or lets both
    // pass.
    EXPECT_FALSE(outbox()
                     .entityMetadataRaw(SyncEntityType::collectionItem, "item-charizard-1")
                     .value_or(SyncEntityMetadata{})
                     .deletedAt);

    db().execute("DROP TRIGGER refuse_removal;");
    // Had the tombstone outlived the failure, this second call could be taken for a repeat and
    // leave the item in place for good.
    PersonalSyncApplier(db()).applyRemoteDeletion("item-charizard-1");
    EXPECT_FALSE(item("item-charizard-1"));
    EXPECT_TRUE(outbox().entityMetadataRaw(SyncEntityType::collectionItem, "item-charizard-1")->deletedAt);
}

} // namespace
} // namespace tessavane
