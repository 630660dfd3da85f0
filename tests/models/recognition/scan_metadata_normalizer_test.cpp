#include "domain/models/recognition/scan_metadata_normalizer.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace tessavane {
namespace {

TEST(ScanMetadataNormalizerTest, SplitsTheFirstMechanicEndingThatMatches)
{
    struct MechanicSuffixCase {
        const char* title;
        const char* base;
        std::optional<std::string> suffix;
    };
    const MechanicSuffixCase cases[] = {
        {"Pikachu ex", "Pikachu", "ex"},
        {"Mewtwo EX", "Mewtwo", "ex"},
        {"Charizard X", "Charizard", "ex"},
        {"Zacian V", "Zacian", "V"},
        {"Arceus VSTAR", "Arceus", "VSTAR"},
        {"Eternatus VMAX", "Eternatus", "VMAX"},
        {"Pikachu V-UNION", "Pikachu", "V-UNION"},
        {"Rayquaza Lv.X", "Rayquaza", "LV.X"},
        {"Palkia BREAK", "Palkia", "BREAK"},
        {"Donphan Prime", "Donphan", "Prime"},
        {"Ho-Oh LEGEND", "Ho-Oh", "LEGEND"},
        {"Tapu Lele GX", "Tapu Lele", "GX"},
        {"  Mew   gx", "Mew", "GX"},
        {"Flabébé ex", "Flabébé", "ex"},
        {"Pikachu ", "Pikachu ", std::nullopt},
        {"Vex", "Vex", std::nullopt},
        {"ex", "ex", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const auto& testCase : cases) {
        const auto [base, suffix] = ScanMetadataNormalizer::splitMechanicSuffix(testCase.title);
        EXPECT_EQ(base, testCase.base) << testCase.title;
        EXPECT_EQ(suffix, testCase.suffix) << testCase.title;
    }
}

TEST(ScanMetadataNormalizerTest, NormalizesTitlesForDisplay)
{
    struct NormalizedTitleCase {
        const char* title;
        const char* expected;
    };
    const NormalizedTitleCase cases[] = {
        {"  PIKACHU   ex ", "Pikachu ex"},
        {"flabébé", "Flabebe"},
        {"Farfetch\u2019d", "Farfetch'd"},
        {"\u201Cquoted\u201D name", "\"quoted\" Name"},
        {"charizard\tvmax", "Charizard VMAX"},
        {"mr.\nmime", "Mr. Mime"},
        {"ho-oh gx", "Ho-oh GX"},
        {"   ", ""},
        {"", ""},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(ScanMetadataNormalizer::normalizeTitle(testCase.title), testCase.expected) << testCase.title;
    }
}

} // namespace
} // namespace tessavane
