/*
 * Checks what a catalogue load reads from the database and hands to its builders. Most tests run
 * against a fresh fixture database with recording builders that form no families and pass cards
 * through unchanged, so the returned index shows what the load itself selected. Tests change rows
 * through SQL or another store on the same database, call the load, then look at the index and at
 * the recorded arguments. The last test keeps the store's default builders and checks the finished
 * families instead.
 */
#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/evolution/evolution_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/support/catalog_fixture.h"
#include "models/evolution/evolution_catalog_builders.h"
#include "models/evolution/evolution_catalog_index.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

// Passes the cards through and remembers what the load handed over.
class RecordingBuilders final : public EvolutionCatalogBuilders {
public:
    // The aliases map names to species. The cards go back untouched, so a wrong field seen in the
    // index comes from the load's own reading and not from preparation.
    std::vector<EvolutionCardRecord> preparedCards(const std::vector<EvolutionCardRecord>& cards,
                                                   const std::map<std::string, PokemonID>& aliases) override
    {
        receivedAliases = aliases;
        return cards;
    }
    std::vector<EvolutionFamily> families(const std::vector<EvolutionCardRecord>&) override { return {}; }
    // Families and cards are returned as received, so stored user chains add nothing here; a card
    // that a chain brings in must already have been read by the load.
    EvolutionUserChainMerge merge(std::vector<EvolutionFamily> families, std::vector<EvolutionCardRecord> cards,
                                  const std::vector<StoredUserEvolutionChain>& chains,
                                  const std::unordered_map<CardID, EvolutionCardRecord>& cardsByID) override
    {
        receivedChains = chains;
        receivedCardCount = cardsByID.size();
        return {families, cards};
    }

    std::map<std::string, PokemonID> receivedAliases;
    std::vector<StoredUserEvolutionChain> receivedChains;
    std::size_t receivedCardCount = 0;
};

class EvolutionCatalogLoadTest : public ::testing::Test {
protected:
    // Every test in the class must load through this store object. A separately constructed
    // EvolutionStore would not have the recording builders.
    void SetUp() override { evolution.setEvolutionCatalogBuilders(builders); }

    SQLiteDatabase& database() { return fixture.database(); }

    // The id also serves as the provider's card id, which keeps both distinct per card. Passing
    // nullopt as species writes no card_pokemon row, and such a card loads with an empty
    // pokemonID.
    void insertCard(const std::string& id, const std::string& setID, const std::string& name,
                    const std::optional<std::string>& evolvesFrom, const std::optional<std::string>& species)
    {
        database().run("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, supertype, "
                       "evolves_from, created_at, updated_at) VALUES (?, 'tcgdex', ?, ?, ?, 'Pokemon', ?, "
                       "'2024-01-01', '2024-01-01');",
                       [&](SQLiteStatement& statement) {
                           statement.bind(id, 1);
                           statement.bind(id, 2);
                           statement.bind(setID, 3);
                           statement.bind(name, 4);
                           statement.bind(evolvesFrom, 5);
                       });
        if (species) {
            database().run("INSERT INTO card_pokemon (card_id, pokemon_id) VALUES (?, ?);",
                           [&](SQLiteStatement& statement) {
                               statement.bind(id, 1);
                               statement.bind(*species, 2);
                           });
        }
    }

    // Sorting makes comparisons independent of load order. Duplicates are kept on purpose, so a
    // card read twice still shows up twice.
    static std::vector<std::string> ids(const EvolutionCatalogIndex& index)
    {
        std::vector<std::string> ids;
        for (const auto& card : index.cards()) {
            ids.push_back(card.id.rawValue());
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // The reference points into the index, so the index must stay alive while the result is used;
    // each test holds it in a local. A missing id throws, which fails the test with the id in the
    // message instead of dereferencing end().
    static const EvolutionCardRecord& card(const EvolutionCatalogIndex& index, const char* id)
    {
        const auto found = std::find_if(index.cards().begin(), index.cards().end(),
                                        [&](const EvolutionCardRecord& record) { return record.id == CardID(id); });
        if (found == index.cards().end()) {
            throw std::runtime_error(std::string("missing ") + id);
        }
        return *found;
    }

    // Declared before the store because members are built in declaration order and the store takes
    // the fixture's database in its initializer.
    testing::CatalogFixture fixture;
    EvolutionStore evolution{fixture.database()};
    std::shared_ptr<RecordingBuilders> builders = std::make_shared<RecordingBuilders>();
};

TEST_F(EvolutionCatalogLoadTest, LoadsFamilyCardsAndCardsInSameSetRelations)
{
    const auto index = evolution.loadEvolutionCatalog();

    // Pikachu and Raichu have a family after the rebuild; both Charizards name a parent.
    EXPECT_EQ(ids(index), (std::vector<std::string>{Keys::raichu, Keys::charizard, Keys::pikachuBase,
                                                    Keys::pikachuScarletViolet, Keys::charizardEx, Keys::userPikachu}));
    // Both Charizard cards count, since the parent they name, Charmeleon, has no card in the
    // fixture.
    EXPECT_EQ(index.unresolvedEvolveFromCount(), 2);
    // The key is in lower case although the card name is not; at() throws if the alias is absent.
    EXPECT_EQ(builders->receivedAliases.at("raichu"), PokemonID("pokemon.national.026"));

    const auto& charizard = card(index, Keys::charizard);
    EXPECT_EQ(charizard.pokemonID, PokemonID("pokemon.national.006"));
    EXPECT_EQ(charizard.setName, "Base Set");
    EXPECT_EQ(charizard.releaseYear, 1999);
    EXPECT_EQ(charizard.typeName, "Fire");
    EXPECT_EQ(charizard.imagePath, "Images/Cards/card.tcgdex.base1-4/small.webp");
    EXPECT_EQ(charizard.imageURL, "https://assets.tcgdex.net/en/base/base1/4/low.webp");
    EXPECT_EQ(charizard.ownedQuantity, 2);
    EXPECT_TRUE(charizard.isForTrade);
    EXPECT_FALSE(charizard.isWishlisted);
    EXPECT_EQ(charizard.evolvesFrom, "Charmeleon");
    EXPECT_FALSE(charizard.detailsPending);
    EXPECT_TRUE(charizard.anchorsScope);

    // The set override's name, year and series win.
    const auto& charizardEx = card(index, Keys::charizardEx);
    EXPECT_EQ(charizardEx.setName, "Flames of Obsidian");
    EXPECT_EQ(charizardEx.releaseYear, 2023);
}

TEST_F(EvolutionCatalogLoadTest, ACardNamedAsChildAndAsParentIsReadOnce)
{
    // Charmeleon names a parent and is itself the parent Charizard names in its set.
    insertCard("card.test.charmeleon", Keys::baseSet, "Charmeleon", "Charmander", std::nullopt);
    const auto index = evolution.loadEvolutionCatalog();

    const auto all = ids(index);
    EXPECT_EQ(std::count(all.begin(), all.end(), "card.test.charmeleon"), 1);
    EXPECT_EQ(card(index, "card.test.charmeleon").pokemonID, PokemonID(""));
    // On a sorted list equal ids are neighbours, so finding no equal pair proves that no card at
    // all was read twice.
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());

    // With the stamp unchanged: stamp and stored stamp, the family cards, the one read of the cards in relations, one
    // read for each of Charizard, Charizard ex and Charmeleon, chains and members, the unresolved count.
    database().resetSQLOperationCount();
    evolution.loadEvolutionCatalog();
    EXPECT_EQ(database().currentSQLOperationCount(), 10);
}

TEST_F(EvolutionCatalogLoadTest, UserChainsBringTheirCardsAndStandInsForDeletedOnes)
{
    insertCard("card.test.jungle-farfetchd-1", Keys::jungleSet, "Farfetch'd", std::nullopt, "pokemon.national.083");
    insertCard("card.test.jungle-farfetchd-2", Keys::jungleSet, "Farfetch'd", std::nullopt, "pokemon.national.083");
    EvolutionStore(database())
        .saveUserEvolutionChain(
            {"chain-1", "Odd pair", "", CardID("card.test.jungle-farfetchd-1"), CardID(Keys::mrMime), std::nullopt});
    // Deleted after the chain is saved, so the stored chain still names a card that no longer
    // exists.
    database().execute("DELETE FROM cards WHERE id = 'card.test.jungle-farfetchd-1';");

    const auto index = evolution.loadEvolutionCatalog();
    const auto all = ids(index);
    // Mr. Mime is absent from the plain fixture load in the first test, so only the chain can have
    // brought it in.
    EXPECT_EQ(std::count(all.begin(), all.end(), Keys::mrMime), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), "card.test.jungle-farfetchd-2"), 1);
    EXPECT_TRUE(card(index, Keys::mrMime).isWishlisted);
    ASSERT_EQ(builders->receivedChains.size(), 1u);
    // The map is keyed by card id, so equal sizes mean that merge can look up as many cards as the
    // index holds.
    EXPECT_EQ(builders->receivedCardCount, index.cards().size());
}

TEST_F(EvolutionCatalogLoadTest, UnreadableUnresolvedCountReadsAsZero)
{
    evolution.loadEvolutionCatalog();
    // Overwritten after a load has brought the stamp up to date. The next load then has no reason
    // to rebuild and replace the text with a number.
    SettingsStore(database()).setMetadata("evolution_unresolved_count", "many");
    EXPECT_EQ(evolution.loadEvolutionCatalog().unresolvedEvolveFromCount(), 0);
}

// No fixture class is used, so nothing replaces the store's builders.
TEST(EvolutionCatalogDefaultLoadTest, TheLoadBuildsTheChainsOfEachSetWithTheRealBuilders)
{
    testing::CatalogFixture fixture;
    testing::addBaseSetCharmanderLine(fixture.database());
    const auto index = EvolutionStore(fixture.database()).loadEvolutionCatalog();

    std::vector<std::vector<std::string>> baseSetLines;
    for (const auto& family : index.families()) {
        EXPECT_EQ(family.source, EvolutionRelationshipSource::catalog);
        if (family.setID == SetID(Keys::baseSet)) {
            std::vector<std::string> names;
            for (const auto& member : family.members) {
                names.push_back(member.name);
            }
            baseSetLines.push_back(names);
        }
    }
    // Order matters on both levels: members run from the first stage to the last, and the
    // Charmander line comes before the Pikachu line.
    EXPECT_EQ(baseSetLines, (std::vector<std::vector<std::string>>{{"Charmander", "Charmeleon", "Charizard"},
                                                                   {"Pikachu", "Raichu"}}));
    EXPECT_EQ(index.boards({}).size(), 2u);
}

} // namespace
} // namespace tessavane
