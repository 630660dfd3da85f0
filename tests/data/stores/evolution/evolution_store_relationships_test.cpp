/*
 * Checks when species links are rebuilt from card names, what a rebuild writes, and how it behaves
 * when nested, failing or inside a caller's transaction. A rebuild compares a stamp of the current
 * content with the one in the metadata table and does its work only if they differ. Tests set up a
 * state with SQL, run the rebuild, then read the species rows and metadata back. The flag that
 * marks a running rebuild is shared by the whole process, so each test has to leave it cleared.
 */
#include "data/database/sqlite_database.h"
#include "data/stores/evolution/evolution_relationship_builder.h"
#include "data/stores/evolution/evolution_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/support/catalog_fixture.h"
#include "models/evolution/evolution_catalog_load_coordinator.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;
// A row that still carries this time after a rebuild was not written by it.
constexpr const char* marker = "2000-01-01T00:00:00.000Z";

class EvolutionRebuildTest : public ::testing::Test {
protected:
    SQLiteDatabase& database() { return fixture.database(); }

    // The query yields an optional inside an optional: the outer one is empty if the species row
    // is missing, the inner one if the column is NULL. Both fold into nullopt, so an empty result
    // does not tell the two cases apart.
    std::optional<std::string> parentOf(const std::string& species)
    {
        return database()
            .queryOne(
                "SELECT evolves_from_id FROM pokemon WHERE id = ?;",
                [&](SQLiteStatement& statement) { statement.bind(species, 1); },
                [](SQLiteStatement& row) { return row.text(0); })
            .value_or(std::nullopt);
    }

    std::optional<std::string> familyOf(const std::string& species)
    {
        return database()
            .queryOne(
                "SELECT evolution_family_id FROM pokemon WHERE id = ?;",
                [&](SQLiteStatement& statement) { statement.bind(species, 1); },
                [](SQLiteStatement& row) { return row.text(0); })
            .value_or(std::nullopt);
    }

    // Marks every species row so a later write shows.
    void markSpecies() { database().execute(std::string("UPDATE pokemon SET updated_at = '") + marker + "';"); }
    std::int64_t markedSpecies()
    {
        return database().scalarInt(std::string("SELECT COUNT(*) FROM pokemon WHERE updated_at = '") + marker + "';");
    }
    std::int64_t speciesCount() { return database().scalarInt("SELECT COUNT(*) FROM pokemon;"); }

    // The fixture's search index repair already rebuilt once; this puts back the state before any rebuild.
    void forgetRebuild()
    {
        // An underscore in LIKE matches any character, so it is escaped with # to match only keys
        // that start with "evolution_". The link from 006 to 005 is planted because no fixture
        // card supports it: a rebuild that runs clears it, and one that is skipped leaves it.
        database().execute("DELETE FROM database_metadata WHERE key LIKE 'evolution#_%' ESCAPE '#';"
                           "UPDATE pokemon SET evolves_from_id = 'pokemon.national.005' WHERE id = "
                           "'pokemon.national.006';");
    }

    testing::CatalogFixture fixture;
};

TEST_F(EvolutionRebuildTest, FirstRebuildLinksSpeciesFromCardNamesAndStoresStampAndCounts)
{
    forgetRebuild();
    EvolutionStore(database()).rebuildEvolutionRelationships();

    EXPECT_EQ(parentOf("pokemon.national.026"), "pokemon.national.025");
    // The family is named after the first species of the line: Raichu (026) leads back to Pikachu
    // (025), so both get evolution.025.
    EXPECT_EQ(familyOf("pokemon.national.026"), "evolution.025");
    EXPECT_EQ(familyOf("pokemon.national.025"), "evolution.025");
    // Charmeleon has no card, so neither Charizard card can link to it, and the stored links are cleared.
    EXPECT_FALSE(parentOf("pokemon.national.006"));
    EXPECT_FALSE(parentOf("pokemon.national.005"));
    EXPECT_FALSE(familyOf("pokemon.national.006"));
    EXPECT_EQ(SettingsStore(database()).metadata("evolution_graph_stamp"),
              EvolutionStore(database()).evolutionContentStamp());
    // One for each of the two Charizard cards whose named parent has no card.
    EXPECT_EQ(SettingsStore(database()).metadata("evolution_unresolved_count"), "2");
    EXPECT_EQ(SettingsStore(database()).metadata("evolution_disregarded_identity_count"), "0");
    EXPECT_EQ(EvolutionStore(database()).evolutionContentStamp(), "integrity-1|11|3|2024-01-05T00:00:00.000Z");
}

TEST_F(EvolutionRebuildTest, UnchangedStampWritesNothingAndChangesRebuild)
{
    // Brings the stored stamp up to date, so that the first step really starts with nothing to do.
    EvolutionStore(database()).rebuildEvolutionRelationships();
    markSpecies();

    // An empty change means that no SQL is run before the rebuild.
    struct Step {
        const char* name;
        const char* change;
        bool rebuilds;
    };
    // The steps run in order on one database and their changes add up. The third step's rebuild
    // stores a new stamp, which the fourth then blanks, so the blank value alone causes the last
    // rebuild.
    const Step steps[] = {
        {"no change", "", false},
        {"trainer touched", "UPDATE cards SET updated_at = '2030-01-01' WHERE id = 'card.tcgdex.sv01-189';", false},
        {"pokemon touched", "UPDATE cards SET updated_at = '2030-01-01' WHERE id = 'card.tcgdex.base1-14';", true},
        {"empty stored stamp", "UPDATE database_metadata SET value = '' WHERE key = 'evolution_graph_stamp';", true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // Marked again on each pass because a rebuild in an earlier step has overwritten some
        // marks. The changes touch only cards and metadata, so a lost mark can come only from the
        // rebuild.
        markSpecies();
        if (*step.change) {
            database().execute(step.change);
        }
        EvolutionStore(database()).rebuildEvolutionRelationships();
        // A rebuild rewrites the two linked species (Pikachu and Raichu) only.
        EXPECT_EQ(markedSpecies(), step.rebuilds ? speciesCount() - 2 : speciesCount());
    }
}

TEST_F(EvolutionRebuildTest, SkipsWhileAnotherRebuildRunsInTheProcess)
{
    forgetRebuild();
    // Stands in for a rebuild running elsewhere. It must be set back to false below, or every
    // later rebuild in this process would be skipped; EXPECT rather than ASSERT lets the test
    // reach that line even when the check fails.
    EvolutionCatalogLoadCoordinator::shared().setRebuildActive(true);
    EXPECT_NO_THROW(EvolutionStore(database()).rebuildEvolutionRelationships());
    EvolutionCatalogLoadCoordinator::shared().setRebuildActive(false);
    // A skipped rebuild stores no stamp. That matters because a stamp would make the next call
    // believe the links are current.
    EXPECT_FALSE(SettingsStore(database()).metadata("evolution_graph_stamp"));
    EXPECT_EQ(parentOf("pokemon.national.006"), "pokemon.national.005");

    // With the flag cleared the same request does the work, and it clears the flag again itself.
    EvolutionStore(database()).rebuildEvolutionRelationships();
    EXPECT_TRUE(SettingsStore(database()).metadata("evolution_graph_stamp"));
    EXPECT_FALSE(EvolutionCatalogLoadCoordinator::shared().isRebuildActive());
}

// Asks for a second rebuild while its own runs, then fails.
class FailingNestedBuilder final : public EvolutionRelationshipBuilder {
public:
    void rebuild(SQLiteDatabase& database, const std::string&) override
    {
        nestedReturned = true;
        // The nested call goes through a new store with the default builder, so if it were not
        // turned away it would do a real rebuild and store a stamp.
        EvolutionStore(database).rebuildEvolutionRelationships();
        // Read right after the nested call and before the throw, so it reflects the nested call
        // alone.
        nestedWroteStamp = SettingsStore(database).metadata("evolution_graph_stamp").has_value();
        throw std::runtime_error("rebuild failed");
    }

    bool nestedReturned = false;
    bool nestedWroteStamp = false;
};

TEST_F(EvolutionRebuildTest, ARebuildAskedForDuringARebuildReturnsAtOnceAndTheFlagClearsAfterAFailure)
{
    forgetRebuild();
    // The test keeps its own shared pointer so it can read the builder's flags after the store's
    // call has failed.
    const auto builder = std::make_shared<FailingNestedBuilder>();
    EvolutionStore store(database());
    store.setEvolutionRelationshipBuilder(builder);
    EXPECT_THROW(store.rebuildEvolutionRelationships(), std::runtime_error);
    EXPECT_TRUE(builder->nestedReturned);
    EXPECT_FALSE(builder->nestedWroteStamp);
    // If the flag stayed set after the exception, no later rebuild in the process would run.
    EXPECT_FALSE(EvolutionCatalogLoadCoordinator::shared().isRebuildActive());
}

TEST_F(EvolutionRebuildTest, JoinsTheCallersTransactionAndRollsBackWithIt)
{
    // Run before the transaction opens, so the rollback returns to the planted link and the
    // missing stamp, not to the fixture's first rebuild.
    forgetRebuild();
    EXPECT_THROW(database().transaction([&] {
        EvolutionStore(database()).rebuildEvolutionRelationships();
        // Still one level deep after the rebuild returns: it has neither committed the caller's
        // transaction nor left a level of its own open.
        EXPECT_EQ(database().transactionDepth(), 1);
        throw std::runtime_error("caller fails");
    }),
                 std::runtime_error);
    EXPECT_FALSE(SettingsStore(database()).metadata("evolution_graph_stamp"));
    EXPECT_EQ(parentOf("pokemon.national.006"), "pokemon.national.005");
    EXPECT_FALSE(EvolutionCatalogLoadCoordinator::shared().isRebuildActive());
}

TEST_F(EvolutionRebuildTest, EmptyCatalogClearsEveryLinkAndStoresZeroCounts)
{
    database().execute("DELETE FROM collection_items; DELETE FROM wishlist_items; DELETE FROM cards;");
    // The species rows remain although their cards are gone, so the Pikachu and Raichu links from
    // the fixture's earlier rebuild have to be cleared.
    EvolutionStore(database()).rebuildEvolutionRelationships();
    // Without cards both counts are 0 and the time is empty, yet the stamp itself is not an empty
    // string and so differs from a missing one.
    EXPECT_EQ(SettingsStore(database()).metadata("evolution_graph_stamp"), "integrity-1|0|0|");
    EXPECT_EQ(database().scalarInt("SELECT COUNT(*) FROM pokemon WHERE evolves_from_id IS NOT NULL OR "
                                   "evolution_family_id IS NOT NULL;"),
              0);
    EXPECT_EQ(SettingsStore(database()).metadata("evolution_unresolved_count"), "0");
}

TEST_F(EvolutionRebuildTest, LongChainIsWrittenAcrossStatementsAndUndexedSpeciesTakeNoPart)
{
    // 41 linked species: two write statements of 40 and 1.
    for (int number = 1; number <= 41; ++number) {
        const auto species = "pokemon.national." + std::to_string(1000 + number);
        const auto card = "card.test.chain-" + std::to_string(number);
        database().run("INSERT INTO pokemon (id, national_pokedex_id, name, created_at, updated_at) "
                       "VALUES (?, ?, ?, '2024-01-01', '2024-01-01');",
                       [&](SQLiteStatement& statement) {
                           statement.bind(species, 1);
                           statement.bind(std::int64_t{1000 + number}, 2);
                           statement.bind("Mon" + std::to_string(number), 3);
                       });
        // The supertype is written with an accent here, unlike in the custom card below, and the
        // links checked at the end must form from these cards.
        database().run("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, supertype, "
                       "evolves_from, created_at, updated_at) VALUES (?, 'tcgdex', ?, 'set.tcgdex.base1', ?, "
                       "'Pokémon', ?, '2024-01-01', '2024-01-01');",
                       [&](SQLiteStatement& statement) {
                           statement.bind(card, 1);
                           statement.bind(card, 2);
                           statement.bind("Mon" + std::to_string(number), 3);
                           // Each card names the one before it, so Mon2 names Mon1. Mon1 names
                           // nobody and becomes the root.
                           statement.bind(number > 1 ? std::optional("Mon" + std::to_string(number - 1)) : std::nullopt,
                                          4);
                       });
        database().run("INSERT INTO card_pokemon (card_id, pokemon_id) VALUES (?, ?);",
                       [&](SQLiteStatement& statement) {
                           statement.bind(card, 1);
                           statement.bind(species, 2);
                       });
    }
    // A species without a dex number stays out of the graph even when a card names it.
    database().execute(
        "INSERT INTO pokemon (id, name, created_at, updated_at) VALUES ('pokemon.custom.x', 'Mon41', "
        "'2024-01-01', '2024-01-01');"
        "INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, supertype, "
        "evolves_from, created_at, updated_at) VALUES ('card.test.custom', 'tcgdex', 'custom', "
        "'set.tcgdex.base1', 'Mon41', 'Pokemon', 'Mon40', '2024-01-01', '2024-01-01');"
        "INSERT INTO card_pokemon (card_id, pokemon_id) VALUES ('card.test.custom', 'pokemon.custom.x');");
    EvolutionStore(database()).rebuildEvolutionRelationships();

    for (int number = 2; number <= 41; ++number) {
        // For number 2 this expects 1002 to point to 1001, and for 41 it expects 1041 to point to
        // 1040, so links from both write statements are covered.
        EXPECT_EQ(parentOf("pokemon.national." + std::to_string(1000 + number)),
                  "pokemon.national." + std::to_string(999 + number));
    }
    // The last species is 40 steps from the root and still takes its family from 1001.
    EXPECT_EQ(familyOf("pokemon.national.1041"), "evolution.1001");
    EXPECT_FALSE(parentOf("pokemon.national.1001"));
    // Its card shares the name Mon41 and names Mon40, so it would land in evolution.1001 if
    // species without a dex number were let in.
    EXPECT_FALSE(familyOf("pokemon.custom.x"));
}

} // namespace
} // namespace tessavane
