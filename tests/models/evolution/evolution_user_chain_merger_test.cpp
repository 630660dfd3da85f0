/*
 * Checks how stored user chains are merged into the families built from the catalog. An invalid
 * chain changes nothing, a chain that restates a catalog family marks that family as covered, and
 * other valid chains are appended as families of their own, with copies of cards where needed. The
 * fixture fills the cards first, derives the families from them and then indexes the cards by
 * identifier, and merged passes all three to the merger. The fixture is built anew for each test,
 * so a test may change its own index.
 */
#include "evolution_test_cards.h"
#include "models/evolution/evolution_set_chain_builder.h"
#include "models/evolution/evolution_user_chain_merger.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::evolutionCard;
using testing::nationalSpecies;

// Card and species are set independently, so a member can be known by its card, by its species, by
// both or by neither.
UserEvolutionChainMember member(std::int64_t position, std::optional<std::string> card,
                                std::optional<std::string> species)
{
    UserEvolutionChainMember result;
    result.position = position;
    if (card) {
        result.cardID = CardID(*card);
    }
    if (species) {
        result.pokemonID = PokemonID(*species);
    }
    return result;
}

StoredUserEvolutionChain chain(const std::string& id, std::vector<UserEvolutionChainMember> members)
{
    StoredUserEvolutionChain result;
    result.id = id;
    result.members = std::move(members);
    return result;
}

class EvolutionUserChainMergerTest : public ::testing::Test {
protected:
    EvolutionUserChainMergerTest()
    {
        // Only Charmander and Charmeleon link, so the catalog gives exactly one family. The other
        // two are unrelated Basics of the same set, free for user chains to join.
        cards = {
            evolutionCard("card.4", nationalSpecies(4), "Charmander", "Basic", std::nullopt, "4"),
            evolutionCard("card.5", nationalSpecies(5), "Charmeleon", "Stage 1", "Charmander", "5"),
            evolutionCard("card.83", nationalSpecies(83), "Farfetch'd", "Basic", std::nullopt, "83"),
            evolutionCard("card.122", nationalSpecies(122), "Mr. Mime", "Basic", std::nullopt, "122"),
        };
        // The families are derived from the cards, so the list must be filled before this call.
        families = EvolutionSetChainBuilder::families(cards);
        for (const auto& card : cards) {
            // The index holds copies, so a test can change or add an entry without touching the
            // card list.
            cardsByID.emplace(card.id, card);
        }
    }

    EvolutionUserChainMerge merged(const std::vector<StoredUserEvolutionChain>& chains) const
    {
        return EvolutionUserChainMerger::merge(families, cards, chains, cardsByID);
    }

    std::vector<EvolutionCardRecord> cards;
    std::vector<EvolutionFamily> families;
    std::unordered_map<CardID, EvolutionCardRecord> cardsByID;
};

TEST_F(EvolutionUserChainMergerTest, InvalidChainsAreLeftOut)
{
    ASSERT_EQ(families.size(), 1u);
    // Each chain breaks one rule: positions run from 0 without a gap, there are at least two
    // members, each member names something, no card appears twice, a named card is found in the
    // index, and at least one member has a card.
    const std::pair<const char*, StoredUserEvolutionChain> cases[] = {
        {"positions 0 and 2", chain("a", {member(0, "card.83", std::nullopt), member(2, "card.122", std::nullopt)})},
        {"one member", chain("b", {member(0, "card.83", std::nullopt)})},
        {"a member with nothing",
         chain("c", {member(0, "card.83", std::nullopt), member(1, std::nullopt, std::nullopt)})},
        {"one card twice", chain("d", {member(0, "card.83", std::nullopt), member(1, "card.83", std::nullopt)})},
        {"a card not in the map",
         chain("e", {member(0, "card.83", std::nullopt), member(1, "card.gone", std::nullopt)})},
        {"no card at all", chain("f", {member(0, std::nullopt, nationalSpecies(83)), member(1, std::nullopt, "x")})},
    };
    for (const auto& [name, storedChain] : cases) {
        const auto result = merged({storedChain});
        // Comparing whole families, and not just their number, also shows that none was marked as
        // covered.
        EXPECT_EQ(result.families, families) << name;
        EXPECT_EQ(result.cards, cards) << name;
    }
    // Only the indexed copy moves to s2 while the card list still has it in s1, so the refusal
    // shows that the set of a member is read from the index.
    auto crossSet = cardsByID;
    crossSet.at(CardID("card.122")).setID = SetID("s2");
    const auto result = EvolutionUserChainMerger::merge(
        families, cards, {chain("g", {member(0, "card.83", std::nullopt), member(1, "card.122", std::nullopt)})},
        crossSet);
    EXPECT_EQ(result.families.size(), 1u);
}

TEST_F(EvolutionUserChainMergerTest, AChainRestatingACatalogFamilyCoversItWithItsCards)
{
    // Both chains restate the same family. The second one passed is recorded, so the order of the
    // chains does not decide which one covers it.
    const auto result =
        merged({chain("chain-2", {member(0, "card.4", nationalSpecies(4)), member(1, "card.5", nationalSpecies(5))}),
                chain("chain-1", {member(0, "card.4", nationalSpecies(4)), member(1, "card.5", nationalSpecies(5))})});
    ASSERT_EQ(result.families.size(), 1u);
    const auto& family = result.families.front();
    EXPECT_EQ(family.coveredUserChainID, "chain-1");
    EXPECT_EQ(family.members[0].preferredCardID, CardID("card.4"));
    EXPECT_EQ(family.members[1].preferredCardID, CardID("card.5"));
    // The members name their species themselves, so no copies of cards are added.
    EXPECT_EQ(result.cards, cards);

    // Reversed, the chain restates nothing and becomes a family of its own.
    const auto reversed =
        merged({chain("r", {member(0, "card.5", nationalSpecies(5)), member(1, "card.4", nationalSpecies(4))})});
    ASSERT_EQ(reversed.families.size(), 2u);
    EXPECT_FALSE(reversed.families[0].coveredUserChainID);
    EXPECT_EQ(reversed.families[1].id, "user.r");
}

TEST_F(EvolutionUserChainMergerTest, AnyOtherChainBecomesAUserFamily)
{
    // This card goes into the index only and not into the card list, which is enough for a chain
    // to use it. Its species number is one that the merger places in generation 10.
    auto late = cardsByID.at(CardID("card.83"));
    late.id = CardID("card.1026");
    late.pokemonID = PokemonID(nationalSpecies(1026));
    cardsByID.emplace(late.id, late);
    const auto result = merged({chain("odd", {member(0, "card.83", std::nullopt), member(1, "card.122", std::nullopt),
                                              member(2, "card.1026", nationalSpecies(1026))})});
    ASSERT_EQ(result.families.size(), 2u);
    const auto& family = result.families[1];
    EXPECT_EQ(family.id, "user.odd");
    EXPECT_EQ(family.source, EvolutionRelationshipSource::userDefined);
    EXPECT_EQ(family.setID, SetID("s1"));
    EXPECT_EQ(family.longestChainLength, 3);
    ASSERT_EQ(family.members.size(), 3u);
    // A node identifier is built from the chain identifier and the position, and each node evolves
    // from the one before it.
    EXPECT_EQ(family.members[0].id, PokemonID("user.odd.0"));
    EXPECT_EQ(family.members[1].id, PokemonID("user.odd.1"));
    EXPECT_EQ(family.members[1].evolvesFromID, PokemonID("user.odd.0"));
    EXPECT_EQ(family.members[0].name, "Farfetch'd");
    // The number is taken from the card of the member, while speciesPokemonID stays empty because
    // the stored member named no species.
    EXPECT_EQ(family.members[0].nationalPokedexID, 83);
    EXPECT_FALSE(family.members[0].speciesPokemonID);
    EXPECT_EQ(family.members[1].preferredCardID, CardID("card.122"));
    EXPECT_EQ(family.members[2].generation, 10);
    EXPECT_EQ(family.members[2].stageLabel, EvolutionStageLabel::stage(2));

    // Members known only by their card bring a copy of it filed under their node.
    ASSERT_EQ(result.cards.size(), cards.size() + 2);
    // Copies follow the original cards in member order, so cards.size() is the index of the first.
    // Only the first two members lack a species, which is why two copies are added for three
    // members.
    EXPECT_EQ(result.cards[cards.size()].id, CardID("card.83"));
    EXPECT_EQ(result.cards[cards.size()].pokemonID, PokemonID("user.odd.0"));
    EXPECT_TRUE(result.cards[cards.size()].anchorsScope);
    EXPECT_EQ(result.cards[cards.size() + 1].pokemonID, PokemonID("user.odd.1"));
}

TEST(EvolutionUserChainMergerCoverTest, OnlyCatalogSpeciesOfTheSetInChainOrderCoverAFamily)
{
    const auto families = EvolutionSetChainBuilder::families({
        evolutionCard("card.4", nationalSpecies(4), "Charmander", "Basic"),
        evolutionCard("card.5", nationalSpecies(5), "Charmeleon", "Stage 1", "Charmander"),
    });
    const std::vector<PokemonID> line{PokemonID(nationalSpecies(4)), PokemonID(nationalSpecies(5))};
    EXPECT_EQ(EvolutionUserChainMerger::catalogFamilyID(line, SetID("s1"), families), families.front().id);
    // The species match but the set does not, so the family is not covered.
    EXPECT_FALSE(EvolutionUserChainMerger::catalogFamilyID(line, SetID("s2"), families));
    // A single species is too short to cover a family, and neither a repeated species nor one
    // outside the national numbering can stand in for the second stage.
    EXPECT_FALSE(EvolutionUserChainMerger::catalogFamilyID({line[0]}, SetID("s1"), families));
    EXPECT_FALSE(EvolutionUserChainMerger::catalogFamilyID({line[0], line[0]}, SetID("s1"), families));
    EXPECT_FALSE(
        EvolutionUserChainMerger::catalogFamilyID({line[0], PokemonID("brief.charmeleon")}, SetID("s1"), families));
}

} // namespace
} // namespace tessavane
