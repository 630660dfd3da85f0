/*
 * Checks that removing copies takes their dependent rows and links along, and that a restore
 * brings them back from the value the removal returned. The fixture builds a copy with data in
 * many tables and takes a picture of those rows; tests compare the pictures before removal, after
 * it and after the restore. They also follow the traces meant for others: the sync outbox, entity
 * versions, activity and stack totals. The removed value has to be kept by the caller, since a
 * restore takes nothing else.
 */
#include "data/database/collection_test_support.h"
#include "data/database/sqlite_row_values.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/sync_outbox/quantity_event_store.h"

#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

class CollectionRemovalTest : public testing::EmptyCollectionFixture {
protected:
    // A priced, noted copy with a manual value, a quantity event, a scan, a condition analysis with an image, a
    // region and a defect, a deck allocation, an open conflict and a photo from the phone.
    void storeWithEverything(const std::string& id)
    {
        // Every id made below is derived from the copy's id, so two such copies can be stored side
        // by side without clashing.
        auto item = makeItem(id, Keys::charizard);
        item.quantity = 3;
        item.notes = "binder " + id;
        item.purchasePrice = Decimal::fromString("12.5");
        item.purchaseCurrency = "USD";
        item.manualEstimatedValue = Decimal::fromString("40");
        item.manualValueCurrency = "EUR";
        item.sourceCaptureID = UUID::random();
        insert(item);
        QuantityEventStore(db()).recordQuantityEvent(item.id, 2);
        // Binds the copy's id once for a statement; a numbered parameter may appear many times in
        // the SQL and takes the same value each time.
        const auto run = [&](const std::string& sql) { db().run(sql, [&](SQLiteStatement& s) { s.bind(id, 1); }); };
        run("INSERT INTO scan_history (id, collection_item_id, created_at) VALUES ('scan-' || ?1, ?1, '2025-01-01');");
        run("INSERT INTO condition_analysis_runs (id, collection_item_id, algorithm_version, created_at, "
            "evidence_json, overall_confidence) VALUES ('run-' || ?1, ?1, 'v1', '2025-01-01', '{\"a\":1}', 0.75);");
        run("INSERT INTO condition_analysis_images (id, analysis_id, side, role, created_at, width) "
            "VALUES ('image-' || ?1, 'run-' || ?1, 'front', 'source', '2025-01-01', 640);");
        run("INSERT INTO condition_analysis_regions (id, analysis_id, region_code, x, y, width, height) "
            "VALUES ('region-' || ?1, 'run-' || ?1, 'corner', 0.1, 0.2, 0.3, 0.4);");
        run("INSERT INTO condition_analysis_defects (id, analysis_id, defect_type, severity, confidence, side) "
            "VALUES ('defect-' || ?1, 'run-' || ?1, 'scratch', 'minor', 0.5, 'back');");
        // Both copies share this one deck. IGNORE lets the second call pass over the row that the
        // first one has already stored.
        db().execute("INSERT OR IGNORE INTO battle_decks (id, name, format_id, created_at, updated_at) "
                     "VALUES ('deck', 'Deck', 'standard', '2025-01-01', '2025-01-01');");
        // Needs the card as a second parameter, which the helper above does not bind.
        db().run("INSERT INTO battle_deck_cards (id, deck_id, card_id, gameplay_identity_id, quantity, "
                 "allocated_collection_item_id) VALUES ('slot-' || ?1, 'deck', ?2, 'identity-' || ?1, 1, ?1);",
                 [&](SQLiteStatement& s) {
                     s.bind(id, 1);
                     s.bind(Keys::charizard, 2);
                 });
        run("INSERT INTO sync_conflicts (id, entity_type, entity_id, conflict_type, local_payload_json, "
            "remote_payload_json, detected_at) VALUES ('conflict-' || ?1, 'collectionItem', ?1, 'field', '{}', '{}', "
            "'2025-01-01');");
        run("INSERT INTO card_images (id, kind, provider, local_relative_path, checksum_sha256, created_at, "
            "updated_at) VALUES ('photo-' || ?1, 'collectionPhoto', 'local', 'Images/Collection/' || ?1 || "
            "'/IMG_0042.jpg', 'sum', '2025-01-01', '2025-01-01');");
        // Comes last because the copy was stored before its photo had a row to point to.
        run("UPDATE collection_items SET user_photo_image_id = 'photo-' || ?1 WHERE id = ?1;");
    }

    // Every row that belongs to or names the copy, by table, as stored.
    std::map<std::string, std::vector<SQLiteRowValues>> rowsOf(const std::string& id)
    {
        const std::pair<const char*, const char*> tables[] = {
            {"card_images", "id = 'photo-' || ?1"},
            {"collection_items", "id = ?1"},
            {"collection_item_valuations", "collection_item_id = ?1"},
            {"collection_quantity_events", "collection_item_id = ?1"},
            {"condition_analysis_runs", "collection_item_id = ?1"},
            {"condition_analysis_images", "analysis_id = 'run-' || ?1"},
            {"condition_analysis_regions", "analysis_id = 'run-' || ?1"},
            {"condition_analysis_defects", "analysis_id = 'run-' || ?1"},
            {"scan_history", "collection_item_id = ?1"},
            {"battle_deck_cards", "allocated_collection_item_id = ?1"},
            {"sync_conflicts", "entity_id = ?1 AND resolution = 'unresolved'"},
        };
        std::map<std::string, std::vector<SQLiteRowValues>> rows;
        // The table name is joined into the text because SQL parameters can only stand for values.
        // Selecting all columns means that a column added later is compared too. A table without
        // matches still gets an empty entry, which keeps the maps comparable.
        for (const auto& [table, where] : tables) {
            rows[table] = db().query(
                std::string("SELECT * FROM ") + table + " WHERE " + where + ";",
                [&](SQLiteStatement& s) { s.bind(id, 1); }, SQLiteRowValues::read);
        }
        return rows;
    }
};

TEST_F(CollectionRemovalTest, ARestoredCopyComesBackWithEverythingItsRemovalTook)
{
    storeWithEverything("item-a");
    storeWithEverything("item-b");
    const auto before = rowsOf("item-a");
    // Puts every stack's quantity and row count, plus the overall total, into one text.
    // GROUP_CONCAT yields NULL when there are no stacks, hence the fallback.
    const auto stacks = [&] {
        return text("SELECT GROUP_CONCAT(item_id || ':' || quantity || ':' || row_count, ' ') FROM collection_stacks;")
                   .value_or("") +
               " total " + std::to_string(db().scalarInt("SELECT copies FROM collection_stack_totals;"));
    };
    const auto stacksBefore = stacks();
    // Reads the version at the moment of the call, so the same lambda serves after the removal and
    // again after the restore.
    const auto deleteVersion = [&] {
        return db().scalarInt("SELECT sync_version FROM sync_entity_metadata WHERE entity_id = 'item-a';");
    };

    // Removes two copies in one call, so that restoring the first can be shown to leave the second
    // alone.
    auto removed =
        CollectionStore(db()).removeCollectionItems({CollectionItemID("item-a"), CollectionItemID("item-b")});
    ASSERT_EQ(removed.size(), 2U);
    EXPECT_EQ(removed.front().quantity, 3);
    for (const auto& [table, rows] : rowsOf("item-a")) {
        EXPECT_TRUE(rows.empty()) << table;
    }
    EXPECT_EQ(count("sync_outbox", "entity_id = 'item-a' AND operation = 'delete'"), 1);
    // The photo went with its copy, its deletion queued; its file is left to the caller, where the row said.
    EXPECT_EQ(count("sync_outbox", "entity_id = 'photo-item-a' AND operation = 'delete'"), 1);
    EXPECT_EQ(removed.front().photoPath, "Images/Collection/item-a/IMG_0042.jpg");
    // Must be read before the restore, which moves the version on.
    const auto removedVersion = deleteVersion();

    CollectionStore(db()).restoreRemovedCollectionItem(removed.front());

    // Compares all the tables at once, with every stored column, ids and timestamps included.
    EXPECT_EQ(rowsOf("item-a"), before);
    EXPECT_TRUE(rowsOf("item-b").at("collection_items").empty()) << "only the restored copy comes back";
    EXPECT_EQ(count("collection_fts", "item_id = 'item-a'"), 1);
    // The latest activity is the restore itself, and its delta is the full quantity of 3 that came
    // back.
    EXPECT_EQ(text("SELECT event_type || '|' || quantity_delta FROM collection_activity WHERE "
                   "collection_item_id = 'item-a' ORDER BY rowid DESC LIMIT 1;"),
              "restored|3");
    // The newest outbox entry counts: the deletion was queued earlier, and a later live payload
    // has to follow it.
    const auto live = nlohmann::json::parse(
        *text("SELECT payload_json FROM sync_outbox WHERE entity_type = 'collectionItem' AND entity_id = 'item-a' "
              "ORDER BY rowid DESC LIMIT 1;"));
    EXPECT_EQ(live["deleted"], false);
    // The restore needs a version above that of the deletion, so that the two states can be told
    // apart by order.
    EXPECT_GT(deleteVersion(), removedVersion);
    EXPECT_EQ(count("sync_entity_metadata", "entity_id = 'item-a' AND deleted_at IS NULL"), 1);
    EXPECT_EQ(count("sync_entity_metadata", "entity_id = 'photo-item-a' AND deleted_at IS NULL"), 1);
    // The photo is synced as an entity of its own, so it needs its own upload after its queued
    // deletion.
    EXPECT_EQ(count("sync_outbox", "entity_id = 'photo-item-a' AND operation != 'delete' AND status = 'pending'"), 1);
    // The totals can match again only once both copies are back: with item-a alone they would be 3
    // copies short.
    CollectionStore(db()).restoreRemovedCollectionItem(removed.back());
    EXPECT_EQ(stacks(), stacksBefore) << "the stacks page counts the restored copies again";
}

TEST_F(CollectionRemovalTest, ALinkTakenMeanwhileStaysAndARestoreThatCannotWriteLeavesNothing)
{
    storeWithEverything("item-a");
    insert(makeItem("item-new", Keys::charizard));
    const auto removed = CollectionStore(db()).removeCollectionItems({CollectionItemID("item-a")});
    ASSERT_EQ(removed.size(), 1U);
    // The slot's row outlives the removal with its link cleared, so another copy can take it
    // before the restore.
    db().execute("UPDATE battle_deck_cards SET allocated_collection_item_id = 'item-new' WHERE id = 'slot-item-a';");

    CollectionStore(db()).restoreRemovedCollectionItem(removed.front());
    // The restore fills a link only where it is still free: the slot stays with item-new, while
    // the scan, which nobody took, points to item-a again.
    EXPECT_EQ(count("battle_deck_cards", "id = 'slot-item-a' AND allocated_collection_item_id = 'item-new'"), 1);
    EXPECT_EQ(count("scan_history", "id = 'scan-item-a' AND collection_item_id = 'item-a'"), 1);

    // Counted after the successful restore, so that a difference can come only from the failing
    // one below.
    const auto activities = count("collection_activity");
    const auto outbox = count("sync_outbox");
    // item-a exists again, so restoring the same value a second time cannot store it and throws.
    // The counts that follow show the attempt as all or nothing: no second analysis run, activity
    // or outbox entry stays behind, and the copy already there is kept.
    EXPECT_ANY_THROW(CollectionStore(db()).restoreRemovedCollectionItem(removed.front()));
    EXPECT_EQ(count("collection_items", "id = 'item-a'"), 1);
    EXPECT_EQ(count("condition_analysis_runs", "collection_item_id = 'item-a'"), 1);
    EXPECT_EQ(count("collection_activity"), activities);
    EXPECT_EQ(count("sync_outbox"), outbox);
}

} // namespace
} // namespace tessavane
