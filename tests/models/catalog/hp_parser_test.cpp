/*
 * Checks that hit points are read from card text with the label on either side of the number, and
 * that misread letters are turned back into digits.
 */
#include "models/catalog/hp_parser.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(HPParserTest, ReadsHitPointsNextToTheLabel)
{
    // The upper limit is inclusive: 400 is accepted and 401 is not. A value of 20 is already too
    // low.
    const struct {
        const char* text;
        std::optional<int> expected;
    } hpParserCases[] = {
        {"HP 120", 120},
        {"HP:120", 120},
        {"HP-120", 120},
        {"hp120", 120},
        {"120 HP", 120},
        {"120HP", 120},
        {"HP 6O", 60}, // letter O
        {"H 90", 90},
        {"HP 20", std::nullopt},
        {"HP 999", std::nullopt},
        {"HP 400", 400},
        {"HP 401", std::nullopt},
        {"HP 20 Pikachu 60 HP", 60}, // the first pattern's only match is out of range
        {"BASIC Pikachu HP 70", 70},
        {"Pikachu", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& testCase : hpParserCases) {
        EXPECT_EQ(HPParser::firstMatch(testCase.text), testCase.expected) << testCase.text;
    }
}

TEST(HPParserTest, RepairsOnlyUpperCaseLookAlikes)
{
    EXPECT_EQ(HPParser::repairDigits("OQDIL|ZSGB"), "0001112568");
    EXPECT_EQ(HPParser::repairDigits("BASIC HP"), "8A51C HP");
    EXPECT_EQ(HPParser::repairDigits("oqdilzsgb"), "oqdilzsgb");
}

} // namespace
} // namespace tessavane
