/*
 * Projects a downloaded catalog file into the main database and checks what is copied, what is
 * kept and what is undone on failure. The tests write a catalog file, call CatalogProjectionStore
 * and read the main database with plain SQL. One fixture starts from a populated database to show
 * that the user's rows and local values survive; the other starts empty and follows species, types
 * and attacks through one or more releases. Several tests also check that the attached catalog is
 * detached again and that no foreign key is left dangling.
 */
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog_distribution/catalog_projection_store.h"
#include "data/stores/evolution/evolution_store.h"
#include "data/support/catalog_fixture.h"
#include "data/support/disguised_schema_object.h"
#include "data/support/vellor_catalog_file.h"
#include "foundation/errors/app_error.h"
#include "models/catalog_distribution/catalog_distribution_error.h"
#include "support/captured_log.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::CatalogFixture;
using testing::TemporaryDirectory;
namespace Keys = testing::CatalogFixtureKeys;

// A missing row and a NULL value both come back as nullopt.
std::optional<std::string> text(SQLiteDatabase& database, const std::string& sql)
{
    return database.queryOne(sql, {}, [](SQLiteStatement& row) { return row.text(0); }).value_or(std::nullopt);
}

std::int64_t count(SQLiteDatabase& database, const std::string& sql)
{
    return database.scalarInt(sql);
}

// The member order matters: main refers to the fixture's database, and the projection is built
// from both main and the evolution store, so each must be declared after what it uses.
class CatalogProjectionStoreTest : public ::testing::Test {
protected:
    // The file is written again for each call, and the release goes both into the file and into
    // the call. The checksum ab12 is a plain marker that a test finds again in the metadata.
    void project(std::string_view rows, std::string_view release = "r202405")
    {
        writeCatalog(rows, release);
        projection.projectVellorCatalog(catalogFile, release, "ab12");
    }

    void writeCatalog(std::string_view rows, std::string_view release = "r202405")
    {
        testing::writeVellorCatalog(catalogFile, release, rows);
    }

    CatalogFixture fixture;
    SQLiteDatabase& main = fixture.database();
    EvolutionStore evolution{main};
    CatalogProjectionStore projection{main, evolution};
    TemporaryDirectory folder;
    std::filesystem::path catalogFile = folder / "VellorCatalog/current/catalog.sqlite";
};

TEST_F(CatalogProjectionStoreTest, CopiesCatalogRowsAndRecordsTheRelease)
{
    project(testing::vellorCatalogRows);

    EXPECT_EQ(text(main, "SELECT name FROM cards WHERE id = 'card.tcgdex.base1-2';"), "Blastoise");
    EXPECT_EQ(text(main, "SELECT value FROM database_metadata WHERE key = 'vellor_catalog_release';"), "r202405");
    EXPECT_EQ(text(main, "SELECT value FROM database_metadata WHERE key = 'vellor_catalog_schema_version';"), "1");
    EXPECT_EQ(text(main, "SELECT value FROM database_metadata WHERE key = 'vellor_catalog_sha256';"), "ab12");
    // The full-text index covers the new card, and the alias is gone.
    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM cards_fts WHERE cards_fts MATCH 'Blastoise';"), 1);
    // Equal counts show that the index holds one row for each card, old and new, and not just the
    // new one.
    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM cards_fts;"), count(main, "SELECT COUNT(*) FROM cards;"));
    // The catalog is attached under the name vellor while it is copied. If it stayed attached, the
    // name would be taken at the next projection.
    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM pragma_database_list WHERE name = 'vellor';"), 0);
}

TEST_F(CatalogProjectionStoreTest, TheInstalledReleaseIsTheLastCatalogUpdate)
{
    // The deleter does nothing because the fixture owns the database; the usual one would delete
    // an object that the repository does not own.
    SQLiteCardRepository repository(std::shared_ptr<SQLiteDatabase>(&main, [](SQLiteDatabase*) {}),
                                    NotificationCenter::shared());
    EXPECT_EQ(repository.settings()->databaseInformation().lastCatalogUpdate, std::nullopt);
    // The second of slack allows for a stored time that has lost its fraction and so lies slightly
    // before the moment of the call.
    const auto before = std::chrono::system_clock::now() - std::chrono::seconds(1);

    project(testing::vellorCatalogRows);

    const auto updated = repository.settings()->databaseInformation().lastCatalogUpdate;
    ASSERT_TRUE(updated);
    EXPECT_GE(*updated, before);
}

TEST_F(CatalogProjectionStoreTest, TheProjectedCatalogIsRecordedCheckedForTheNextLaunch)
{
    project(testing::vellorCatalogRows);
    // The projection itself must leave the record of checked search rows up to date, so that the
    // next launch finds it current.
    EXPECT_TRUE(CatalogStore(main).searchRowsRecordIsCurrent());
}

TEST_F(CatalogProjectionStoreTest, NeverOverwritesTheUsersRowsAndKeepsLocalValues)
{
    // Main Charizard: hp 120, printed name NULL, hydrated; Raichu is made unhydrated; Charizard's small picture is
    // stored locally.
    main.execute("UPDATE cards SET printed_name = 'Glurak' WHERE id = 'card.tcgdex.base1-4';"
                 "UPDATE cards SET is_hydrated = 0 WHERE id = 'card.tcgdex.base1-14';"
                 "UPDATE card_images SET local_relative_path = 'images/charizard.webp' "
                 "WHERE id = 'card.tcgdex.base1-4.image.cardSmall';");
    // The added rows collide with the main database on purpose. Two of them use identifiers of
    // user rows while naming another provider, one is a user card known only to the catalog, and
    // the Charizard row loses its hp and its hydrated flag.
    project(std::string(testing::vellorCatalogRows) + R"SQL(
INSERT INTO series (id, provider, provider_series_id, name) VALUES
    ('series.user.my-binders', 'tcgdex', 'my-binders', 'Catalog Name');
INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, hp, printed_name, is_hydrated, created_at,
                   updated_at) VALUES
    ('card.tcgdex.base1-14', 'tcgdex', 'base1-14', 'set.tcgdex.base1', 'Raichu', NULL, NULL, 1, 'c', 'u'),
    ('card.user.binder-1', 'tcgdex', 'binder-1', 'set.tcgdex.base1', 'Catalog Pikachu', 60, NULL, 1, 'c', 'u'),
    ('card.user.catalog-only', 'user', 'catalog-only', 'set.tcgdex.base1', 'Stray', 10, NULL, 1, 'c', 'u');
UPDATE cards SET hp = NULL, is_hydrated = 0 WHERE id = 'card.tcgdex.base1-4';
INSERT INTO card_images (id, card_id, kind, provider, remote_url, created_at, updated_at) VALUES
    ('card.tcgdex.base1-4.image.cardSmall', 'card.tcgdex.base1-4', 'cardSmall', 'tcgdex', 'https://new.example/4.webp',
     'c', 'u');
)SQL");

    // The user's series keeps its name and provider although the catalog has a row with the same
    // identifier.
    EXPECT_EQ(text(main, "SELECT name || '|' || provider FROM series WHERE id = 'series.user.my-binders';"),
              "My Binders|user");
    // NULL in the catalog keeps the main hp but clears the printed name; hydrated stays hydrated.
    EXPECT_EQ(text(main, "SELECT hp || '|' || COALESCE(printed_name, 'NULL') || '|' || is_hydrated FROM cards "
                         "WHERE id = 'card.tcgdex.base1-4';"),
              "120|NULL|1");
    // Raichu is the opposite case for the flag: 0 in the main database and 1 in the catalog give
    // 1. Its hp of 80 stays because the catalog has NULL.
    EXPECT_EQ(text(main, "SELECT hp || '|' || is_hydrated FROM cards WHERE id = 'card.tcgdex.base1-14';"), "80|1");
    // The remote address comes from the catalog, while the path of the locally stored picture is
    // kept in the same row.
    EXPECT_EQ(text(main, "SELECT remote_url || '|' || local_relative_path FROM card_images "
                         "WHERE id = 'card.tcgdex.base1-4.image.cardSmall';"),
              "https://new.example/4.webp|images/charizard.webp");
    // Name, provider and set all stay as the user had them, so the catalog's row is not even
    // merged in part.
    EXPECT_EQ(text(main, "SELECT name || '|' || primary_provider || '|' || set_id FROM cards "
                         "WHERE id = 'card.user.binder-1';"),
              "Pikachu|user|set.user.binder-finds");
    // A card that the catalog assigns to the user provider is not copied, even when nothing in the
    // main database stands in its way.
    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM cards WHERE id = 'card.user.catalog-only';"), 0);
}

TEST_F(CatalogProjectionStoreTest, KeepsCardsThatPersonalRowsReferToWhenTheCatalogDropsThem)
{
    // Only the alert and the scan are added here; the wishlist row checked below is already in the
    // fixture.
    main.execute(
        "INSERT INTO price_alerts (id, card_id, direction, threshold_amount, currency, created_at) VALUES "
        "('alert-mime', 'card.tcgdex.base2-6', 'below', '10', 'USD', 'c');"
        "INSERT INTO scan_history (id, card_id, created_at) VALUES ('scan-raichu', 'card.tcgdex.base1-14', 'c');");
    // The catalog rows do not list the two cards just referred to, so the projection has to keep
    // them without help from the catalog.
    project(testing::vellorCatalogRows);

    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM cards WHERE id = 'card.tcgdex.base2-6';"), 1);
    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM wishlist_items WHERE card_id = 'card.tcgdex.base2-6';"), 1);
    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM price_alerts WHERE card_id = 'card.tcgdex.base2-6';"), 1);
    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM scan_history WHERE card_id = 'card.tcgdex.base1-14';"), 1);
    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM collection_items;"), 3);
    // Of the two catalog cards Charizard is already present, so Blastoise is the only addition and
    // no card is removed.
    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM cards;"), CatalogFixture::cardCount + 1);
}

TEST_F(CatalogProjectionStoreTest, BringsTheLookupRowsItsCardsPointAt)
{
    // One rarity and the artist are new, and a catalog card points at them; the other rarity
    // already exists in the main database under a different name.
    project(std::string(testing::vellorCatalogRows) + R"SQL(
INSERT INTO rarities (id, provider, provider_rarity_id, name, code, sort_order) VALUES
    ('rarity.tcgdex.double-rare', 'tcgdex', 'Double Rare', 'Double Rare', 'double-rare', 9),
    ('rarity.tcgdex.common', 'tcgdex', 'Common', 'Renamed', 'common', 1);
INSERT INTO artists (id, provider, provider_artist_id, name) VALUES ('artist.tcgdex.new', 'tcgdex', 'New', 'New');
UPDATE cards SET rarity_id = 'rarity.tcgdex.double-rare', illustrator_id = 'artist.tcgdex.new'
WHERE id = 'card.tcgdex.base1-2';
)SQL");

    // The inner joins give a row only if both lookup rows arrived together with the card.
    EXPECT_EQ(text(main, "SELECT r.name || '|' || a.name FROM cards c JOIN rarities r ON r.id = c.rarity_id "
                         "JOIN artists a ON a.id = c.illustrator_id WHERE c.id = 'card.tcgdex.base1-2';"),
              "Double Rare|New");
    // An existing rarity keeps its name, so the catalog's Renamed is not taken over.
    EXPECT_EQ(text(main, "SELECT name FROM rarities WHERE id = 'rarity.tcgdex.common';"), "Common");
}

TEST_F(CatalogProjectionStoreTest, AttachesACatalogWhosePathHoldsAQuote)
{
    // A single quote ends a string literal in SQL, so the path has to reach the ATTACH statement
    // bound or with the quote doubled.
    catalogFile = folder / "O'Brien's data/VellorCatalog/current/catalog.sqlite";
    project(testing::vellorCatalogRows);

    EXPECT_EQ(text(main, "SELECT name FROM cards WHERE id = 'card.tcgdex.base1-2';"), "Blastoise");
}

TEST_F(CatalogProjectionStoreTest, RefusesAnOpenTransactionAndACatalogWithTriggersOrViews)
{
    writeCatalog(testing::vellorCatalogRows);
    // The catalog file is valid at this point, so the error comes from the open transaction alone.
    EXPECT_THROW(main.transaction([&] { projection.projectVellorCatalog(catalogFile, "r202405", "ab12"); }), AppError);

    // If the trigger ran, the first series inserted would empty the cards table. The view is
    // harmless in itself but is refused as well.
    const std::string trigger = "CREATE TRIGGER trap AFTER INSERT ON series BEGIN DELETE FROM cards; END;";
    const std::string view = "CREATE VIEW rarity_view AS SELECT * FROM cards;";
    const auto copies = count(main, "SELECT COUNT(*) FROM collection_items;");
    // Both objects are tried as written and in a disguised form, so the refusal cannot rest on the
    // plain spelling of the schema entry.
    for (const auto& trap : {trigger, view, testing::disguisedSchemaObject(trigger, "trap", "Trigger"),
                             testing::disguisedSchemaObject(view, "rarity_view", "View")}) {
        SCOPED_TRACE(trap);
        // Each round needs a new file that holds just one of the objects.
        std::filesystem::remove(catalogFile);
        writeCatalog(std::string(testing::vellorCatalogRows) + trap);
        EXPECT_THROW(projection.projectVellorCatalog(catalogFile, "r202405", "ab12"), AppError);
        // Blastoise is in the file but not in the main database, so its absence shows that no
        // catalog card remained after the refusal; the count of the user's copies shows that
        // nothing was deleted either.
        EXPECT_EQ(count(main, "SELECT COUNT(*) FROM cards WHERE id = 'card.tcgdex.base1-2';"), 0);
        EXPECT_EQ(count(main, "SELECT COUNT(*) FROM collection_items;"), copies);
    }
}

// The main database starts without cards, and the catalog's only card belongs to the user
// provider, which a projection does not copy. The cards table therefore stays empty, and the check
// at the end of the projection has nothing to find.
TEST(CatalogProjectionStoreSmokeTest, AnAllUserCatalogFailsAndLeavesTheMainDatabaseUnchanged)
{
    TemporaryDirectory folder;
    SQLiteDatabase main(folder / "main.sqlite");
    main.open();
    main.ensureSchema("1.0.0");
    // An older release is recorded first, so that a rollback can be told from a release marker
    // that was never written.
    main.execute("INSERT INTO database_metadata (key, value) VALUES ('vellor_catalog_release', 'r202401');");
    const auto catalogFile = folder / "catalog.sqlite";
    testing::writeVellorCatalog(catalogFile, "r202405", R"SQL(
INSERT INTO series (id, provider, provider_series_id, name) VALUES ('series.user.a', 'user', 'a', 'A');
INSERT INTO sets (id, provider, provider_set_id, series_id, name) VALUES ('set.user.a', 'user', 'a', 'series.user.a', 'A');
INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, created_at, updated_at) VALUES
    ('card.user.a-1', 'user', 'a-1', 'set.user.a', 'Mine', 'c', 'u');
)SQL");
    EvolutionStore evolution(main);
    CatalogProjectionStore projection(main, evolution);

    try {
        projection.projectVellorCatalog(catalogFile, "r202405", "ab12");
        // Reached only if nothing was thrown. An exception of another type is not caught here and
        // fails the test through the framework.
        FAIL() << "the projection passed";
    } catch (const CatalogDistributionError& error) {
        EXPECT_EQ(error, CatalogDistributionError::smokeQueryFailed());
    }
    // The user's series and set rows went in before the check and were rolled back with everything else.
    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM series WHERE id = 'series.user.a';"), 0);
    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM cards;"), 0);
    EXPECT_EQ(text(main, "SELECT value FROM database_metadata WHERE key = 'vellor_catalog_release';"), "r202401");
    // The failure path must close its transaction and detach the catalog, or the connection would
    // be unusable for the next attempt.
    EXPECT_EQ(main.transactionDepth(), 0);
    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM pragma_database_list WHERE name = 'vellor';"), 0);
}

// The gameplay facts of the two catalog cards as a package built from full card documents carries them.
constexpr std::string_view catalogFactRows = R"SQL(
UPDATE cards SET supertype = 'Pokémon', last_synchronized_at = '2025-06-01T00:00:00.000Z';
INSERT INTO tcg_types (id, provider, provider_type_id, name, code, sort_order) VALUES
    ('tcgtype.tcgdex.fire', 'tcgdex', 'Fire', 'Fire', 'fire', 2),
    ('tcgtype.tcgdex.water', 'tcgdex', 'Water', 'Water', 'water', 3),
    ('tcgtype.tcgdex.fighting', 'tcgdex', 'Fighting', 'Fighting', 'fighting', 6);
INSERT INTO tcg_type_aliases (tcg_type_id, language, localized_name) VALUES ('tcgtype.tcgdex.fire', 'fr', 'Feu');
INSERT INTO pokemon (id, national_pokedex_id, name, generation, metadata_source, created_at, updated_at) VALUES
    ('pokemon.national.006', 6, 'Charizard', 1, 'tcgdex', 'c', 'u'),
    ('pokemon.national.009', 9, 'Blastoise', 1, 'tcgdex', 'c', 'u'),
    ('pokemon.national.010', 10, 'Caterpie', 1, 'tcgdex', 'c', 'u');
INSERT INTO card_pokemon (card_id, pokemon_id, display_order) VALUES
    ('card.tcgdex.base1-4', 'pokemon.national.006', 0), ('card.tcgdex.base1-2', 'pokemon.national.009', 0);
INSERT INTO card_types (card_id, tcg_type_id, display_order) VALUES
    ('card.tcgdex.base1-4', 'tcgtype.tcgdex.fire', 0), ('card.tcgdex.base1-2', 'tcgtype.tcgdex.water', 0);
INSERT INTO card_subtypes (id, card_id, name, display_order) VALUES
    ('card.tcgdex.base1-4.subtype.0', 'card.tcgdex.base1-4', 'Stage 2', 0);
INSERT INTO card_attacks (id, card_id, name, text, damage, converted_energy_cost, display_order) VALUES
    ('card.tcgdex.base1-4.attack.0', 'card.tcgdex.base1-4', 'Fire Spin', NULL, '100', 2, 0),
    ('card.tcgdex.base1-2.attack.0', 'card.tcgdex.base1-2', 'Hydro Pump', NULL, '40+', 1, 0);
INSERT INTO card_attack_costs (id, attack_id, tcg_type_id, energy_name, quantity, display_order) VALUES
    ('card.tcgdex.base1-4.attack.0.cost.0', 'card.tcgdex.base1-4.attack.0', 'tcgtype.tcgdex.fire', 'Fire', 1, 0),
    ('card.tcgdex.base1-4.attack.0.cost.1', 'card.tcgdex.base1-4.attack.0', 'tcgtype.tcgdex.fire', 'Fire', 1, 1),
    ('card.tcgdex.base1-2.attack.0.cost.0', 'card.tcgdex.base1-2.attack.0', 'tcgtype.tcgdex.water', 'Water', 1, 0);
INSERT INTO card_abilities (id, card_id, name, type, text, display_order) VALUES
    ('card.tcgdex.base1-4.ability.0', 'card.tcgdex.base1-4', 'Energy Burn', 'Pokemon Power', NULL, 0);
INSERT INTO card_weaknesses (id, card_id, tcg_type_id, type_name, value, display_order) VALUES
    ('card.tcgdex.base1-4.weak.0', 'card.tcgdex.base1-4', 'tcgtype.tcgdex.water', 'Water', '×2', 0);
INSERT INTO card_resistances (id, card_id, tcg_type_id, type_name, value, display_order) VALUES
    ('card.tcgdex.base1-4.res.0', 'card.tcgdex.base1-4', 'tcgtype.tcgdex.fighting', 'Fighting', '-30', 0);
)SQL";

// This database starts with the schema alone, without sample cards, so the counts in these tests
// come from the catalog or from rows the test adds itself. The file stays at one path, and main
// lives on between calls, which lets a test install several releases in a row.
class CatalogFactProjectionTest : public ::testing::Test {
protected:
    CatalogFactProjectionTest()
    {
        main.open();
        main.ensureSchema("1.0.0");
    }

    // The order of the joined parts matters. The fact rows refer to cards from the base rows, and
    // the extra rows come last so that they can refer to both and override values, such as the
    // supertype that the fact rows set on every card. The old file is removed first because the
    // new release is written to the same path.
    void project(std::string_view extraRows, std::string_view release)
    {
        std::filesystem::remove(catalogFile);
        testing::writeVellorCatalog(catalogFile, release,
                                    std::string(testing::vellorCatalogRows) + std::string(catalogFactRows) +
                                        std::string(extraRows));
        projection.projectVellorCatalog(catalogFile, release, "ab12");
    }

    // The inner query sorts the names before they are joined, so two attacks would read as Fire
    // Spin,Stale. GROUP_CONCAT over no rows gives NULL, which becomes an empty string here.
    std::string attacksOf(std::string_view card)
    {
        return text(main, "SELECT GROUP_CONCAT(name, ',') FROM (SELECT name FROM card_attacks WHERE card_id = '" +
                              std::string(card) + "' ORDER BY display_order, name);")
            .value_or("");
    }

    TemporaryDirectory folder;
    SQLiteDatabase main{folder / "main.sqlite"};
    EvolutionStore evolution{main};
    CatalogProjectionStore projection{main, evolution};
    std::filesystem::path catalogFile = folder / "VellorCatalog/current/catalog.sqlite";
};

TEST_F(CatalogFactProjectionTest, AFirstInstallBringsTheSpeciesTypesAndGameplayFacts)
{
    project("", "r202405");

    // Three species arrive although only two are linked to a card: Caterpie has none, so species
    // are not limited to those in use.
    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM pokemon;"), 3);
    EXPECT_EQ(attacksOf("card.tcgdex.base1-4"), "Fire Spin");
    // Each table has exactly one row for Charizard in the catalog, so a 0 would mean a table left
    // out and a 2 a row copied twice.
    const std::vector<std::pair<std::string, std::int64_t>> rowsOfCharizard{
        {"card_types", 1},     {"card_pokemon", 1},    {"card_subtypes", 1},
        {"card_abilities", 1}, {"card_weaknesses", 1}, {"card_resistances", 1},
    };
    for (const auto& [table, expected] : rowsOfCharizard) {
        EXPECT_EQ(count(main, "SELECT COUNT(*) FROM " + table + " WHERE card_id = 'card.tcgdex.base1-4';"), expected)
            << table;
    }
    // Costs hang on the attack and not on the card, so they are counted by attack: Fire Spin has
    // two Fire rows of quantity 1.
    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM card_attack_costs WHERE attack_id = 'card.tcgdex.base1-4.attack.0';"),
              2);
    EXPECT_EQ(text(main, "SELECT localized_name FROM tcg_type_aliases WHERE tcg_type_id = 'tcgtype.tcgdex.fire';"),
              "Feu");
    // The full-text refill reads them: a type, its alias, a species and an attack find the card.
    for (const std::string query :
         {"card_type : fire", "card_type : feu", "pokemon_names : charizard", "attacks : spin", "pokedex_ids : 6"}) {
        EXPECT_EQ(text(main, "SELECT card_id FROM cards_fts WHERE cards_fts MATCH '" + query + "';"),
                  "card.tcgdex.base1-4")
            << query;
    }
}

TEST_F(CatalogFactProjectionTest, AFirstInstallLeavesEveryIndexAsItFoundIt)
{
    // Indexes without SQL text are the ones SQLite makes itself for keys, and they are left out.
    // Sorting by name makes the two texts comparable, so an index that was lost, added or
    // recreated with different text would show up.
    const auto indexes = [&] {
        return text(main, "SELECT GROUP_CONCAT(name || ':' || sql, ';') FROM (SELECT name, sql FROM sqlite_master "
                          "WHERE type = 'index' AND sql IS NOT NULL ORDER BY name);");
    };
    const auto before = indexes();
    project("", "r202405");
    EXPECT_EQ(indexes(), before);
    // Checked after the install because rows in several tables refer to one another, and any of
    // them arriving without its parent would be counted here.
    EXPECT_EQ(main.foreignKeyViolationCount(), 0);
}

TEST_F(CatalogFactProjectionTest, AnIndexTextHoldingASecondStatementNeverRunsAtAnInstall)
{
    // One of our own indexes and one of another name on tables a first install fills, as a forged catalog snapshot
    // could have left them in the main database.
    main.execute("CREATE INDEX idx_forged_attacks ON card_attacks (name);" +
                 testing::forgedSecondStatement("idx_card_types_type") +
                 testing::forgedSecondStatement("idx_forged_attacks"));
    // A new connection reads the schema from the file again, so the install works with the index
    // texts as they are now stored and not with a schema kept in memory.
    main.close();
    main.open();

    project("", "r202405");

    // A row with the key forged would be the trace of the second statement having run.
    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM database_metadata WHERE key = 'forged';"), 0);
    // The install must still complete: the facts arrive and the database passes its integrity
    // check, in spite of the altered index texts.
    EXPECT_EQ(attacksOf("card.tcgdex.base1-4"), "Fire Spin");
    EXPECT_EQ(main.integrityCheck(), "ok");
}

TEST_F(CatalogFactProjectionTest, BringsMechanicLinksAndGameplayIdentitiesAndNamesATableItDoesNotKnowOnce)
{
    // The log is captured before the first install, so messages from all three installs are
    // counted.
    testing::CapturedLog log;
    // Besides the links and identities, the rows bring a table that the projection does not know,
    // which must be reported but must not stop the install.
    const std::string rows = R"SQL(
INSERT INTO card_mechanic_links (card_id, mechanic_id) VALUES ('card.tcgdex.base1-4', 'mech-stage2');
INSERT INTO card_gameplay_identities (card_id, identity_id, family, name_key, signature, updated_at) VALUES
    ('card.tcgdex.base1-4', 'gi.000000000000000000000006', 'pokemon', 'charizard', 'pokemon|dex:6', 'u'),
    ('card.tcgdex.base1-2', 'gi.000000000000000000000009', 'pokemon', 'blastoise', 'pokemon|dex:9', 'u');
CREATE TABLE future_facts (id TEXT PRIMARY KEY);
INSERT INTO future_facts (id) VALUES ('a');
)SQL";
    // The first release comes without links or identities, so the next one has to add them to
    // cards that are already there.
    project("", "r202405");
    // A deck saved before the identities came left a placeholder for Charizard.
    main.execute("INSERT INTO card_gameplay_identities (card_id, identity_id, family, name_key, signature, updated_at) "
                 "VALUES ('card.tcgdex.base1-4', 'gi.placeholder', 'unknown', '', '', 'u');");
    project(rows, "r202406");
    // The same rows come a second time under a newer release, to show that the unknown table is
    // not reported again.
    project(rows, "r202407");

    EXPECT_EQ(text(main, "SELECT identity_id || ' ' || family FROM card_gameplay_identities WHERE card_id = "
                         "'card.tcgdex.base1-4';"),
              "gi.000000000000000000000006 pokemon");
    // Two rows for two cards mean that the placeholder was replaced and not kept beside the real
    // identity.
    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM card_gameplay_identities;"), 2);
    EXPECT_EQ(text(main, "SELECT mechanic_id FROM card_mechanic_links WHERE card_id = 'card.tcgdex.base1-4';"),
              "mech-stage2");
    const auto messages = log.messages();
    // Two installs met the unknown table, but only one message may name it.
    EXPECT_EQ(
        std::count_if(messages.begin(), messages.end(),
                      [](const std::string& message) { return message.find("future_facts") != std::string::npos; }),
        1);
    EXPECT_EQ(main.foreignKeyViolationCount(), 0);
}

TEST_F(CatalogFactProjectionTest, ReplacesACardsFactsOnlyWhenNeitherTheUserNorNewerHydrationOwnsThem)
{
    // The first install gives both cards the facts of the catalog, which the statements below then
    // change in the main database.
    project("", "r202405");
    // Blastoise was hydrated after the release was built; Charizard carries a fact the catalog no longer lists and
    // a renamed ability; the user made a card under an identifier a later release also uses.
    main.execute(R"SQL(
UPDATE cards SET is_hydrated = 1, last_synchronized_at = '2030-01-01T00:00:00.000Z' WHERE id = 'card.tcgdex.base1-2';
UPDATE card_attacks SET name = 'Hydro Cannon' WHERE card_id = 'card.tcgdex.base1-2';
INSERT INTO card_attacks (id, card_id, name, display_order) VALUES
    ('card.tcgdex.base1-4.attack.1', 'card.tcgdex.base1-4', 'Stale', 1);
UPDATE card_abilities SET name = 'Old Name' WHERE card_id = 'card.tcgdex.base1-4';
INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, is_hydrated, created_at, updated_at) VALUES
    ('card.tcgdex.base1-15', 'user', 'base1-15', 'set.tcgdex.base1', 'My Venusaur', 1, 'c', 'u');
INSERT INTO card_attacks (id, card_id, name, display_order) VALUES
    ('card.tcgdex.base1-15.attack.0', 'card.tcgdex.base1-15', 'Mine', 0);
)SQL");
    // The new release repeats the usual facts and adds a card and an attack whose identifiers the
    // user's own card already holds.
    project(R"SQL(
INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, is_hydrated, created_at, updated_at) VALUES
    ('card.tcgdex.base1-15', 'tcgdex', 'base1-15', 'set.tcgdex.base1', 'Venusaur', 1, 'c', 'u');
INSERT INTO card_attacks (id, card_id, name, display_order) VALUES
    ('card.tcgdex.base1-15.attack.0', 'card.tcgdex.base1-15', 'Solarbeam', 0);
)SQL",
            "r202406");

    // Charizard's facts are replaced as a whole: the extra attack is gone, since the result would
    // otherwise read Fire Spin,Stale, and the ability has the catalog's name again.
    EXPECT_EQ(attacksOf("card.tcgdex.base1-4"), "Fire Spin");
    EXPECT_EQ(text(main, "SELECT name FROM card_abilities WHERE card_id = 'card.tcgdex.base1-4';"), "Energy Burn");
    // Blastoise was synchronized in 2030 in the main database and in 2025 in the catalog, so the
    // newer local facts stay.
    EXPECT_EQ(attacksOf("card.tcgdex.base1-2"), "Hydro Cannon");
    // The user's card keeps its own attack and its provider, although the catalog lists another
    // card under the same identifier.
    EXPECT_EQ(attacksOf("card.tcgdex.base1-15"), "Mine");
    EXPECT_EQ(text(main, "SELECT primary_provider FROM cards WHERE id = 'card.tcgdex.base1-15';"), "user");
    EXPECT_EQ(main.foreignKeyViolationCount(), 0);
}

TEST_F(CatalogFactProjectionTest, AFamilyWhoseSupertypeIsWrittenInCapitalsGetsItsEvolutionLinks)
{
    // The family is written with POKÉMON in place of Pokémon. SQLite's built-in case folding
    // covers ASCII only, so É and é stay different there and a plain caseless comparison would
    // miss these cards. The links come from the names in evolves_from: Charmeleon names
    // Charmander, and Charizard is updated to name Charmeleon.
    project(R"SQL(
INSERT INTO pokemon (id, national_pokedex_id, name, generation, metadata_source, created_at, updated_at) VALUES
    ('pokemon.national.004', 4, 'Charmander', 1, 'tcgdex', 'c', 'u'),
    ('pokemon.national.005', 5, 'Charmeleon', 1, 'tcgdex', 'c', 'u');
INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, supertype, stage, evolves_from, is_hydrated,
                   created_at, updated_at) VALUES
    ('card.tcgdex.base1-46', 'tcgdex', 'base1-46', 'set.tcgdex.base1', 'Charmander', 'POKÉMON', 'Basic', NULL, 1,
     'c', 'u'),
    ('card.tcgdex.base1-24', 'tcgdex', 'base1-24', 'set.tcgdex.base1', 'Charmeleon', 'POKÉMON', 'Stage1',
     'Charmander', 1, 'c', 'u');
UPDATE cards SET supertype = 'POKÉMON', evolves_from = 'Charmeleon' WHERE id = 'card.tcgdex.base1-4';
INSERT INTO card_pokemon (card_id, pokemon_id, display_order) VALUES
    ('card.tcgdex.base1-46', 'pokemon.national.004', 0), ('card.tcgdex.base1-24', 'pokemon.national.005', 0);
)SQL",
            "r202405");

    // Each species is written as its identifier, a < and its parent, with - for none. Number 4 has
    // no parent, 5 points at 4 and 6 points at 5.
    EXPECT_EQ(text(main, "SELECT GROUP_CONCAT(id || '<' || COALESCE(evolves_from_id, '-'), ',') FROM (SELECT * FROM "
                         "pokemon WHERE national_pokedex_id BETWEEN 4 AND 6 ORDER BY national_pokedex_id);"),
              "pokemon.national.004<-,pokemon.national.005<pokemon.national.004,"
              "pokemon.national.006<pokemon.national.005");
}

TEST_F(CatalogFactProjectionTest, AnOlderInstallGetsTheFactsOfItsPackageOnceUnderTheSameRules)
{
    project("", "r202405");
    // Takes the facts out of the main database again while the installed release stays r202405,
    // which gives the state of an install made without them.
    testing::forgetCatalogFacts(main);
    // Blastoise was hydrated with newer facts than the package's since.
    main.execute(R"SQL(
UPDATE cards SET last_synchronized_at = '2030-01-01T00:00:00.000Z' WHERE id = 'card.tcgdex.base1-2';
INSERT INTO card_attacks (id, card_id, name, display_order) VALUES
    ('card.tcgdex.base1-2.attack.0', 'card.tcgdex.base1-2', 'Hydro Cannon', 0);
)SQL");

    // The return value tells whether facts were brought. The same file that was installed is used,
    // so its release matches the recorded one.
    ASSERT_TRUE(projection.completeMissingCatalogFacts(catalogFile));
    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM pokemon;"), 3);
    EXPECT_EQ(attacksOf("card.tcgdex.base1-4"), "Fire Spin");
    // The rule for newer hydration holds here too: the local attack has the same identifier as the
    // catalog's Hydro Pump and must not be overwritten.
    EXPECT_EQ(attacksOf("card.tcgdex.base1-2"), "Hydro Cannon");
    // The full-text index has to be refreshed along with the tables, or the card could not be
    // found by its type.
    EXPECT_EQ(text(main, "SELECT card_id FROM cards_fts WHERE cards_fts MATCH 'card_type : fire';"),
              "card.tcgdex.base1-4");
    EXPECT_EQ(main.foreignKeyViolationCount(), 0);
    // As after a full projection, neither an open transaction nor the attached catalog may remain.
    EXPECT_EQ(main.transactionDepth(), 0);
    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM pragma_database_list WHERE name = 'vellor';"), 0);

    // Once: what changed after the facts came is left alone at the next launch.
    main.execute("DELETE FROM card_abilities;");
    // The second call finds the work already done and returns false, so the abilities deleted
    // above are not brought back.
    EXPECT_FALSE(projection.completeMissingCatalogFacts(catalogFile));
    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM card_abilities;"), 0);
}

TEST_F(CatalogFactProjectionTest, BringsNoFactsFromAPackageOfAnotherReleaseOrFromNoPackage)
{
    project("", "r202405");
    testing::forgetCatalogFacts(main);
    const auto other = folder / "other/catalog.sqlite";
    // This file holds the same cards and facts as the installed one; only its release differs from
    // the recorded r202405.
    testing::writeVellorCatalog(other, "r202406",
                                std::string(testing::vellorCatalogRows) + std::string(catalogFactRows));

    // A package of another release and a path without a file both give false instead of an error.
    // Neither may record the facts as complete, since the last call of this test must still
    // succeed.
    for (const auto& file : {other, folder / "missing/catalog.sqlite"}) {
        EXPECT_FALSE(projection.completeMissingCatalogFacts(file)) << file;
    }
    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM pokemon;"), 0);
    // The installed package still brings them.
    EXPECT_TRUE(projection.completeMissingCatalogFacts(catalogFile));
}

} // namespace
} // namespace tessavane
