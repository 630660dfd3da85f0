/*
 * Runs a table of series, set and supertype combinations through resolveCardLayoutProfile and
 * checks the layout each one yields.
 */
#include "services/recognition/image_processing/card_layout_profile.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(CardLayoutProfileTest, SupertypeThenSeriesAndSetNamesPickTheLayout)
{
    struct LayoutProfileCase {
        const char* series;
        const char* set;
        // With nullopt the series and set names alone must decide the layout.
        std::optional<std::string> supertype;
        CardLayoutProfile expected;
    };
    // Scarlet & Violet with "Energy" expects energy, yet with "Pokémon" it expects scarletViolet,
    // so a supertype overrides the series only for some values. "Other" with "Sunrise" expects
    // sunMoon, which only the set name can suggest, while "Series Ex" under "Pop" must not count
    // as exEra.
    const LayoutProfileCase cases[] = {
        {"Sword & Shield", "Rebel Clash", "Trainer", CardLayoutProfile::trainer},
        {"Scarlet & Violet", "Paldea Evolved", "Energy", CardLayoutProfile::energy},
        {"Scarlet & Violet", "Obsidian Flames", "Pokémon", CardLayoutProfile::scarletViolet},
        {"EX", "Ruby & Sapphire", std::nullopt, CardLayoutProfile::exEra},
        {"Pop", "Series Ex", std::nullopt, CardLayoutProfile::unmatched},
        {"XY", "BREAKpoint", std::nullopt, CardLayoutProfile::xy},
        {"Base", "Base Set", std::nullopt, CardLayoutProfile::classic},
        {"Gym", "Gym Heroes", std::nullopt, CardLayoutProfile::classic},
        {"Other", "Sunrise", std::nullopt, CardLayoutProfile::sunMoon},
        {"Black & White", "Noble Victories", std::nullopt, CardLayoutProfile::blackWhite},
        {"Platinum", "Arceus", std::nullopt, CardLayoutProfile::diamondPearl},
        {"E-Card", "Aquapolis", std::nullopt, CardLayoutProfile::eCard},
        {"", "", std::nullopt, CardLayoutProfile::unmatched},
    };
    for (const auto& testCase : cases) {
        // EXPECT_EQ does not stop the test, so one run reports every failing row, named by its
        // series and set.
        EXPECT_EQ(resolveCardLayoutProfile(testCase.series, testCase.set, testCase.supertype), testCase.expected)
            << testCase.series << " / " << testCase.set;
    }
}

} // namespace
} // namespace tessavane
