#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog_distribution/catalog_projection_store.h"
#include "data/stores/evolution/evolution_store.h"
#include "data/support/catalog_fixture.h"
#include "data/support/disguised_schema_object.h"
#include "data/support/vellor_catalog_file.h"
#include "domain/models/catalog_distribution/catalog_distribution_error.h"
#include "foundation/errors/app_error.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::CatalogFixture;
using testing::TemporaryDirectory;
namespace Keys = testing::CatalogFixtureKeys;

std::optional<std::string> text(SQLiteDatabase& database, const std::string& sql)
{
    return database.queryOne(sql, {}, [](SQLiteStatement& row) { return row.text(0); }).value_or(std::nullopt);
}

std::int64_t count(SQLiteDatabase& database, const std::string& sql)
{
    return database.scalarInt(sql);
}

class CatalogProjectionStoreTest : public ::testing::Test {
protected:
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
    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM cards_fts;"), count(main, "SELECT COUNT(*) FROM cards;"));
    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM pragma_database_list WHERE name = 'vellor';"), 0);
}

TEST_F(CatalogProjectionStoreTest, TheProjectedCatalogIsRecordedCheckedForTheNextLaunch)
{
    project(testing::vellorCatalogRows);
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

    EXPECT_EQ(text(main, "SELECT name || '|' || provider FROM series WHERE id = 'series.user.my-binders';"),
              "My Binders|user");
    // NULL in the catalog keeps the main hp but clears the printed name; hydrated stays hydrated.
    EXPECT_EQ(text(main, "SELECT hp || '|' || COALESCE(printed_name, 'NULL') || '|' || is_hydrated FROM cards "
                         "WHERE id = 'card.tcgdex.base1-4';"),
              "120|NULL|1");
    EXPECT_EQ(text(main, "SELECT hp || '|' || is_hydrated FROM cards WHERE id = 'card.tcgdex.base1-14';"), "80|1");
    EXPECT_EQ(text(main, "SELECT remote_url || '|' || local_relative_path FROM card_images "
                         "WHERE id = 'card.tcgdex.base1-4.image.cardSmall';"),
              "https://new.example/4.webp|images/charizard.webp");
    EXPECT_EQ(text(main, "SELECT name || '|' || primary_provider || '|' || set_id FROM cards "
                         "WHERE id = 'card.user.binder-1';"),
              "Pikachu|user|set.user.binder-finds");
    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM cards WHERE id = 'card.user.catalog-only';"), 0);
}

TEST_F(CatalogProjectionStoreTest, KeepsCardsThatPersonalRowsReferToWhenTheCatalogDropsThem)
{
    main.execute(
        "INSERT INTO price_alerts (id, card_id, direction, threshold_amount, currency, created_at) VALUES "
        "('alert-mime', 'card.tcgdex.base2-6', 'below', '10', 'USD', 'c');"
        "INSERT INTO scan_history (id, card_id, created_at) VALUES ('scan-raichu', 'card.tcgdex.base1-14', 'c');");
    project(testing::vellorCatalogRows);

    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM cards WHERE id = 'card.tcgdex.base2-6';"), 1);
    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM wishlist_items WHERE card_id = 'card.tcgdex.base2-6';"), 1);
    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM price_alerts WHERE card_id = 'card.tcgdex.base2-6';"), 1);
    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM scan_history WHERE card_id = 'card.tcgdex.base1-14';"), 1);
    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM collection_items;"), 3);
    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM cards;"), CatalogFixture::cardCount + 1);
}

TEST_F(CatalogProjectionStoreTest, BringsTheLookupRowsItsCardsPointAt)
{
    project(std::string(testing::vellorCatalogRows) + R"SQL(
INSERT INTO rarities (id, provider, provider_rarity_id, name, code, sort_order) VALUES
    ('rarity.tcgdex.double-rare', 'tcgdex', 'Double Rare', 'Double Rare', 'double-rare', 9),
    ('rarity.tcgdex.common', 'tcgdex', 'Common', 'Renamed', 'common', 1);
INSERT INTO artists (id, provider, provider_artist_id, name) VALUES ('artist.tcgdex.new', 'tcgdex', 'New', 'New');
UPDATE cards SET rarity_id = 'rarity.tcgdex.double-rare', illustrator_id = 'artist.tcgdex.new'
WHERE id = 'card.tcgdex.base1-2';
)SQL");

    EXPECT_EQ(text(main, "SELECT r.name || '|' || a.name FROM cards c JOIN rarities r ON r.id = c.rarity_id "
                         "JOIN artists a ON a.id = c.illustrator_id WHERE c.id = 'card.tcgdex.base1-2';"),
              "Double Rare|New");
    EXPECT_EQ(text(main, "SELECT name FROM rarities WHERE id = 'rarity.tcgdex.common';"), "Common");
}

TEST_F(CatalogProjectionStoreTest, AttachesACatalogWhosePathHoldsAQuote)
{
    catalogFile = folder / "O'Brien's data/VellorCatalog/current/catalog.sqlite";
    project(testing::vellorCatalogRows);

    EXPECT_EQ(text(main, "SELECT name FROM cards WHERE id = 'card.tcgdex.base1-2';"), "Blastoise");
}

TEST_F(CatalogProjectionStoreTest, RefusesAnOpenTransactionAndACatalogWithTriggersOrViews)
{
    writeCatalog(testing::vellorCatalogRows);
    EXPECT_THROW(main.transaction([&] { projection.projectVellorCatalog(catalogFile, "r202405", "ab12"); }), AppError);

    const std::string trigger = "CREATE TRIGGER trap AFTER INSERT ON series BEGIN DELETE FROM cards; END;";
    const std::string view = "CREATE VIEW rarity_view AS SELECT * FROM cards;";
    const auto copies = count(main, "SELECT COUNT(*) FROM collection_items;");
    for (const auto& trap : {trigger, view, testing::disguisedSchemaObject(trigger, "trap", "Trigger"),
                             testing::disguisedSchemaObject(view, "rarity_view", "View")}) {
        SCOPED_TRACE(trap);
        std::filesystem::remove(catalogFile);
        writeCatalog(std::string(testing::vellorCatalogRows) + trap);
        EXPECT_THROW(projection.projectVellorCatalog(catalogFile, "r202405", "ab12"), AppError);
        EXPECT_EQ(count(main, "SELECT COUNT(*) FROM cards WHERE id = 'card.tcgdex.base1-2';"), 0);
        EXPECT_EQ(count(main, "SELECT COUNT(*) FROM collection_items;"), copies);
    }
}

TEST(CatalogProjectionStoreSmokeTest, AnAllUserCatalogFailsAndLeavesTheMainDatabaseUnchanged)
{
    TemporaryDirectory folder;
    SQLiteDatabase main(folder / "main.sqlite");
    main.open();
    main.ensureSchema("1.0.0");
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
        FAIL() << "the projection passed";
    } catch (const CatalogDistributionError& error) {
        EXPECT_EQ(error, CatalogDistributionError::smokeQueryFailed());
    }
    // The user's series and set rows went in before the check and were rolled back with everything else.
    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM series WHERE id = 'series.user.a';"), 0);
    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM cards;"), 0);
    EXPECT_EQ(text(main, "SELECT value FROM database_metadata WHERE key = 'vellor_catalog_release';"), "r202401");
    EXPECT_EQ(main.transactionDepth(), 0);
    EXPECT_EQ(count(main, "SELECT COUNT(*) FROM pragma_database_list WHERE name = 'vellor';"), 0);
}

} // namespace
} // namespace tessavane
