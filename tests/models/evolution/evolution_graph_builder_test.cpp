/*
 * Checks how EvolutionGraphBuilder turns card facts into species, parent links, families and name
 * owners. A parent is stated on a card by name, so names are first reduced to keys, a key is
 * assigned to a species by majority, and the stated parents then compete for the link. Statements
 * that give no link are counted rather than reported as errors. The remaining tests cover the
 * pieces this rests on: alias confidence, species titles, the choice of a family's root and name
 * folding.
 */
#include "models/evolution/evolution_brief_name.h"
#include "models/evolution/evolution_graph_builder.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Uses one text as both species name and card name; a test that needs them to differ writes the
// fact out in full. The number in the ID is not padded, unlike the one in family identifiers.
EvolutionCardFact fact(int number, const std::string& cardName, std::optional<std::string> evolveFrom = std::nullopt,
                       std::string supertype = "Pokémon", std::int64_t linkedSpecies = 1)
{
    char id[32];
    std::snprintf(id, sizeof id, "pokemon.national.%d", number);
    return {PokemonID(id), number, cardName, cardName, std::move(evolveFrom), std::move(supertype), linkedSpecies};
}

// Returns nothing both for a species without a parent and for a number not in the result, so an
// empty answer does not prove that the species exists.
std::optional<PokemonID> parentIn(const EvolutionBuildResult& result, int number)
{
    for (const auto& species : result.species) {
        if (species.nationalPokedexID == number) {
            return species.evolvesFromID;
        }
    }
    return std::nullopt;
}

TEST(EvolutionAliasConfidenceTest, OwnerNeedsAClearMajority)
{
    struct Case {
        std::map<std::string, std::int64_t> counts;
        std::optional<std::string> owner;
    };
    // Share alone does not decide: 3 of 4 and 6 of 8 are both 75 percent, yet just the second
    // gives an owner. 5 of 7 falls short, while a single uncontested sighting is enough.
    const Case cases[] = {
        {{}, std::nullopt},          {{{"B", 1}}, "B"},
        {{{"A", 4}, {"B", 1}}, "A"}, {{{"A", 3}, {"B", 1}}, std::nullopt},
        {{{"A", 6}, {"B", 2}}, "A"}, {{{"A", 5}, {"B", 2}}, std::nullopt},
    };
    for (const auto& testCase : cases) {
        const auto owner = EvolutionAliasConfidence::owner(testCase.counts);
        EXPECT_EQ(owner ? std::optional(owner->rawValue()) : std::nullopt, testCase.owner);
    }
}

TEST(EvolutionGraphBuilderTest, EmptyInputGivesAnEmptyResult)
{
    const auto result = EvolutionGraphBuilder::build({});
    EXPECT_TRUE(result.species.empty());
    EXPECT_TRUE(result.families.empty());
    EXPECT_TRUE(result.aliases.empty());
    EXPECT_EQ(result.unresolvedCount, 0);
}

TEST(EvolutionGraphBuilderTest, LinksAThreeStageChainIntoOneLinearFamily)
{
    // The padded, lower-case " charmeleon " must resolve like the clean spelling. The VMAX card
    // states no parent, which neither breaks the link nor counts as unresolved.
    const auto result = EvolutionGraphBuilder::build({fact(4, "Charmander"), fact(5, "Charmeleon", "Charmander"),
                                                      fact(6, "Charizard ex", " charmeleon "),
                                                      fact(6, "Charizard", "Charmeleon"), fact(6, "Charizard VMAX")});
    ASSERT_EQ(result.families.size(), 1u);
    const auto& family = result.families.front();
    EXPECT_EQ(family.id, "evolution.004");
    EXPECT_TRUE(family.isLinear);
    EXPECT_EQ(family.longestChainLength, 3);
    EXPECT_EQ(family.members[2].stageLabel, EvolutionStageLabel::stage(2));
    // Three different card names lead to one title, without "ex" or "VMAX".
    EXPECT_EQ(family.members[2].name, "Charizard");
    EXPECT_EQ(parentIn(result, 6), PokemonID("pokemon.national.5"));
    EXPECT_EQ(result.unresolvedCount, 0);
}

TEST(EvolutionGraphBuilderTest, TheNameOwnersAloneAreThoseOfTheWholeBuild)
{
    // The two Pikachu facts belong to different species and tie 1 to 1, so both calls must also
    // treat a contested name alike.
    const std::vector<EvolutionCardFact> facts{fact(4, "Charmander"), fact(5, "Charmeleon", "Charmander"),
                                               fact(6, "Charizard ex", "Charmeleon"), fact(25, "Pikachu"),
                                               fact(26, "Pikachu")};
    EXPECT_EQ(EvolutionGraphBuilder::aliases(facts), EvolutionGraphBuilder::build(facts).aliases);
    EXPECT_EQ(EvolutionGraphBuilder::aliases(facts).at("charizard"), PokemonID("pokemon.national.6"));
}

TEST(EvolutionGraphBuilderTest, CountsStatementsThatGiveNoLink)
{
    struct Case {
        const char* name;
        std::vector<EvolutionCardFact> facts;
        std::int64_t unresolved;
        std::int64_t disregarded;
    };
    // A trainer or a blank parent name makes no statement, so neither is counted. In the case of
    // the card name owned by another species, "Pikachu" is seen four times for 25 and once for 26;
    // that 4 to 1 majority gives the name to 25, so the odd fact counts as unresolved and
    // disregarded. Tied parents are two statements but count once, and of two mutual parents one
    // link survives, which leaves one unresolved.
    const Case cases[] = {
        {"trainer with a parent name", {fact(25, "Pikachu"), fact(26, "Raichu", "Pikachu", "Trainer")}, 0, 0},
        {"blank parent name", {fact(26, "Raichu", "   ")}, 0, 0},
        {"two species on the card", {fact(25, "Pikachu"), fact(26, "Raichu", "Pikachu", "Pokemon", 2)}, 1, 0},
        {"names its own species", {fact(25, "Pikachu", "Pikachu")}, 1, 0},
        {"card name owned by another species",
         {fact(25, "Pikachu"),
          fact(25, "Pikachu"),
          fact(25, "Pikachu"),
          fact(25, "Pikachu"),
          {PokemonID("pokemon.national.26"), 26, "Raichu", "Pikachu", "Pichu", "Pokemon", 1}},
         1,
         1},
        {"unknown parent", {fact(26, "Raichu", "Pichu")}, 1, 0},
        {"tied parents", {fact(2, "Bee"), fact(3, "Cee"), fact(9, "Nine", "Bee"), fact(9, "Nine", "Cee")}, 1, 0},
        {"mutual parents", {fact(10, "Ten", "Twenty"), fact(20, "Twenty", "Ten")}, 1, 0},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto result = EvolutionGraphBuilder::build(testCase.facts);
        EXPECT_EQ(result.unresolvedCount, testCase.unresolved);
        EXPECT_EQ(result.disregardedIdentityCount, testCase.disregarded);
    }
    // Of two species naming each other, the lower-numbered one keeps its link.
    const auto mutual = EvolutionGraphBuilder::build({fact(10, "Ten", "Twenty"), fact(20, "Twenty", "Ten")});
    EXPECT_EQ(parentIn(mutual, 10), PokemonID("pokemon.national.20"));
    EXPECT_FALSE(parentIn(mutual, 20));
}

TEST(EvolutionGraphBuilderTest, EverySpellingOfThePokemonSupertypeMakesPokemonFacts)
{
    // A spelling that was not recognized would make the Raichu fact state nothing, as with the
    // trainer above, and the link would be missing.
    for (const auto* supertype : {"Pokémon", "POKEMON", "pokemon", "POKÉMON"}) {
        const auto result = EvolutionGraphBuilder::build(
            {fact(25, "Pikachu", std::nullopt, supertype), fact(26, "Raichu", "Pikachu", supertype)});
        EXPECT_EQ(parentIn(result, 26), PokemonID("pokemon.national.25")) << supertype;
    }
}

TEST(EvolutionGraphBuilderTest, TiedCandidateParentsLinkNothingAndCountOncePerChild)
{
    const auto parents = [](int forB, int forC) {
        std::vector<EvolutionCardFact> facts{fact(2, "Bee"), fact(3, "Cee")};
        for (int index = 0; index < forB; ++index) {
            facts.push_back(fact(9, "Nine", "Bee"));
        }
        for (int index = 0; index < forC; ++index) {
            facts.push_back(fact(9, "Nine", "Cee"));
        }
        return EvolutionGraphBuilder::build(facts);
    };
    // Four statements split 2 to 2 leave one unresolved child, not four.
    const auto tied = parents(2, 2);
    EXPECT_FALSE(parentIn(tied, 9));
    EXPECT_EQ(tied.unresolvedCount, 1);
    // A lead of 3 to 2 is enough for a parent link, although an alias owner needs a clearer
    // majority. The two outvoted statements are not counted as unresolved.
    const auto clear = parents(3, 2);
    EXPECT_EQ(parentIn(clear, 9), PokemonID("pokemon.national.2"));
    EXPECT_EQ(clear.unresolvedCount, 0);
}

TEST(EvolutionGraphBuilderTest, FamilyIdentifiersCarryTheLowestNumberWithAtLeastThreeDigits)
{
    // Numbers are padded to three digits and never cut: 1 becomes 001, while 1025 keeps its four
    // digits.
    const std::pair<int, const char*> cases[] = {
        {1, "evolution.001"}, {133, "evolution.133"}, {1025, "evolution.1025"}};
    for (const auto& [lowest, id] : cases) {
        const auto result = EvolutionGraphBuilder::build({fact(lowest, "Alpha"), fact(lowest + 1, "Beta", "Alpha")});
        ASSERT_EQ(result.families.size(), 1u);
        EXPECT_EQ(result.families.front().id, id);
        EXPECT_EQ(result.species.front().familyID, id);
    }
}

TEST(EvolutionGraphBuilderTest, BranchingFamilyIsNotLinearAndLargeNumbersKeepAllDigits)
{
    const auto result =
        EvolutionGraphBuilder::build({fact(1133, "Eve"), fact(1134, "Vapo", "Eve"), fact(1135, "Jolt", "Eve")});
    ASSERT_EQ(result.families.size(), 1u);
    EXPECT_EQ(result.families[0].id, "evolution.1133");
    EXPECT_FALSE(result.families[0].isLinear);
    // The length counts stages along one path, so two children of one parent still give 2.
    EXPECT_EQ(result.families[0].longestChainLength, 2);
    EXPECT_EQ(result.families[0].root()->nationalPokedexID, 1133);
}

TEST(EvolutionSpeciesTitleTest, PrefersTheMostSeenSingleWordSpeciesName)
{
    EXPECT_EQ(EvolutionSpeciesTitle::preferred({"Charizard", "Charizard VMAX", "Charizard ex"}, "x"), "Charizard");
    // The joint name comes first in the list but loses to the single-word one.
    EXPECT_EQ(EvolutionSpeciesTitle::preferred({"Pikachu & Zekrom", "Pikachu"}, "x"), "Pikachu");
    EXPECT_EQ(EvolutionSpeciesTitle::preferred({}, "Stored"), "Stored");
    // A name of several words is still used when no single-word one exists; the second argument
    // serves just an empty list.
    EXPECT_EQ(EvolutionSpeciesTitle::preferred({"Mr. Mime"}, ""), "Mr. Mime");
}

TEST(EvolutionFamilyTest, RootIsShallowestThenLowestNumberThenFirst)
{
    EvolutionFamily family;
    EXPECT_FALSE(family.root());
    // b and c share the lowest number, 25, so the one listed first wins.
    family.members = {{PokemonID("a"), 172}, {PokemonID("b"), 25}, {PokemonID("c"), 25}};
    EXPECT_EQ(family.root()->id, PokemonID("b"));
    // d has a lower number and stands first, but the closing 1 places it one level deeper, and
    // depth is compared before number.
    family.members.insert(family.members.begin(), EvolutionSpeciesNode{PokemonID("d"), 1, "", 0, "", {}, {}, 1});
    EXPECT_EQ(family.root()->id, PokemonID("b"));
}

TEST(EvolutionBriefNameTest, TrimsComposesFoldsAndCollapsesBlanks)
{
    EXPECT_EQ(EvolutionBriefName::key("  Mr.   Mime "), "mr. mime");
    // The left side writes its accents as separate combining marks; they must fold away to match
    // the plain spelling.
    EXPECT_EQ(EvolutionBriefName::key("Flabe\u0301be\u0301"), EvolutionBriefName::key("Flabebe"));
    EXPECT_EQ(EvolutionBriefName::key("   "), "");
    // Blanks beyond ASCII separate words too.
    EXPECT_EQ(EvolutionBriefName::key("Mr.\u00a0\u2003Mime"), "mr. mime");
    // An alias key reduces further than a brief name: it also drops the leading "Dark".
    EXPECT_EQ(EvolutionAlias::key("Dark Charizard"), "charizard");
}

} // namespace
} // namespace tessavane
