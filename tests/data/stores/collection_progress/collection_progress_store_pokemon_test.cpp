/*
 * Checks the per-species coverage rows that the progress store computes from the fixture catalog.
 * Each test first changes the catalog through raw SQL, then builds a store over the same database
 * and reads the whole coverage list. One test follows the counts and the completion ratio of
 * single species; the other checks the order of the list and that species without cards or numbers
 * still appear.
 */
#include "data/stores/collection_progress/collection_progress_store.h"
#include "data/support/catalog_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

// The result refers into the given vector, so the caller must keep that vector alive and unchanged
// while it uses the row.
const PokemonCollectionSummary& pokemonCoverageRow(const std::vector<PokemonCollectionSummary>& rows,
                                                   std::string_view id)
{
    const auto found =
        std::find_if(rows.begin(), rows.end(), [id](const auto& row) { return row.id.rawValue() == id; });
    EXPECT_NE(found, rows.end()) << id;
    return *found;
}

class PokemonCoverageTest : public ::testing::Test {
protected:
    SQLiteDatabase& database() { return fixture.database(); }

    testing::CatalogFixture fixture;
};

TEST_F(PokemonCoverageTest, CountsKnownCardsDistinctOwnedCardsAndTheirCopies)
{
    // Charizard gets four linked cards; its Base Set card is owned in two rows that add up to three copies.
    database().execute(
        "INSERT INTO card_pokemon (card_id, pokemon_id) VALUES ('card.tcgdex.base1-14', 'pokemon.national.006'), "
        "('card.tcgdex.sv03-030', 'pokemon.national.006');"
        "UPDATE collection_items SET quantity = 2 WHERE id = 'item-charizard-2';");

    const auto rows = CollectionProgressStore(database()).pokemonCoverage();

    const auto& charizard = pokemonCoverageRow(rows, "pokemon.national.006");
    EXPECT_EQ(charizard.name, "Charizard");
    EXPECT_EQ(charizard.nationalPokedexID, 6);
    EXPECT_EQ(charizard.generation, 1);
    EXPECT_EQ(charizard.knownCards, 4);
    EXPECT_EQ(charizard.uniqueOwned, 1);
    // The updated row holds two copies and the other row one, so 2 + 1 = 3, while uniqueOwned
    // stays at one card.
    EXPECT_EQ(charizard.physicalCopies, 3);
    // Completion divides distinct owned cards by known cards, 1 / 4; the three copies do not raise
    // it.
    EXPECT_EQ(charizard.catalogCompletion, Decimal::fromString("0.25"));

    const auto& raichu = pokemonCoverageRow(rows, "pokemon.national.026");
    EXPECT_EQ(raichu.uniqueOwned, 0);
    EXPECT_EQ(raichu.physicalCopies, 0);
    // Zero means that cards are known and none is owned. A species with no known card has no ratio
    // at all, as Charmander shows below.
    EXPECT_EQ(raichu.catalogCompletion, Decimal(0));
    // Charmander has no card in this catalog.
    const auto& charmander = pokemonCoverageRow(rows, "pokemon.national.004");
    EXPECT_EQ(charmander.knownCards, 0);
    EXPECT_EQ(charmander.catalogCompletion, std::nullopt);
}

TEST_F(PokemonCoverageTest, ListsEverySpeciesByNumberWithTheUnnumberedLastByName)
{
    // Zeta goes in before Alpha, so insertion order cannot yield the expected list.
    database().execute("INSERT INTO pokemon (id, national_pokedex_id, name, created_at, updated_at) VALUES "
                       "('pokemon.custom.b', NULL, 'Zeta form', '2024-01-01', '2024-01-01'), "
                       "('pokemon.custom.a', NULL, 'Alpha form', '2024-01-01', '2024-01-01');");

    const auto rows = CollectionProgressStore(database()).pokemonCoverage();

    std::vector<std::string> ids;
    for (const auto& row : rows) {
        ids.push_back(row.id.rawValue());
    }
    // SQLite sorts NULL before numbers by default, so the unnumbered species come last only if the
    // ordering asks for it.
    EXPECT_EQ(ids, (std::vector<std::string>{"pokemon.national.004", "pokemon.national.005", "pokemon.national.006",
                                             "pokemon.national.025", "pokemon.national.026", "pokemon.national.083",
                                             "pokemon.national.122", "pokemon.national.250", "pokemon.national.772",
                                             "pokemon.custom.a", "pokemon.custom.b"}));
    EXPECT_EQ(rows.back().nationalPokedexID, std::nullopt);
}

} // namespace
} // namespace tessavane
