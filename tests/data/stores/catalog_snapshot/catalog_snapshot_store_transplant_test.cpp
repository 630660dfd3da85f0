/*
 * Tests the path a received catalog takes before it can be swapped in: personal data is stripped
 * on the sending side, and the receiving device then copies its own personal rows into the
 * snapshot. The fixture holds both ends, a live database and an incoming copy of it that was
 * stripped and given no prices or attempts. transplantPersonalTables runs on the incoming
 * connection and reaches the live file by path, attaching it under the name 'live'. The tests
 * check which side wins for prices, attempts, metadata and clashing keys, and that the connection
 * is left detached with foreign keys on. Others feed it altered schemas: extra tables, triggers,
 * views, reordered columns and a forged index.
 */
#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/support/catalog_fixture.h"
#include "data/support/disguised_schema_object.h"
#include "foundation/errors/app_error.h"
#include "models/catalog_transfer/catalog_foreign_key_violation.h"
#include "models/pricing/catalog_price_build_record.h"

#include <gtest/gtest.h>

namespace tessavane::testing {
namespace {

namespace Keys = CatalogFixtureKeys;

std::int64_t catalogSnapshotStoreTransplantCount(SQLiteDatabase& database, const std::string& sql)
{
    return database.scalarInt(sql);
}

std::optional<std::string> textOf(SQLiteDatabase& database, const std::string& sql)
{
    return database.queryOne(sql, {}, [](SQLiteStatement& row) { return row.string(0); });
}

// Leaves card_variant_id unset, so the price belongs to the card as a whole. The timestamps share
// one fixed-width format, so comparing them as text also orders them by time. Values go into the
// SQL unescaped and must not contain a single quote.
void insertPrice(SQLiteDatabase& database, const std::string& id, const std::string& card, double market,
                 const std::string& retrievedAt)
{
    database.execute("INSERT INTO price_snapshots (id, card_id, marketplace_id, currency, retrieved_at, market) "
                     "VALUES ('" +
                     id + "', '" + card + "', 'mkt-tcgplayer', 'USD', '" + retrievedAt + "', " +
                     std::to_string(market) + ");");
}

// Writes one failed attempt for a card, with an empty variant id. The error text doubles as a
// label that shows which database a surviving row came from.
void insertAttempt(SQLiteDatabase& database, const std::string& card, const std::string& attemptedAt,
                   const std::string& error)
{
    database.execute("INSERT INTO pricing_variant_status (card_id, card_variant_id, classification, attempt_count, "
                     "last_attempted_at, retry_eligible, last_error, updated_at) VALUES ('" +
                     card + "', '', 'failed', 1, '" + attemptedAt + "', 1, '" + error + "', '" + attemptedAt + "');");
}

// A snapshot as the paired device sends it: the same catalog, stripped of everything personal.
class CatalogSnapshotTest : public ::testing::Test {
protected:
    CatalogSnapshotTest()
    {
        auto& live = fixture.database();
        // These rows are written before the copy is made, so the snapshot receives them too and
        // the strip has device state to remove.
        live.execute(
            "INSERT OR REPLACE INTO database_metadata (key, value) VALUES ('device_id', 'live-device'), "
            "('device_id_owned', '1'), ('catalog_network_sync_state', 'idle'), ('catalog_version', 'live-v');");
        // Raichu's live price is from 3 May and Ho-Oh's from 1 April. The transplant test adds
        // snapshot prices from 1 May, which fall between the two.
        insertPrice(live, "live-raichu-new", Keys::raichu, 2.0, "2024-05-03T00:00:00.000Z");
        insertPrice(live, "live-hooh-old", Keys::hoOh, 1.0, "2024-04-01T00:00:00.000Z");
        insertAttempt(live, Keys::mrMime, "2024-05-02T00:00:00.000Z", "live");
        insertAttempt(live, Keys::hoOh, "2024-05-02T00:00:00.000Z", "live");
        CatalogSnapshotStore(live).vacuumInto(incomingPath());
        // Created here rather than in the initialiser list, because the file does not exist until
        // vacuumInto has written it.
        incoming = std::make_unique<SQLiteDatabase>(incomingPath());
        incoming->open();
        CatalogSnapshotStore(*incoming).stripPersonalTablesForCatalogSnapshot();
        // The sender has its own prices and attempts, not this device's.
        incoming->execute("DELETE FROM price_snapshots; DELETE FROM pricing_variant_status;");
    }

    std::filesystem::path incomingPath() const { return fixture.folder() / "incoming.sqlite"; }
    std::filesystem::path livePath() const { return fixture.folder() / "catalog.sqlite"; }

    CatalogFixture fixture;
    // Declared after fixture and so destroyed before it, since its file lies in the fixture's
    // folder.
    std::unique_ptr<SQLiteDatabase> incoming;
};

TEST_F(CatalogSnapshotTest, StripRemovesPersonalRowsUserCatalogRowsAndDeviceState)
{
    auto& copy = *incoming;
    for (const char* table : {"cards", "sets", "series", "rarities", "artists", "tcg_types"}) {
        // The cards table names its provider column differently from the other tables in the list.
        const std::string column = std::string(table) == "cards" ? "primary_provider" : "provider";
        EXPECT_EQ(catalogSnapshotStoreTransplantCount(copy, std::string("SELECT COUNT(*) FROM ") + table + " WHERE " +
                                                                column + " = 'user';"),
                  0)
            << table;
    }
    // Goes through the store's own list, so a table added to that list is checked here without
    // editing the test.
    for (const auto& table : CatalogSnapshotStore(copy).personalTableNames()) {
        EXPECT_EQ(catalogSnapshotStoreTransplantCount(copy, "SELECT COUNT(*) FROM \"" + table + "\";"), 0) << table;
    }
    for (const char* table :
         {"pricing_build_state", "pricing_build_completions", "price_refresh_state", "competitive_archetypes"}) {
        EXPECT_EQ(catalogSnapshotStoreTransplantCount(copy, std::string("SELECT COUNT(*) FROM ") + table + ";"), 0)
            << table;
    }
    // The keys that describe the device must be gone, while catalog_version in the same table must
    // stay, as it describes the catalog.
    EXPECT_EQ(catalogSnapshotStoreTransplantCount(
                  copy, "SELECT COUNT(*) FROM database_metadata WHERE key IN ('device_id', 'device_id_owned', "
                        "'catalog_network_sync_state');"),
              0);
    EXPECT_EQ(textOf(copy, "SELECT value FROM database_metadata WHERE key = 'catalog_version';"), "live-v");
    // The row count falls by exactly the user's own cards, so no provider card was lost with them.
    EXPECT_EQ(catalogSnapshotStoreTransplantCount(copy, "SELECT COUNT(*) FROM cards;"),
              CatalogFixture::cardCount - CatalogFixture::userCardCount);
    EXPECT_GT(catalogSnapshotStoreTransplantCount(copy, "SELECT COUNT(*) FROM schema_migrations;"), 0);
    // Enforcement must be on when the strip returns, as this setting belongs to the connection and
    // would affect later writes.
    EXPECT_EQ(catalogSnapshotStoreTransplantCount(copy, "SELECT foreign_keys FROM pragma_foreign_keys;"), 1);
}

TEST_F(CatalogSnapshotTest, PersonalTablesAreTheSchemasOwnAndFTSShadowsStayOut)
{
    const auto names = CatalogSnapshotStore(*incoming).personalTableNames();
    // A fixed number makes the test fail when a table joins or leaves the personal list, so such a
    // change has to be made knowingly here as well.
    EXPECT_EQ(names.size(), 54u);
    EXPECT_NE(std::find(names.begin(), names.end(), "collection_fts"), names.end());
    const auto all = CatalogSnapshotStore(*incoming).userTableNames();
    // FTS keeps its index in shadow tables named after the virtual table, with a suffix. Copying
    // or clearing those directly would damage the index, so only the virtual table itself may be
    // listed.
    for (const auto& name : all) {
        EXPECT_FALSE(name.starts_with("cards_fts_") || name.starts_with("collection_fts_")) << name;
    }
}

TEST_F(CatalogSnapshotTest, VacuumIntoReplacesWhateverIsAtTheTarget)
{
    // The apostrophe checks that the path is quoted correctly when it becomes part of an SQL
    // statement.
    const auto target = fixture.folder() / "it's a copy.sqlite";
    // SQLite's VACUUM INTO refuses a target that already has content, so the old file must be
    // removed first.
    writeFile(target, "not a database");
    // A leftover log beside the new file could be taken for its own, so it has to go along with
    // the old target.
    writeFile(target.string() + "-wal", "stale");
    CatalogSnapshotStore(fixture.database()).vacuumInto(target);
    EXPECT_FALSE(std::filesystem::exists(target.string() + "-wal"));
    SQLiteDatabase copy(target);
    copy.open();
    EXPECT_EQ(catalogSnapshotStoreTransplantCount(copy, "SELECT COUNT(*) FROM cards;"), CatalogFixture::cardCount);
}

TEST_F(CatalogSnapshotTest, TransplantCarriesPersonalDataAndNewerPricesOnly)
{
    auto& snapshot = *incoming;
    // Dated 1 May, this beats the live Ho-Oh price of 1 April, so the live row must not be copied.
    insertPrice(snapshot, "incoming-hooh", Keys::hoOh, 4.0, "2024-05-01T00:00:00.000Z");
    // Raichu is the opposite case: 1 May in the snapshot against 3 May on the device, so the live
    // row must arrive.
    insertPrice(snapshot, "incoming-raichu-old", Keys::raichu, 3.0, "2024-05-01T00:00:00.000Z");
    // A newer attempt in the snapshot wins over the live one for a still unpriced target.
    insertAttempt(snapshot, Keys::mrMime, "2024-05-04T00:00:00.000Z", "incoming");
    // Puts a foreign device id into the snapshot; the transplant must overwrite it with this
    // device's own.
    snapshot.execute("INSERT INTO database_metadata (key, value) VALUES ('device_id', 'sender') "
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value;");
    snapshot.execute("UPDATE database_metadata SET value = 'incoming-v' WHERE key = 'catalog_version';");
    // The expected number is read from the live side, so it follows the fixture if its collection
    // changes.
    const auto liveCollection =
        catalogSnapshotStoreTransplantCount(fixture.database(), "SELECT COUNT(*) FROM collection_items;");

    CatalogSnapshotStore(snapshot).transplantPersonalTables(livePath());

    EXPECT_EQ(catalogSnapshotStoreTransplantCount(snapshot, "SELECT COUNT(*) FROM collection_items;"), liveCollection);
    EXPECT_EQ(catalogSnapshotStoreTransplantCount(snapshot, "SELECT COUNT(*) FROM wishlist_items;"), 1);
    EXPECT_EQ(
        catalogSnapshotStoreTransplantCount(snapshot, "SELECT COUNT(*) FROM cards WHERE primary_provider = 'user';"),
        1);
    // The user's card needs its search row as well, exactly once, or it would be in the catalog
    // but not findable by text.
    EXPECT_EQ(catalogSnapshotStoreTransplantCount(
                  snapshot, "SELECT COUNT(*) FROM cards_fts WHERE card_id = 'card.user.binder-1';"),
              1);
    EXPECT_EQ(catalogSnapshotStoreTransplantCount(snapshot,
                                                  "SELECT COUNT(*) FROM price_snapshots WHERE id = 'live-raichu-new';"),
              1);
    EXPECT_EQ(catalogSnapshotStoreTransplantCount(snapshot,
                                                  "SELECT COUNT(*) FROM price_snapshots WHERE id = 'live-hooh-old';"),
              0);
    EXPECT_EQ(catalogSnapshotStoreTransplantCount(
                  snapshot, "SELECT COUNT(*) FROM pricing_variant_status WHERE card_id = 'card.tcgdex.sv03-030';"),
              0);
    // The snapshot's attempt is from 4 May and the live one from 2 May, so the later one stays.
    EXPECT_EQ(textOf(snapshot, "SELECT last_error FROM pricing_variant_status WHERE card_id = 'card.tcgdex.base2-6';"),
              "incoming");
    EXPECT_EQ(textOf(snapshot, "SELECT value FROM database_metadata WHERE key = 'device_id';"), "live-device");
    // Device identity comes from the live side but the catalog version from the snapshot, because
    // the catalog content is the sender's.
    EXPECT_EQ(textOf(snapshot, "SELECT value FROM database_metadata WHERE key = 'catalog_version';"), "incoming-v");
    // Raichu with its live price and Ho-Oh with the snapshot's make two.
    EXPECT_EQ(PricingStore(snapshot).catalogPriceBuildRecord().pricedCount, 2);
    EXPECT_EQ(catalogSnapshotStoreTransplantCount(snapshot, "SELECT COUNT(*) FROM pricing_build_completions;"), 0);
    // An attachment left behind would keep the live file in use and make a second attach under the
    // same name fail.
    EXPECT_EQ(
        catalogSnapshotStoreTransplantCount(snapshot, "SELECT COUNT(*) FROM pragma_database_list WHERE name = 'live';"),
        0);
    EXPECT_EQ(catalogSnapshotStoreTransplantCount(snapshot, "SELECT foreign_keys FROM pragma_foreign_keys;"), 1);
    // Switching enforcement back on does not make SQLite recheck existing rows, so broken
    // references have to be looked for explicitly.
    EXPECT_TRUE(CatalogSnapshotStore(snapshot).foreignKeyViolations().empty());
}

TEST_F(CatalogSnapshotTest, TransplantRunsOnAnUntrustedConnection)
{
    CatalogSnapshotStore(*incoming).transplantPersonalTables(livePath());
    // The setting is read after the transplant on the same connection, so it must still be in
    // force once the copy is done.
    EXPECT_EQ(catalogSnapshotStoreTransplantCount(*incoming, "PRAGMA trusted_schema;"), 0);
    // WHERE 0 selects no row, so the error can only come from the ban on writing to the schema
    // table, not from the data.
    EXPECT_THROW(incoming->execute("PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = sql WHERE 0;"),
                 SQLiteError);
}

TEST_F(CatalogSnapshotTest, KeepsTheSnapshotsRowWhenAUserCardKeyExistsInIt)
{
    auto& snapshot = *incoming;
    // Uses the same key as the user card in the live database but another name, so the name tells
    // which row survived.
    snapshot.execute("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, created_at, updated_at) "
                     "VALUES ('card.user.binder-1', 'user', 'binder-1', 'set.tcgdex.base1', 'Sender Pikachu', "
                     "'2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z');");
    snapshot.execute("INSERT INTO cards_fts (card_id, name) VALUES ('card.user.binder-1', 'Sender Pikachu');");
    CatalogSnapshotStore(snapshot).transplantPersonalTables(livePath());
    EXPECT_EQ(textOf(snapshot, "SELECT name FROM cards WHERE id = 'card.user.binder-1';"), "Sender Pikachu");
    // The FTS table has no unique key to stop a second row for the card. Comparing the whole
    // result catches a duplicate as well as a wrong name.
    EXPECT_EQ(snapshot.query("SELECT name FROM cards_fts WHERE card_id = 'card.user.binder-1';", {},
                             [](SQLiteStatement& row) { return row.string(0); }),
              std::vector<std::string>{"Sender Pikachu"});
}

TEST_F(CatalogSnapshotTest, ReprojectsTheDevicesConfirmedVariantsIntoTheSnapshot)
{
    // Three rows with different fates: the confirmed holo variant is projected, the rejected
    // reverse one is not, and the confirmed one for card.gone has no card in the snapshot to
    // belong to.
    fixture.database().execute(
        "INSERT INTO enriched_card_variants (id, card_id, provider, provider_card_id, provider_variant_key, "
        "display_name, provenance, updated_at) VALUES "
        "('card.tcgdex.base1-14.variant.holo', 'card.tcgdex.base1-14', 'tcgdex', 'base1-14', 'holo', 'Holofoil', "
        "'provider_confirmed', '2024-05-01T00:00:00.000Z'), "
        "('card.tcgdex.base1-14.variant.reverse', 'card.tcgdex.base1-14', 'tcgdex', 'base1-14', 'reverse', "
        "'Reverse Holofoil', 'provider_rejected', '2024-05-01T00:00:00.000Z'), "
        "('card.gone.variant.holo', 'card.gone', 'tcgdex', 'gone', 'holo', 'Holofoil', 'provider_confirmed', "
        "'2024-05-01T00:00:00.000Z');");
    CatalogSnapshotStore(*incoming).transplantPersonalTables(livePath());
    // Both card ids are queried, so the single expected row also proves that nothing was created
    // for the missing card. That variant becomes the default.
    EXPECT_EQ(incoming->query("SELECT id, is_default FROM card_variants WHERE card_id IN "
                              "('card.tcgdex.base1-14', 'card.gone');",
                              {}, [](SQLiteStatement& row) { return std::pair(row.string(0), row.int64(1)); }),
              (std::vector<std::pair<std::string, std::int64_t>>{{"card.tcgdex.base1-14.variant.holo", 1}}));
    // The variant must also be linked to its attribute; the row in card_variants alone is not
    // enough.
    EXPECT_EQ(catalogSnapshotStoreTransplantCount(
                  *incoming, "SELECT COUNT(*) FROM card_variant_attributes WHERE card_variant_id = "
                             "'card.tcgdex.base1-14.variant.holo' AND variant_id = 'var-holo';"),
              1);
}

TEST_F(CatalogSnapshotTest, FullyPricedSnapshotGivesACompletedBuildRecord)
{
    auto& snapshot = *incoming;
    // Writes one price per variant, plus one for each card without variants. The second branch
    // yields '' as variant id, which NULLIF turns into NULL, and the id stays unique because it
    // joins card and variant ids.
    snapshot.execute("INSERT INTO price_snapshots (id, card_id, card_variant_id, marketplace_id, currency, "
                     "retrieved_at, market) SELECT 'all-' || card_id || variant_id, card_id, NULLIF(variant_id, ''), "
                     "'mkt-cardmarket', 'EUR', '2024-06-01T00:00:00.000Z', 1.0 FROM (SELECT cv.id AS variant_id, "
                     "c.id AS card_id FROM card_variants cv JOIN cards c ON c.id = cv.card_id UNION ALL SELECT '', "
                     "c.id FROM cards c WHERE NOT EXISTS (SELECT 1 FROM card_variants WHERE card_id = c.id));");
    CatalogSnapshotStore(snapshot).transplantPersonalTables(livePath());
    const auto record = PricingStore(snapshot).catalogPriceBuildRecord();
    // With nothing missing among the 14 eligible entries, the record must say completed.
    EXPECT_EQ(record.status, CatalogPriceBuildStatus::completed);
    EXPECT_EQ(record.missingCount, 0);
    EXPECT_EQ(record.totalEligible, 14);
}

TEST_F(CatalogSnapshotTest, AFailingCopyStillDetachesAndRestoresForeignKeys)
{
    auto& snapshot = *incoming;
    // This table exists in the snapshot but not in the live file, so the transplant fails with the
    // live database already involved.
    snapshot.execute("CREATE TABLE zz_sender_notes (id TEXT PRIMARY KEY);");
    EXPECT_THROW(CatalogSnapshotStore(snapshot).transplantPersonalTables(livePath()), SQLiteError);
    // The detach has to happen on the error path too, after the transaction has ended, because
    // SQLite cannot detach a database that is in use by one.
    EXPECT_EQ(
        catalogSnapshotStoreTransplantCount(snapshot, "SELECT COUNT(*) FROM pragma_database_list WHERE name = 'live';"),
        0);
    EXPECT_EQ(catalogSnapshotStoreTransplantCount(snapshot, "SELECT foreign_keys FROM pragma_foreign_keys;"), 1);
}

TEST_F(CatalogSnapshotTest, RefusesASnapshotWithTriggersOrViewsBeforeTouchingAnything)
{
    // Let through, the trigger would empty the collection at the first copy the transplant inserts.
    const std::string trigger =
        "CREATE TRIGGER sender_trigger AFTER INSERT ON collection_items BEGIN DELETE FROM collection_items; END;";
    const std::string view = "CREATE VIEW sender_view AS SELECT id FROM cards;";
    const auto liveCopies =
        catalogSnapshotStoreTransplantCount(fixture.database(), "SELECT COUNT(*) FROM collection_items;");
    // With an empty live collection, the comparison at the end of each round would hold whatever
    // happened.
    ASSERT_GT(liveCopies, 0);
    // Plain and disguised forms of both objects are tried, so the refusal cannot depend on the
    // usual spelling alone.
    for (const auto& object : {view, trigger, disguisedSchemaObject(trigger, "sender_trigger", "Trigger"),
                               disguisedSchemaObject(view, "sender_view", "View")}) {
        SCOPED_TRACE(object);
        const auto receivedPath = fixture.folder() / "received.sqlite";
        // Each round starts from a new copy, so an object created in one round cannot cause the
        // refusal in the next.
        CatalogSnapshotStore(*incoming).vacuumInto(receivedPath);
        SQLiteDatabase received(receivedPath);
        received.open();
        received.execute(object);

        EXPECT_THROW(CatalogSnapshotStore(received).transplantPersonalTables(livePath()), AppError);

        // The stripped snapshot had no collection rows, so 0 means that nothing was copied before
        // the refusal.
        EXPECT_EQ(catalogSnapshotStoreTransplantCount(received, "SELECT COUNT(*) FROM collection_items;"), 0);
        EXPECT_EQ(catalogSnapshotStoreTransplantCount(received,
                                                      "SELECT COUNT(*) FROM pragma_database_list WHERE name = 'live';"),
                  0);
        // The live side is checked too, since the trigger deletes rows and the live file must not
        // be affected.
        EXPECT_EQ(catalogSnapshotStoreTransplantCount(fixture.database(), "SELECT COUNT(*) FROM collection_items;"),
                  liveCopies);
    }
}

TEST_F(CatalogSnapshotTest, CopiesEachColumnByNameWhenTheSenderOrdersColumnsDifferently)
{
    auto& live = fixture.database();
    // Binder and notes get different texts that include the row's id, so a copy by column position
    // would show up as swapped values.
    live.execute("UPDATE collection_items SET binder = 'binder of ' || id, notes = 'note on ' || id, "
                 "trade_notes = 'trade note';");
    // Names its columns explicitly, so the result does not depend on the table's column order.
    // trade_notes is left out because one round's snapshot table lacks it.
    const auto read = [](SQLiteDatabase& database) {
        return database.query("SELECT id, card_id, quantity, binder, notes, created_at FROM collection_items "
                              "ORDER BY id;",
                              {}, [](SQLiteStatement& row) {
                                  std::vector<std::string> values;
                                  for (int column = 0; column < 6; ++column) {
                                      // NULL is turned into text, so rows from both databases
                                      // compare as plain strings.
                                      values.push_back(row.text(column).value_or("NULL"));
                                  }
                                  return values;
                              });
    };
    auto& snapshot = *incoming;
    // The sender's collection_items lists notes where binder is and binder where notes is, once with every other
    // column and once without one of them.
    for (const char* omitted : {"", "trade_notes"}) {
        SCOPED_TRACE(omitted);
        auto definitions = snapshot.query(
            "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('collection_items') "
            "WHERE name <> ? ORDER BY cid;",
            [&](SQLiteStatement& statement) { statement.bind(std::string(omitted), 1); },
            [](SQLiteStatement& row) {
                return row.string(0) + " " + row.string(1) + (row.int64(2) ? " NOT NULL" : "") +
                       (row.text(3) ? " DEFAULT " + *row.text(3) : "") + (row.int64(4) ? " PRIMARY KEY" : "");
            });
        const auto position = [&](const std::string& definition) {
            return std::find(definitions.begin(), definitions.end(), definition);
        };
        // Both definitions must be found for the swap to be valid, so these two columns have to
        // stay plain TEXT without a default or NOT NULL.
        std::iter_swap(position("binder TEXT"), position("notes TEXT"));
        std::string create = "CREATE TABLE collection_items (";
        for (const auto& definition : definitions) {
            // Puts a comma before each definition except the first; the comparison works because
            // column names are unique within a table.
            create += (definition == definitions.front() ? "" : ", ") + definition;
        }
        // With enforcement on, DROP TABLE would first delete the rows and act on the tables that
        // refer to them, so it is switched off around the rebuild.
        snapshot.execute("PRAGMA foreign_keys = OFF; DROP TABLE collection_items; " + create +
                         "); PRAGMA foreign_keys = ON;");

        CatalogSnapshotStore(snapshot).transplantPersonalTables(livePath());

        EXPECT_EQ(read(snapshot), read(live));
        // Two empty results would also be equal, so this makes sure that rows were really
        // compared.
        EXPECT_FALSE(read(snapshot).empty());
    }
}

TEST_F(CatalogSnapshotTest, EveryIndexStandsAgainAfterTheCopyAndOnlyItsOwnStatementRuns)
{
    auto& snapshot = *incoming;
    // A stored index statement with a second statement after it, as a forged file could hold.
    snapshot.execute("CREATE INDEX idx_collection_items_notes ON collection_items (notes);"
                     "PRAGMA writable_schema = ON;"
                     "UPDATE sqlite_master SET sql = sql || '; DROP TABLE wishlist_items' "
                     "WHERE name = 'idx_collection_items_notes';"
                     "PRAGMA writable_schema = OFF;");
    // SQLite keeps the parsed schema in memory per connection; reopening makes it read the altered
    // statement from the file.
    snapshot.close();
    snapshot.open();
    // Lists name, table and definition of the indexes except the forged one, whose stored text may
    // change. Automatic indexes have a NULL definition, which IFNULL turns into an empty string.
    const auto indexes = [&] {
        return snapshot.query("SELECT name || ' ' || tbl_name || ' ' || IFNULL(sql, '') FROM sqlite_master "
                              "WHERE type = 'index' AND name != 'idx_collection_items_notes' ORDER BY name;",
                              {}, [](SQLiteStatement& row) { return row.string(0); });
    };
    const auto before = indexes();

    CatalogSnapshotStore(snapshot).transplantPersonalTables(livePath());

    EXPECT_EQ(indexes(), before);
    // The forged index itself must exist again, so its own CREATE INDEX part did run.
    EXPECT_EQ(catalogSnapshotStoreTransplantCount(
                  snapshot, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_collection_items_notes';"),
              1);
    // Had the appended statement run, wishlist_items would be gone and this query would throw.
    EXPECT_EQ(catalogSnapshotStoreTransplantCount(snapshot, "SELECT COUNT(*) FROM wishlist_items;"), 1);
    // The integrity check also compares index entries with table rows, so it would report an index
    // that was rebuilt incompletely.
    EXPECT_EQ(textOf(snapshot, "PRAGMA integrity_check;"), "ok");
}

TEST_F(CatalogSnapshotTest, AttachesTheLiveFileReadOnlyEvenWithAQuoteInItsPath)
{
    // The single quote would end an SQL string early, and in a URI file name ? starts the
    // parameters, # a fragment and % an escape. The path must survive both kinds of quoting.
    const auto oddFolder = fixture.folder() / "Bob's \"cards\" ?#%";
    std::filesystem::create_directories(oddFolder);
    CatalogSnapshotStore(fixture.database()).vacuumInto(oddFolder / "live.sqlite");
    CatalogSnapshotStore(*incoming).transplantPersonalTables(oddFolder / "live.sqlite");
    // The live copy came from the fixture's database, so equal counts show that the right file was
    // opened and read, not a new empty one under a mangled name.
    EXPECT_EQ(catalogSnapshotStoreTransplantCount(*incoming, "SELECT COUNT(*) FROM collection_items;"),
              catalogSnapshotStoreTransplantCount(fixture.database(), "SELECT COUNT(*) FROM collection_items;"));
}

} // namespace
} // namespace tessavane::testing
