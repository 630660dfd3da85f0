/*
 * Exercises the builder that turns a flat list of cards into evolution families, one set at a
 * time. Facts are read from each card, preparation files each name of a set under one species, and
 * families then links cards through their evolvesFrom names and printed stages. Each test calls
 * one of these steps directly on cards it builds itself. Several start from charmanderLine, a
 * complete line of three stages, and remove or alter a card to see which links survive.
 */
#include "evolution_test_cards.h"
#include "foundation/scoped_icu_locale.h"
#include "models/evolution/evolution_set_chain_builder.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::evolutionCard;
using testing::nationalSpecies;

// Each evolvesFrom holds the name of the card before it, which is what joins the line. The set is
// written into the identifiers and replaces the default setID of evolutionCard, so all three cards
// lie in the same set.
std::vector<EvolutionCardRecord> charmanderLine(const std::string& set = "s1")
{
    std::vector<EvolutionCardRecord> cards{
        evolutionCard(set + "-4", nationalSpecies(4), "Charmander", "Basic", std::nullopt, "4"),
        evolutionCard(set + "-5", nationalSpecies(5), "Charmeleon", "Stage 1", "Charmander", "5"),
        evolutionCard(set + "-6", nationalSpecies(6), "Charizard", "Stage 2", "Charmeleon", "6"),
    };
    for (auto& card : cards) {
        card.setID = SetID(set);
    }
    return cards;
}

std::vector<std::string> pokemonIDs(const std::vector<EvolutionCardRecord>& cards)
{
    std::vector<std::string> ids;
    for (const auto& card : cards) {
        ids.push_back(card.pokemonID.rawValue());
    }
    return ids;
}

TEST(EvolutionSetChainBuilderTest, FactsCarryTheNumberOfCatalogSpeciesOnly)
{
    auto multi = evolutionCard("card.m", "brief.pikachu", "Pikachu & Zekrom");
    multi.isMultiSpecies = true;
    const auto facts =
        EvolutionSetChainBuilder::facts({evolutionCard("card.1", "pokemon.national.25", "Pikachu V"),
                                         evolutionCard("card.2", "pokemon.national.", "Pikachu"),
                                         evolutionCard("card.3", "pokemon.national.x", "Pikachu"), multi});
    ASSERT_EQ(facts.size(), 4u);
    // The number is read from what follows "pokemon.national.". An empty tail, a tail that is not
    // a number and a species of another form such as "brief.pikachu" all give 0.
    EXPECT_EQ(facts[0].nationalPokedexID, 25);
    // The stored species name loses the suffix of the card name, so "Pikachu V" is stored as
    // "Pikachu".
    EXPECT_EQ(facts[0].storedSpeciesName, "Pikachu");
    EXPECT_EQ(facts[1].nationalPokedexID, 0);
    EXPECT_EQ(facts[2].nationalPokedexID, 0);
    EXPECT_EQ(facts[3].nationalPokedexID, 0);
    EXPECT_EQ(facts[3].linkedSpeciesCount, 2);
    EXPECT_EQ(facts[3].supertype, "Pokemon");
}

TEST(EvolutionSetChainBuilderTest, PreparingSettlesEachNameOfASetOnOneSpecies)
{
    const std::map<std::string, PokemonID> noAliases;
    const std::map<std::string, PokemonID> pikachuIsB{{"pikachu", PokemonID("B")}};
    const std::map<std::string, PokemonID> pikachuIsC{{"pikachu", PokemonID("C")}};
    // Makes one card per species given, all with the same name in differing case and spacing, so
    // they must be treated as one group. Collector numbers rise from 1, which gives the first card
    // the lowest.
    const auto pikachus = [](std::vector<std::string> species) {
        std::vector<EvolutionCardRecord> cards;
        for (std::size_t index = 0; index < species.size(); ++index) {
            cards.push_back(evolutionCard("card." + std::to_string(index), species[index],
                                          index == 1 ? " pikachu " : "PIKACHU", std::nullopt, std::nullopt,
                                          std::to_string(index + 1)));
        }
        return cards;
    };
    struct Case {
        const char* name;
        std::vector<std::string> species;
        // The alias maps are held by reference, so they must be declared before the cases and
        // outlive them.
        const std::map<std::string, PokemonID>& aliases;
        std::vector<std::string> prepared;
    };
    // The expected species stand in the order of the input cards. Where the alias names C, which
    // neither filed card has, the cards filed under A and B stay as they are and only the empty
    // one changes, to A and not to C. With no species anywhere, one is made from the name, trimmed
    // and in lower case.
    const Case cases[] = {
        {"namesake takes the only species", {"A", "A", ""}, noAliases, {"A", "A", "A"}},
        {"the name's owner wins", {"A", "B"}, pikachuIsB, {"B", "B"}},
        {"the representative's species without an owner", {"B", "A"}, noAliases, {"B", "B"}},
        {"an owner that is not among them changes only cards without one", {"A", "B", ""}, pikachuIsC, {"A", "B", "A"}},
        {"no species at all", {"", ""}, noAliases, {"brief.pikachu", "brief.pikachu"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(pokemonIDs(EvolutionSetChainBuilder::preparedCards(pikachus(testCase.species), testCase.aliases)),
                  testCase.prepared);
    }
}

TEST(EvolutionSetChainBuilderTest, PreparedCardsComeSetBySetInTextOrder)
{
    auto b1 = evolutionCard("card.b", "", "Pikachu");
    b1.setID = SetID("b1");
    auto a2 = evolutionCard("card.a", "pokemon.national.25", "Pikachu");
    a2.setID = SetID("a2");
    auto blank = evolutionCard("card.blank", "", "   ");
    blank.setID = SetID("a2");
    // The card of set b1 is passed first but comes out last, because "a2" sorts before "b1".
    const auto prepared = EvolutionSetChainBuilder::preparedCards({b1, a2, blank}, {});
    ASSERT_EQ(prepared.size(), 3u);
    EXPECT_EQ(prepared[0].id, CardID("card.a"));
    EXPECT_EQ(prepared[1].id, CardID("card.blank"));
    // A blank name gives nothing to build a species from, and the card is not filed with its
    // neighbour either, so its species stays empty.
    EXPECT_EQ(prepared[1].pokemonID, PokemonID(""));
    // The same name in another set is prepared apart.
    EXPECT_EQ(prepared[2].pokemonID, PokemonID("brief.pikachu"));
}

TEST(EvolutionSetChainBuilderTest, ALineOfThreeCardsInOneSetIsOneLinearFamily)
{
    const auto families = EvolutionSetChainBuilder::families(charmanderLine());
    ASSERT_EQ(families.size(), 1u);
    const auto& family = families.front();
    // The family identifier joins the set and the species of each member from root to tip, so it
    // changes when a member is added or removed.
    EXPECT_EQ(family.id, "set.s1.pokemon.national.4.pokemon.national.5.pokemon.national.6");
    EXPECT_TRUE(family.isLinear);
    EXPECT_EQ(family.longestChainLength, 3);
    EXPECT_EQ(family.setID, SetID("s1"));
    EXPECT_EQ(family.seriesID, SeriesID("series1"));
    ASSERT_EQ(family.members.size(), 3u);
    // Depth counts from 0 at the root, and the stage label is derived from it.
    for (std::int64_t depth = 0; depth < 3; ++depth) {
        EXPECT_EQ(family.members[depth].depth, depth);
        EXPECT_EQ(family.members[depth].stageLabel, EvolutionStageLabel::stage(depth));
    }
    EXPECT_EQ(family.members[2].name, "Charizard");
    EXPECT_EQ(family.members[2].generation, 1);
    // The links run both ways: the middle member points back to its parent and forward to its
    // child.
    EXPECT_EQ(family.members[1].evolvesFromID, PokemonID(nationalSpecies(4)));
    EXPECT_EQ(family.members[1].childIDs, std::vector<PokemonID>{PokemonID(nationalSpecies(6))});
}

TEST(EvolutionSetChainBuilderTest, AChainNeedsEveryStageInTheSet)
{
    // Without the last card, Charmander and Charmeleon still form a family, only a shorter one.
    auto withoutCharizard = charmanderLine();
    withoutCharizard.pop_back();
    const auto two = EvolutionSetChainBuilder::families(withoutCharizard);
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(two.front().longestChainLength, 2);

    auto withoutCharmeleon = charmanderLine();
    // Charizard now evolves from a name that no card of the set bears, and a single card left on
    // its own makes no family.
    withoutCharmeleon.erase(withoutCharmeleon.begin() + 1);
    EXPECT_TRUE(EvolutionSetChainBuilder::families(withoutCharmeleon).empty());

    // A Stage 2 never links to a species printed only as a Basic with nothing to evolve from.
    auto skipping = charmanderLine();
    skipping.erase(skipping.begin() + 1);
    // The named parent is present in the set, so a missing card cannot explain the empty result.
    // What stops the link is the step from Basic straight to Stage 2.
    skipping.back().evolvesFrom = "Charmander";
    EXPECT_TRUE(EvolutionSetChainBuilder::families(skipping).empty());
}

TEST(EvolutionSetChainBuilderTest, NamesakesOfOneSetFormOneGroupWhateverTheirSpelling)
{
    // No card has a species, so the names alone must group them. Both spellings end up as
    // brief.pikachu, and the evolvesFrom of Raichu finds that group although it is spelled a third
    // way.
    std::vector<EvolutionCardRecord> cards{
        evolutionCard("card.1", "", " pikachu ", "Basic"),
        evolutionCard("card.2", "", "PIKACHU", "Basic"),
        evolutionCard("card.3", "", "Raichu", "Stage 1", "Pikachu"),
    };
    const auto families = EvolutionSetChainBuilder::families(cards);
    ASSERT_EQ(families.size(), 1u);
    EXPECT_EQ(families.front().members[0].id, PokemonID("brief.pikachu"));
    EXPECT_EQ(families.front().members[1].id, PokemonID("brief.raichu"));
}

TEST(EvolutionSetChainBuilderTest, TiedParentsLeaveAStageAmbiguousAndTwoStage1sMakeTwoFamilies)
{
    // The two Raichu cards share a species but name different parents, Pichu and Eevee, with one
    // card each. Neither wins, so Raichu joins no family and Pichu is left alone. Eevee has two
    // children, and each branch becomes a family of its own with Eevee as its root.
    std::vector<EvolutionCardRecord> cards{
        evolutionCard("card.1", nationalSpecies(133), "Eevee", "Basic"),
        evolutionCard("card.2", nationalSpecies(134), "Vaporeon", "Stage 1", "Eevee"),
        evolutionCard("card.3", nationalSpecies(135), "Jolteon", "Stage 1", "Eevee"),
        evolutionCard("card.4", nationalSpecies(172), "Pichu", "Basic"),
        evolutionCard("card.5", nationalSpecies(26), "Raichu", "Stage 1", "Pichu"),
        evolutionCard("card.6", nationalSpecies(26), "Raichu", "Stage 1", "Eevee"),
    };
    const auto families = EvolutionSetChainBuilder::families(cards);
    ASSERT_EQ(families.size(), 2u);
    EXPECT_EQ(families[0].members[1].name, "Vaporeon");
    EXPECT_EQ(families[1].members[1].name, "Jolteon");
}

TEST(EvolutionSetChainBuilderTest, FamiliesOfAllSetsOrderByRootNameThenIdentifier)
{
    // Root names are sorted by language rules, so the locale is fixed to keep the result the same
    // on each machine. It must stay in scope until families has been called.
    const testing::ScopedICULocale locale("en_US");
    std::vector<EvolutionCardRecord> cards;
    const std::tuple<const char*, int, const char*, const char*> lines[] = {
        {"s3", 7, "Squirtle", "Wartortle"},
        {"s2", 4, "charmander", "Charmeleon"},
        {"s1", 1, "Bulbasaur", "Ivysaur"},
        {"s0", 4, "charmander", "Charmeleon"},
    };
    for (const auto& [set, number, basic, stage1] : lines) {
        auto first = evolutionCard(std::string(set) + "-a", nationalSpecies(number), basic, "Basic");
        auto second = evolutionCard(std::string(set) + "-b", nationalSpecies(number + 1), stage1, "Stage 1", basic);
        // Both cards must move to the set of their line, as evolutionCard would otherwise put all
        // four lines in s1.
        first.setID = second.setID = SetID(set);
        cards.push_back(first);
        cards.push_back(second);
    }
    std::vector<std::string> order;
    for (const auto& family : EvolutionSetChainBuilder::families(cards)) {
        order.push_back(family.members.front().name + "@" + family.setID->rawValue());
    }
    // In byte order the lower-case "charmander" would come after "Squirtle". The two charmander
    // families tie on the name, so the identifier decides and s0 precedes s2, although s2 was
    // passed first.
    EXPECT_EQ(order, (std::vector<std::string>{"Bulbasaur@s1", "charmander@s0", "charmander@s2", "Squirtle@s3"}));
}

} // namespace
} // namespace tessavane
