/*
 * Checks three text rules for card names: reducing a name to its species, mapping a Pokédex number
 * to a generation, and deriving a mechanic code. The species rules strip known prefixes and
 * suffixes in a fixed order, so the result can depend on how suffixes are arranged. The mechanic
 * code draws on stage, suffix and name together.
 */
#include "models/catalog/pokemon_species.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(PokemonNameNormalizerTest, FindsTheSpeciesInsideCardNames)
{
    // "Radiant" and "Dark" are dropped, but "Alolan" stays as part of the species. In "Lugia GX
    // EX" the check for GX has passed before EX is removed, so GX remains. A name that is only a
    // suffix, such as " GX", ends up empty.
    const struct {
        const char* cardName;
        const char* species;
    } cases[] = {
        {"Charizard VMAX", "Charizard"},
        {"Charizard ex", "Charizard"},
        {"Radiant Charizard", "Charizard"},
        {"Dark Charizard", "Charizard"},
        {"Mewtwo LV.X", "Mewtwo"},
        {"Pikachu V-UNION", "Pikachu"},
        {"Alolan Vulpix", "Alolan Vulpix"},
        {"Mr. Mime", "Mr. Mime"},
        {"Farfetch'd", "Farfetch'd"},
        {"Farfetch’d", "Farfetch’d"}, // apostrophes are not folded here
        {"Chi-Yu ex", "Chi-Yu"},
        {"Ho-Oh", "Ho-Oh"},
        {"Ho-Oh EX GX", "Ho-Oh"}, // GX comes after EX in the walk: both go
        {"Lugia GX EX", "Lugia GX"},
        {"Mew ☆", "Mew"},
        {"Charizard Ex", "Charizard Ex"}, // case-sensitive
        {" GX", ""},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(PokemonNameNormalizer::speciesName(testCase.cardName), testCase.species) << testCase.cardName;
    }
}

TEST(PokemonNameNormalizerTest, GenerationBoundaries)
{
    // Pairs sit on both sides of each boundary, for example 151 in generation 1 and 152 in 2.
    // Generation 10 is also the fallback, so 0 and negative numbers land there.
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {1, 1},   {151, 1}, {152, 2}, {251, 2}, {252, 3}, {386, 3}, {387, 4},  {493, 4},   {494, 5}, {649, 5}, {650, 6},
        {721, 6}, {722, 7}, {809, 7}, {810, 8}, {905, 8}, {906, 9}, {1025, 9}, {1026, 10}, {0, 10},  {-3, 10},
    };
    for (const auto& [number, generation] : cases) {
        EXPECT_EQ(PokemonNameNormalizer::generation(number), generation) << number;
    }
}

TEST(PokemonNameNormalizerTest, MechanicCodes)
{
    using Text = std::optional<std::string>;
    // "pokemon_ex" and "pokemon-ex" are two different codes. "Charizard ex" and the suffix "EX"
    // give the underscore form, the hyphenated name "Lugia-ex" the other, so merging them would
    // change results. "Stage 1" and "Stage2" show that the space is optional, while an unlisted
    // stage gives no code.
    const struct {
        Text stage;
        Text suffix;
        const char* name;
        Text expected;
    } cases[] = {
        {"Basic", std::nullopt, "Pikachu", "basic"},
        {"VMAX", std::nullopt, "Pikachu VMAX", "pokemon-vmax"},
        {"Stage 1", std::nullopt, "Raichu", "stage1"},
        {"Stage2", std::nullopt, "Charizard", "stage2"},
        {std::nullopt, std::nullopt, "Charizard ex", "pokemon_ex"},
        {"Basic", "EX", "Mewtwo", "pokemon_ex"},
        {"Basic", std::nullopt, "Lugia-ex", "pokemon-ex"},
        {"Stage 3", std::nullopt, "Plain", std::nullopt},
        {std::nullopt, std::nullopt, "Plain", std::nullopt},
        {"Basic", std::nullopt, "Zacian V", "pokemon-v"}, // the name rule comes before the stage rules
        {"Basic", "v", "Zacian", "pokemon-v"},
        {"Basic", "TAG TEAM-GX", "Pikachu & Zekrom", "tag-team"},
        {"Basic", "GX", "Eevee", "pokemon-gx"},
        {"Basic", std::nullopt, "Radiant Greninja", "radiant"},
        {"RADIANT", std::nullopt, "Greninja", "radiant"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(PokemonNameNormalizer::mechanicCode(testCase.stage, testCase.suffix, testCase.name),
                  testCase.expected)
            << testCase.name;
    }
}

} // namespace
} // namespace tessavane
