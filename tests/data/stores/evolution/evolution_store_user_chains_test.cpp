/*
 * Checks how user-made evolution chains are validated, stored, read back and compared with the
 * catalog's species graph. Chains go in through a draft helper and a short-lived EvolutionStore,
 * or straight in as SQL where a test needs fixed dates or states that a save would not give. All
 * state sits in the fixture's database, so a new store object sees what an earlier one wrote.
 * Results are then judged by returned ids, error kinds, chains read back or row counts.
 */
#include "data/database/sqlite_database.h"
#include "data/stores/evolution/evolution_store.h"
#include "data/support/catalog_fixture.h"
#include "models/evolution/user_evolution_chain.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;
using evolutionStoreUserChainsKind = UserEvolutionChainError::Kind;

// The braced list is positional, and basic and stage1 share a type, so swapping them would compile
// and quietly reverse the chain. The notes carry outer spaces on purpose, to show later whether
// the store trims them. Without stage2 the draft is a two-card chain.
UserEvolutionChainDraft draft(const char* basic, const char* stage1, std::optional<CardID> stage2 = std::nullopt,
                              std::optional<std::string> id = std::nullopt)
{
    return {std::move(id), "Electric line", " my notes ", CardID(basic), CardID(stage1), std::move(stage2)};
}

class UserEvolutionChainsTest : public ::testing::Test {
protected:
    SQLiteDatabase& database() { return fixture.database(); }

    // Turns a refusal into a value that a table of cases can compare. An empty result means the
    // chain was saved, so its rows are now in the database. Exceptions of other types pass through
    // and fail the test.
    std::optional<evolutionStoreUserChainsKind> failureOf(const UserEvolutionChainDraft& chain)
    {
        try {
            EvolutionStore(database()).saveUserEvolutionChain(chain);
        } catch (const UserEvolutionChainError& error) {
            return error.kind();
        }
        return std::nullopt;
    }

    // Google Test builds a new object of this class for every test, so a test gets its own
    // CatalogFixture.
    testing::CatalogFixture fixture;
};

TEST_F(UserEvolutionChainsTest, InvalidChainsAreRefusedWithTheirReasonAndWriteNothing)
{
    // Raichu and Farfetch'd each show a second species here, so their species texts are empty and never collide.
    database().execute("INSERT INTO card_pokemon (card_id, pokemon_id) VALUES ('card.tcgdex.base1-14', "
                       "'pokemon.national.122'), ('card.tcgdex.base1-27', 'pokemon.national.122');");
    // An empty failure marks a chain that must be accepted.
    struct Case {
        const char* name;
        UserEvolutionChainDraft chain;
        std::optional<evolutionStoreUserChainsKind> failure;
    };
    const Case cases[] = {
        {"same card twice", draft(Keys::pikachuBase, Keys::pikachuBase), evolutionStoreUserChainsKind::duplicateCard},
        {"unknown card", draft(Keys::pikachuBase, "card.tcgdex.nowhere"), evolutionStoreUserChainsKind::missingCard},
        {"same species", draft(Keys::pikachuBase, Keys::pikachuScarletViolet),
         evolutionStoreUserChainsKind::duplicateSpecies},
        {"two sets", draft(Keys::pikachuBase, Keys::mrMime), evolutionStoreUserChainsKind::crossSet},
        {"multi-species cards", draft(Keys::raichu, Keys::farfetchdBase), std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(failureOf(testCase.chain), testCase.failure);
    }
    // Four drafts are refused and the last is saved, so one chain row shows that no refusal left
    // anything behind.
    EXPECT_EQ(database().scalarInt("SELECT COUNT(*) FROM user_evolution_chains;"), 1);
    // Both members of the accepted chain store an empty species text, because their cards show two
    // species. Comparing those texts as species would wrongly report a duplicate.
    EXPECT_EQ(database().scalarInt("SELECT COUNT(*) FROM user_evolution_chain_members WHERE pokemon_id = '';"), 2);
}

TEST_F(UserEvolutionChainsTest, SavedChainReadsBackWithMembersAndSpecies)
{
    const auto id = EvolutionStore(database())
                        .saveUserEvolutionChain(draft(Keys::pikachuBase, Keys::raichu, CardID(Keys::fireEnergy),
                                                      std::string("  chain-1  ")));
    // The id went in as "  chain-1  ", so outer spaces are trimmed before it is stored and
    // returned.
    EXPECT_EQ(id, "chain-1");

    const auto chains = EvolutionStore(database()).storedUserEvolutionChains();
    ASSERT_EQ(chains.size(), 1u);
    const auto& chain = chains.front();
    EXPECT_EQ(chain.displayName, "Electric line");
    // Unlike the id, the notes keep their outer spaces.
    EXPECT_EQ(chain.notes, " my notes ");
    // A first save gives both columns the same time.
    EXPECT_EQ(chain.createdAt, chain.updatedAt);
    const std::vector<UserEvolutionChainMember> members{
        {0, CardID(Keys::pikachuBase), PokemonID("pokemon.national.025")},
        {1, CardID(Keys::raichu), PokemonID("pokemon.national.026")},
        // The energy card shows no species.
        {2, CardID(Keys::fireEnergy), std::nullopt},
    };
    EXPECT_EQ(chain.members, members);
}

TEST_F(UserEvolutionChainsTest, ResavingKeepsCreationAndReplacesMembers)
{
    EvolutionStore(database())
        .saveUserEvolutionChain(draft(Keys::pikachuBase, Keys::raichu, CardID(Keys::charizard), "chain-1"));
    // Moves the creation time far back, so that a kept value differs from a fresh one even if both
    // saves fall within the same clock tick.
    database().execute("UPDATE user_evolution_chains SET created_at = '2020-01-01T00:00:00.000Z';");
    // Reuses the id but drops the third card. The old row at position 2 has to go, taking the
    // chain from three members to two.
    auto second = draft(Keys::pikachuBase, Keys::raichu, std::nullopt, "chain-1");
    second.displayName = "Renamed";
    EvolutionStore(database()).saveUserEvolutionChain(second);

    const auto chain = EvolutionStore(database()).storedUserEvolutionChains().at(0);
    EXPECT_EQ(chain.displayName, "Renamed");
    EXPECT_EQ(chain.createdAt, "2020-01-01T00:00:00.000Z");
    EXPECT_NE(chain.updatedAt, chain.createdAt);
    EXPECT_EQ(chain.members.size(), 2u);
}

TEST_F(UserEvolutionChainsTest, BlankIdMakesANewUppercaseUuid)
{
    // An id of spaces alone counts as no id, so the store makes one.
    const auto id =
        EvolutionStore(database()).saveUserEvolutionChain(draft(Keys::pikachuBase, Keys::raichu, std::nullopt, "   "));
    // A UUID text has 32 hex digits and 4 hyphens.
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(id.find_first_of("abcdef"), std::string::npos);
    // Index 14 follows 8 digits, a hyphen, 4 digits and a hyphen. It holds the version digit, 4
    // for a random UUID.
    EXPECT_EQ(id[14], '4');
}

TEST_F(UserEvolutionChainsTest, ChainsReadInCreationThenIdOrderAndKeepSpeciesOfDeletedCards)
{
    // The rows go in out of order on purpose. "a" and "b" share a creation time, so the id decides
    // between them, while "0" would lead by id but is created later. Position 1 of "a" is inserted
    // before position 0.
    database().execute(
        "INSERT INTO user_evolution_chains (id, created_at, updated_at) VALUES ('b', '2024-01-01', '2024-01-01'), "
        "('a', '2024-01-01', '2024-01-01'), ('0', '2025-01-01', '2025-01-01');"
        "INSERT INTO user_evolution_chain_members (chain_id, position, card_id, pokemon_id) VALUES "
        "('a', 1, 'card.tcgdex.base1-14', 'pokemon.national.026'), ('a', 0, 'card.tcgdex.base1-58', "
        "'pokemon.national.025');"
        "DELETE FROM collection_items WHERE card_id = 'card.tcgdex.base1-58';"
        "DELETE FROM cards WHERE id = 'card.tcgdex.base1-58';");
    const auto chains = EvolutionStore(database()).storedUserEvolutionChains();
    ASSERT_EQ(chains.size(), 3u);
    EXPECT_EQ(chains[0].id, "a");
    EXPECT_EQ(chains[1].id, "b");
    EXPECT_EQ(chains[2].id, "0");
    ASSERT_EQ(chains[0].members.size(), 2u);
    // Deleting the card empties the member's card id but keeps its row, and the species stored
    // with it still tells what stood there.
    EXPECT_EQ(chains[0].members[0], (UserEvolutionChainMember{0, std::nullopt, PokemonID("pokemon.national.025")}));
    // A chain without member rows is still listed.
    EXPECT_TRUE(chains[1].members.empty());
}

TEST_F(UserEvolutionChainsTest, CatalogVerificationFollowsTheSpeciesGraph)
{
    // One card alone has no evolution step to confirm.
    EXPECT_FALSE(EvolutionStore(database()).userEvolutionChainIsCatalogVerified({CardID(Keys::pikachuBase)}));
    EXPECT_TRUE(EvolutionStore(database())
                    .userEvolutionChainIsCatalogVerified({CardID(Keys::pikachuBase), CardID(Keys::raichu)}));
    // The same two cards fail in reverse, so the order of the list matters.
    EXPECT_FALSE(EvolutionStore(database())
                     .userEvolutionChainIsCatalogVerified({CardID(Keys::raichu), CardID(Keys::pikachuBase)}));
    // Gives Raichu's card a second species. The step to Raichu still exists in the graph, but a
    // card with more than one species no longer verifies.
    database().execute("INSERT INTO card_pokemon (card_id, pokemon_id) VALUES ('card.tcgdex.base1-14', "
                       "'pokemon.national.122');");
    EXPECT_FALSE(EvolutionStore(database())
                     .userEvolutionChainIsCatalogVerified({CardID(Keys::pikachuBase), CardID(Keys::raichu)}));
}

} // namespace
} // namespace tessavane
