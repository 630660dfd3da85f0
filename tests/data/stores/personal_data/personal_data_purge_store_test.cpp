/*
 * Deletes the user's personal data from a seeded database and checks that the catalog survives,
 * that sync is left in the state its scope calls for, and that a purge which fails leaves nothing
 * changed. The store runs its work as a fixed series of named phases in one transaction and tells
 * an optional callback the name of each; the tests use that callback to record the order, to
 * throw, or to alter the catalog midway. A text footprint of the database, taken before and after,
 * shows whether a rollback was complete.
 */
#include "data/stores/personal_data/personal_data_purge_store.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "data/support/catalog_fixture.h"
#include "foundation/errors/app_error.h"
#include "models/cloud_sync/personal_sync_allowlist.h"
#include "support/captured_log.h"
#include "support/file_size_limit.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

class PersonalDataPurgeStoreTest : public ::testing::Test {
protected:
    void SetUp() override { seed(); }

    // The identifiers are fixed, so a test that seeds again first builds a new fixture. Three sync
    // versions are stored, 4, 7 and 2, and the other entities have none, which lets a test tell a
    // deletion that follows a known version from a first one. The pending update for
    // item-charizard-2 is there to be displaced by the purge.
    void seed()
    {
        // Beside the fixture's copies and wishlist entry: a copy of the user's own card, a nested custom location
        // chosen as the default, a scan of the user's card, a goal, a deck whose one line is the user's card,
        // activity, a collection photo, and sync books with stored versions.
        db().execute(std::string(R"SQL(
INSERT INTO collection_items (id, card_id, quantity, created_at, updated_at) VALUES
    ('item-user', ')SQL") +
                     Keys::userPikachu +
                     R"SQL(', 2, '2024-03-05', '2024-03-05');
INSERT INTO collection_locations (id, parent_id, name, kind) VALUES ('loc-box', NULL, 'Box', 'box'),
    ('loc-sleeve', 'loc-box', 'Sleeve', 'binder');
UPDATE collection_items SET location_id = 'loc-sleeve' WHERE id = 'item-charizard-1';
INSERT INTO settings (key, value, updated_at) VALUES ('default_location_id', 'loc-sleeve', 'x'),
    ('cloud_sync_enabled', '1', 'x');
INSERT INTO scan_history (id, collection_item_id, card_id, selected_card_id, is_unidentified, created_at) VALUES
    ('scan-1', 'item-user', ')SQL" +
                     Keys::userPikachu + "', '" + Keys::userPikachu + R"SQL(', 1, '2025-01-01');
INSERT INTO set_goals (id, set_id, completion_mode, created_at) VALUES ('goal-base', ')SQL" +
                     Keys::baseSet + R"SQL(', 'core', '2024-01-01');
INSERT INTO battle_decks (id, name, format_id, created_at, updated_at) VALUES
    ('deck-1', 'Binder Pikachu', 'standard', '2024-01-01', '2024-01-01');
INSERT INTO battle_deck_cards (id, deck_id, card_id, gameplay_identity_id, quantity) VALUES
    ('line-1', 'deck-1', ')SQL" +
                     Keys::userPikachu +
                     R"SQL(', 'gi.user-pikachu', 2);
INSERT INTO collection_activity (id, collection_item_id, event_type, created_at) VALUES
    ('act-1', 'item-charizard-1', 'added', '2024-03-01');
INSERT INTO card_images (id, card_id, kind, provider, created_at, updated_at) VALUES
    ('photo-1', ')SQL" +
                     Keys::charizard +
                     R"SQL(', 'collectionPhoto', NULL, 'x', 'x');
INSERT INTO sync_entity_metadata (entity_type, entity_id, sync_version, updated_at) VALUES
    ('collectionItem', 'item-charizard-1', 4, 'x'), ('wishlistItem', 'wish-mr-mime', 7, 'x'),
    ('cardVariant', 'v-1', 2, 'x');
INSERT INTO collection_card_flags (card_id, is_favorite, updated_at) VALUES (')SQL" +
                     Keys::charizard + R"SQL(', 1, 'x');
INSERT INTO sync_outbox (id, entity_type, entity_id, operation, payload_json, payload_hash, created_at, status) VALUES
    ('out-old', 'collectionItem', 'item-charizard-2', 'update', '{}', 'h', 'x', 'pending');
)SQL");
    }

    SQLiteDatabase& db() { return fixture->database(); }
    // The query yields an optional inside an optional. Flattened, a missing row and a NULL column
    // both come out as no value, so this helper cannot tell them apart.
    std::optional<std::string> text(const std::string& sql)
    {
        return db().queryOne(sql, {}, [](SQLiteStatement& row) { return row.text(0); }).value_or(std::nullopt);
    }
    std::optional<std::string> metadata(const std::string& key)
    {
        return text("SELECT value FROM database_metadata WHERE key = '" + key + "';");
    }
    std::optional<std::string> setting(const std::string& key)
    {
        return text("SELECT value FROM settings WHERE key = '" + key + "';");
    }

    // Every row count of every table, the metadata and the settings: what any change would show in.
    std::string footprint()
    {
        std::string result;
        // SQLite's own tables are left out by name. Tables are read from the schema, so a new one
        // is covered without a change here.
        const auto tables = db().query(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name;", {},
            [](SQLiteStatement& row) { return row.text(0).value_or(""); });
        for (const auto& table : tables) {
            result += table + "=" + std::to_string(db().scalarInt("SELECT COUNT(*) FROM \"" + table + "\";")) + " ";
        }
        // The inner ORDER BY keeps the text the same from call to call; without it, two equal
        // databases could give different strings.
        result += text("SELECT GROUP_CONCAT(key || '=' || value, ' ') FROM (SELECT * FROM database_metadata "
                       "ORDER BY key);")
                      .value_or("");
        result += text("SELECT GROUP_CONCAT(key || '=' || value, ' ') FROM (SELECT * FROM settings ORDER BY key);")
                      .value_or("");
        // Letting go of a deck line's card changes no row count, so the lines are written out with
        // their card and quantity.
        result += text("SELECT GROUP_CONCAT(id || ':' || COALESCE(card_id, '-') || ':' || quantity) FROM "
                       "battle_deck_cards;")
                      .value_or("");
        return result;
    }

    // Switches all eight categories on. The order of the flags is that of
    // PersonalDataPurgeCategories, so a field added or moved there has to be followed here.
    static PersonalDataPurgeRequest everything(PersonalDataPurgeScope scope)
    {
        return {{true, true, true, true, true, true, true, true}, scope};
    }

    // Held by pointer so that a test can replace the whole database. A reference taken from db()
    // before the replacement must not be used afterwards.
    std::unique_ptr<testing::CatalogFixture> fixture = std::make_unique<testing::CatalogFixture>();
};

TEST_F(PersonalDataPurgeStoreTest, EachScopeLeavesItsSyncBooksAndTheIsolationMarker)
{
    const struct {
        PersonalDataPurgeScope scope;
        const char* cloudSwitch;
        const char* deleteEverywhere;
        // No value means that the metadata row must be absent, which is different from the stored
        // word "none".
        std::optional<std::string> pauseReason;
    } cases[] = {
        {PersonalDataPurgeScope::thisDevice, "0", "0", "none"},
        {PersonalDataPurgeScope::cloudAndThisDevice, "1", "1", std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(std::string(toString(testCase.scope)));
        // The purge of the previous scope is committed, so the second scope needs a new database
        // with its own seed.
        fixture = std::make_unique<testing::CatalogFixture>();
        seed();
        PersonalDataPurgeStore store(db());
        const auto plan = store.executePersonalDataPurge(everything(testCase.scope));

        // A purge of this device alone turns cloud sync off, so that the emptied collection is not
        // taken for a wish to delete everywhere. The wider scope keeps the switch on, as its
        // deletions still have to be uploaded.
        EXPECT_EQ(setting("cloud_sync_enabled"), testCase.cloudSwitch);
        EXPECT_EQ(metadata("collection_sync_explicit_delete_everywhere"), testCase.deleteEverywhere);
        EXPECT_EQ(metadata("sync_pause_reason"), testCase.pauseReason);
        EXPECT_EQ(metadata("personal_data_purge_isolation"), "1");
        EXPECT_EQ(metadata("personal_data_purge_scope"), toString(testCase.scope));
        EXPECT_EQ(metadata("collection_sync_lifecycle"), "uninitialized");
        // The seed chose loc-sleeve as the default. That location is deleted, so the setting must
        // move to one that still exists.
        EXPECT_EQ(setting("default_location_id"), "loc-main");
        // The seed's cardVariant entry describes catalog enrichment and not a personal entity, so
        // its version must outlive the purge.
        EXPECT_EQ(db().scalarInt("SELECT COUNT(*) FROM sync_entity_metadata WHERE entity_type = 'cardVariant';"), 1);
        EXPECT_EQ(db().scalarInt("SELECT COUNT(*) FROM sync_conflicts;"), 0);

        // Every uploaded entity gets one deletion after its last known version; the rest of the outbox is gone.
        const auto queued = db().query(
            "SELECT entity_type, entity_id, operation, payload_json FROM sync_outbox ORDER BY entity_type, entity_id;",
            {}, [](SQLiteStatement& row) {
                // Missing fields read as version 0 and not deleted, so an incomplete payload shows
                // up as /v0 in the comparison instead of throwing.
                const auto payload = nlohmann::json::parse(row.text(3).value_or("{}"));
                return row.text(0).value_or("") + "/" + row.text(1).value_or("") + "/" + row.text(2).value_or("") +
                       "/v" + std::to_string(payload.value("syncVersion", std::int64_t{0})) +
                       (payload.value("deleted", false) ? "/deleted" : "");
            });
        if (testCase.scope == PersonalDataPurgeScope::thisDevice) {
            // With this scope nothing may reach the cloud; the seed's pending update must be gone
            // too.
            EXPECT_TRUE(queued.empty());
            continue;
        }
        std::size_t uploadable = 0;
        for (const auto& tombstone : plan.cloudTombstones) {
            // The plan can name types that the cloud does not take. Those are not queued, so the
            // comparison counts the allowed ones.
            uploadable += PersonalSyncAllowlist::cloudRecordTypeSet().contains(tombstone.type) ? 1 : 0;
        }
        EXPECT_EQ(queued.size(), uploadable);
        // Each version is the last known one plus one: item-charizard-1 goes from 4 to 5,
        // wish-mr-mime from 7 to 8, and an entity without stored version starts at 1. For
        // item-charizard-2 the delete has taken the place of the pending update. The list is
        // sorted by type and identifier, like the query.
        const std::vector<std::string> expected = {
            "activity/act-1/delete/v1/deleted",
            "battleDeck/deck-1/delete/v1/deleted",
            "cardFlag/" + std::string(Keys::charizard) + "/delete/v1/deleted",
            "collectionItem/item-charizard-1/delete/v5/deleted",
            "collectionItem/item-charizard-2/delete/v1/deleted",
            "collectionItem/item-pikachu-1/delete/v1/deleted",
            "collectionItem/item-user/delete/v1/deleted",
            "location/loc-box/delete/v1/deleted",
            "location/loc-sleeve/delete/v1/deleted",
            "personalImage/photo-1/delete/v1/deleted",
            "setGoal/goal-base/delete/v1/deleted",
            "unidentifiedScan/scan-1/delete/v1/deleted",
            "wishlistItem/wish-mr-mime/delete/v8/deleted",
        };
        EXPECT_EQ(queued, expected);
    }
}

// Asks for nothing at all and checks what goes regardless, then what becomes of kept scans and
// decks that pointed at something removed.
TEST_F(PersonalDataPurgeStoreTest, EveryFlagFalseStillRemovesTheFixedCoreAndKeptDecksKeepTheirLines)
{
    // Counted before the purge; comparing it with the total afterwards shows that the user's card
    // went and no official one did.
    const auto officialCards = db().scalarInt("SELECT COUNT(*) FROM cards WHERE primary_provider != 'user';");
    testing::CapturedLog log;
    PersonalDataPurgeStore store(db());
    const auto plan = store.executePersonalDataPurge(
        {{false, false, false, false, false, false, false, false}, PersonalDataPurgeScope::thisDevice});

    // The plan holds the categories in force and not the ones requested: the first, second, fourth
    // and fifth are switched on although the request had them off.
    EXPECT_EQ(plan.request.categories,
              (PersonalDataPurgeCategories{true, true, false, true, true, false, false, false}));
    // The paths are listed in planning order. The user's card, set and series each have a folder
    // named after their identifier.
    EXPECT_EQ(plan.filePlan.plannedCleanupPaths(),
              (std::vector<std::string>{
                  "Images/Collection", "Images/Condition", "Images/Cards/" + std::string(Keys::userPikachu),
                  "Images/Sets/" + std::string(Keys::userSet), "Images/Series/" + std::string(Keys::userSeries)}));
    // Four copies, two custom locations, the photo, the activity row and the user's card.
    EXPECT_EQ(plan.preview.counts.deletedRecordCount(plan.request.categories), 9);
    // The seeded card flag goes as well, although it is not part of the nine counted records.
    for (const auto table : {"collection_items", "collection_activity", "collection_card_flags"}) {
        EXPECT_EQ(db().scalarInt(std::string("SELECT COUNT(*) FROM ") + table + ";"), 0) << table;
    }
    // Both seeded custom locations are gone; the two left are not the user's own.
    EXPECT_EQ(db().scalarInt("SELECT COUNT(*) FROM collection_locations;"), 2);
    EXPECT_EQ(db().scalarInt("SELECT COUNT(*) FROM cards WHERE primary_provider = 'user';"), 0);
    EXPECT_EQ(db().scalarInt("SELECT COUNT(*) FROM cards;"), officialCards);
    EXPECT_EQ(db().scalarInt("SELECT COUNT(*) FROM card_images WHERE kind = 'collectionPhoto';"), 0);

    // The optional categories stay; the scan lets go of the copy and of the removed card.
    EXPECT_EQ(text("SELECT COALESCE(collection_item_id, '-') || COALESCE(card_id, '-') || "
                   "COALESCE(selected_card_id, '-') FROM scan_history;"),
              "---");
    EXPECT_EQ(db().scalarInt("SELECT COUNT(*) FROM wishlist_items;"), 1);
    EXPECT_EQ(db().scalarInt("SELECT COUNT(*) FROM set_goals;"), 1);
    // The deck line loses its link to the deleted card but keeps the gameplay identity and the
    // quantity, so the deck still knows what it contained.
    EXPECT_EQ(text("SELECT id || ':' || COALESCE(card_id, '-') || ':' || gameplay_identity_id || ':' || quantity "
                   "FROM battle_deck_cards;"),
              "line-1:-:gi.user-pikachu:2");
    const auto messages = log.messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "personal_data_purge_transaction_complete records=9 catalog_preserved=1 isolation=1"),
              messages.end());
}

// Uses the phase callback to change the catalog while the purge is running, and expects the purge
// to notice and undo everything.
TEST_F(PersonalDataPurgeStoreTest, AChangedCatalogFailsThePurgeWithNothingRemoved)
{
    // One change for each kind of catalog data. The hp edit leaves updated_at alone, so comparing
    // timestamps would miss it, and the set name gains just a trailing space, so names have to be
    // compared exactly.
    const struct {
        const char* change;
        const char* sql;
    } cases[] = {
        {"official full-text row", "DELETE FROM cards_fts WHERE card_id = 'card.tcgdex.base1-4';"},
        {"official card", "UPDATE cards SET updated_at = '2099-01-01' WHERE id = 'card.tcgdex.base1-14';"},
        {"official card edited in place", "UPDATE cards SET hp = 999 WHERE id = 'card.tcgdex.base1-14';"},
        {"official variant renamed",
         "UPDATE card_variants SET display_name = 'x' WHERE card_id = 'card.tcgdex.base1-4';"},
        {"official set renamed", "UPDATE sets SET name = 'Base Set ' WHERE id = 'set.tcgdex.base1';"},
        {"catalog metadata", "INSERT OR REPLACE INTO database_metadata (key, value) VALUES ('catalog_source', 'x');"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.change);
        // The cases share one database. Each therefore also relies on the rollback before it
        // having taken back the injected change along with the deletions.
        const auto before = footprint();
        PersonalDataPurgeStore store(db(), [&](std::string_view phase) {
            // The change has to land inside the transaction. Made before the call, it would be
            // part of the state that the purge sets out to preserve.
            if (phase == "imports") {
                db().execute(testCase.sql);
            }
        });
        try {
            store.executePersonalDataPurge(everything(PersonalDataPurgeScope::cloudAndThisDevice));
            // Reached only when nothing was thrown. Catching the error by hand instead of with
            // EXPECT_THROW gives access to its detail.
            ADD_FAILURE() << "the purge went through";
        } catch (const AppError& error) {
            EXPECT_EQ(error.detail(), "catalog-preservation");
        }
        EXPECT_EQ(footprint(), before);
        // A transaction left open would make the next case start inside this one.
        EXPECT_EQ(db().transactionDepth(), 0);
    }
}

// Lets the purge fail once in each phase and checks that nothing is left behind, then runs it
// undisturbed to prove that the list of phases is complete.
TEST_F(PersonalDataPurgeStoreTest, AFailureInAnyStepRollsTheWholePurgeBack)
{
    // In the order of execution, which the last assertion compares. The catalog and integrity
    // checks come at the end but still within the transaction, so a failure there undoes the
    // deletions as well.
    const std::vector<std::string> phases = {"detach_scan_history",
                                             "quantity_events",
                                             "collection_fts",
                                             "pending_links",
                                             "scan_history",
                                             "collection_items",
                                             "collection_photos",
                                             "card_flags",
                                             "price_alerts",
                                             "audit",
                                             "activity",
                                             "valuation_history",
                                             "imports",
                                             "custom_locations",
                                             "wishlist",
                                             "tracked_sets",
                                             "saved_decks",
                                             "user_created_cards",
                                             "default_location",
                                             "sync_state",
                                             "cloud_tombstones",
                                             "isolation",
                                             "catalog_guard",
                                             "integrity"};
    // Taken once for all rounds: a leftover from one round would also fail the ones after it.
    const auto before = footprint();
    for (const auto& failing : phases) {
        SCOPED_TRACE(failing);
        std::vector<std::string> ran;
        PersonalDataPurgeStore store(db(), [&](std::string_view phase) {
            // Recorded before the throw, so the failing phase is itself the last entry; anything
            // after it would mean that the purge went on.
            ran.emplace_back(phase);
            if (phase == failing) {
                throw std::runtime_error("injected");
            }
        });
        testing::CapturedLog log;
        EXPECT_THROW(store.executePersonalDataPurge(everything(PersonalDataPurgeScope::cloudAndThisDevice)),
                     std::runtime_error);
        EXPECT_EQ(ran.back(), failing);
        EXPECT_EQ(footprint(), before);
        // The log has to name the phase that failed, because the exception that reaches the caller
        // says nothing about it.
        const auto messages = log.messages();
        EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [&](const std::string& message) {
            return message.starts_with("personal_data_purge_failed phase=" + failing);
        }));
    }
    // Comes last because this run succeeds and empties the seeded data. A phase added, dropped or
    // moved in the store fails the comparison below until the list follows.
    std::vector<std::string> all;
    PersonalDataPurgeStore counting(db(), [&](std::string_view phase) { all.emplace_back(phase); });
    counting.executePersonalDataPurge(everything(PersonalDataPurgeScope::cloudAndThisDevice));
    EXPECT_EQ(all, phases);
}

TEST_F(PersonalDataPurgeStoreTest, ADiskThatFillsMidPurgeRollsItBack)
{
    // Enough rows that their deletion outgrows what the disk has left.
    db().transaction([&] {
        // 3000 rows of 2048 bytes are about 6 MB, far beyond the 256 KiB allowed below. One
        // surrounding transaction spares a commit for each row.
        for (int index = 0; index < 3000; ++index) {
            db().run("INSERT INTO collection_activity (id, event_type, new_values_json, created_at) "
                     "VALUES (?, 'added', zeroblob(2048), 'x');",
                     [&](SQLiteStatement& statement) { statement.bind("bulk-" + std::to_string(index), 1); });
        }
    });
    // With room for eight pages, SQLite has to write changed pages out while the purge is still
    // running instead of holding them in memory until the commit.
    db().execute("PRAGMA cache_size = 8;");
    // Moves the bulk rows from the write-ahead log into the database file, so that the writes
    // which hit the limit are those of the purge.
    db().checkpointWAL();
    const auto before = footprint();

    {
        // 256 << 10 is 262144 bytes. The block ends the limit's lifetime before the checks that
        // follow.
        const testing::FileSizeLimit full(256 << 10);
        PersonalDataPurgeStore store(db());
        // Accepts any exception type: what matters here is that the purge reports the failure and
        // does not return normally.
        EXPECT_ANY_THROW(store.executePersonalDataPurge(everything(PersonalDataPurgeScope::thisDevice)));
    }

    // The failed write must not leave the transaction open, and the footprint must again count all
    // 3000 bulk rows.
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(footprint(), before);
}

} // namespace
} // namespace tessavane
