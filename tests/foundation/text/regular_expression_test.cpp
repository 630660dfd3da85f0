/*
 * Checks the regular expression wrapper over UTF-8 text: searching, whole matching, capture
 * groups, replacement and the refusal of a bad pattern. Matching is case-sensitive unless the
 * constructor is told otherwise.
 */
#include "foundation/text/regular_expression.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(RegularExpressionTest, FindsAnywhereOrMatchesWhole)
{
    const RegularExpression stage(R"(stage\s*([12]))", RegularExpression::Case::insensitive);
    EXPECT_TRUE(stage.isFound("Evolves: STAGE 2 Pokémon"));
    // The pattern covers only "STAGE 2", so the words around it make the whole match fail although
    // the search succeeds.
    EXPECT_FALSE(stage.matchesWhole("Evolves: STAGE 2 Pokémon"));
    EXPECT_TRUE(stage.matchesWhole("Stage1"));
    EXPECT_FALSE(stage.isFound("Basic"));

    const RegularExpression caseSensitive("stage");
    EXPECT_FALSE(caseSensitive.isFound("STAGE"));
}

TEST(RegularExpressionTest, CaseInsensitiveMatchingCoversAccentedLetters)
{
    const RegularExpression name("pokémon", RegularExpression::Case::insensitive);
    EXPECT_TRUE(name.isFound("POKÉMON TOOL"));
    EXPECT_FALSE(name.isFound("POKEMON TOOL"));
}

TEST(RegularExpressionTest, FirstMatchGivesCaptureGroups)
{
    const RegularExpression stage(R"(stage([ivx]+)|stage([12]))", RegularExpression::Case::insensitive);
    const auto match = stage.firstMatch("x StageII y stage1");
    ASSERT_TRUE(match);
    // Entry 0 is the whole match, followed by one entry per group. The second alternative took no
    // part, so its group is an empty string and the positions stay fixed. The later "stage1" is
    // ignored.
    EXPECT_EQ(*match, (std::vector<std::string>{"StageII", "II", ""}));
    EXPECT_FALSE(stage.firstMatch("basic"));
}

TEST(RegularExpressionTest, ReplacesEveryMatchOverUtf8Text)
{
    const RegularExpression separators("[^a-z0-9]+");
    // A run of separators becomes one replacement: " ☆ " turns into a single blank, with the
    // multi-byte star taken as one character.
    EXPECT_EQ(separators.replacingAll("ho—oh ☆ ex", " "), "ho oh ex");
    const RegularExpression energy(R"((\w+) energy)", RegularExpression::Case::insensitive);
    // $1 inserts the first group, and \w has to accept é for "Pokémon" to be caught whole.
    EXPECT_EQ(energy.replacingAll("Fire Energy, Pokémon Energy", "[$1]"), "[Fire], [Pokémon]");
    EXPECT_EQ(energy.replacingAll("none here", "x"), "none here");
}

TEST(RegularExpressionTest, RejectsAPatternThatDoesNotCompile)
{
    EXPECT_THROW(RegularExpression("(unclosed"), std::invalid_argument);
}

} // namespace
} // namespace tessavane
