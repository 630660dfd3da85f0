#include "models/catalog/collector_number_parser.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Among a lettered number's digits an S is a 5, as an I is a 1 ("TGIS").
TEST(CollectorNumberParserTest, RepairsLookAlikesExceptInSetPrefixes)
{
    const std::pair<std::string, std::string> cases[] = {
        {"o25", "025"},   {"TG O5", "TG05"},      {"SV O45", "SV045"},
        {"S5", "55"},     {"S12", "512"},         {"l98", "198"},
        {"|2", "12"},     {"sv 1", "SV1"},        {"", ""},
        {"|", "1"},       {"ß12", "SS12"},        {"TGIS", "TG15"},
        {"TG1S", "TG15"}, {"SWSH1S3", "SWSH153"}, {"SWSH 15S", "SWSH155"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(CollectorNumberParser::normalizeComponent(text), expected) << text;
    }
}

// No card prints more than three digits after the letters of its number: zeros read beyond them are doubled.
TEST(CollectorNumberParserTest, ALetteredNumberReadWithADoubledZeroIsTheCardsNumber)
{
    const std::pair<std::string, std::string> cases[] = {
        {"SWSH0036", "SWSH036"},  {"SWSH00036", "SWSH036"}, {"SM0179", "SM179"}, {"TG012", "TG012"},
        {"SWSH1036", "SWSH1036"}, {"0036", "0036"},         {"H007", "H007"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(CollectorNumberParser::normalizeComponent(text), expected) << text;
    }
    EXPECT_TRUE(CollectorNumberParser::numbersMatch("SWSH0036", "SWSH036"));
    EXPECT_FALSE(CollectorNumberParser::numbersMatch("SWSH0036", "SWSH360"));
}

TEST(CollectorNumberParserTest, NumericValueOfWholeOrTrailingDigits)
{
    const std::pair<std::string, std::optional<std::int64_t>> cases[] = {
        {"025", 25},         {"TG05", 5},           {"SV045", 45},
        {"A12345", 2345},    {"12A", std::nullopt}, {"", std::nullopt},
        {"-7", -7},          {"+0198", 198},        {"99999999999999999999", 9999},
        {"+", std::nullopt}, {"-", std::nullopt},   {"#5", 5},
        {"A12", 12},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(CollectorNumberParser::numericValue(text), expected) << text;
    }
}

TEST(CollectorNumberParserTest, NumbersMatchByTheFirstDecidingRule)
{
    const struct {
        const char* lhs;
        const char* rhs;
        bool matches;
    } collectorNumberMatchCases[] = {
        {"025", "25", true},  {"25", "26", false},     {"#5", "5", true},     {"TG05", "TG5", false},
        {"05A", "5A", true},  {"GG050", "GG05", true}, {"A050", "A05", true}, {"", "", true},
        {"", "0", false},     {"0", "00", true},       {"o25", "025", true},  {"SV045", "45", false},
        {"1/2", "1/2", true}, {"12A", "12B", false},
    };
    for (const auto& testCase : collectorNumberMatchCases) {
        EXPECT_EQ(CollectorNumberParser::numbersMatch(testCase.lhs, testCase.rhs), testCase.matches)
            << testCase.lhs << " vs " << testCase.rhs;
    }
}

TEST(CollectorNumberParserTest, PrintedTotalsMatchTheCatalogCount)
{
    const struct {
        const char* printed;
        std::int64_t catalog;
        bool matches;
    } collectorTotalCases[] = {
        {"198", 198, true}, {"O98", 98, true},   {"TG30", 30, true},   {"SV", 30, false},
        {"", 0, false},     {"199", 198, false}, {"+0198", 198, true},
    };
    for (const auto& testCase : collectorTotalCases) {
        EXPECT_EQ(CollectorNumberParser::totalsMatch(testCase.printed, testCase.catalog), testCase.matches)
            << testCase.printed << " vs " << testCase.catalog;
    }
}

TEST(CollectorNumberParserTest, RepairsOnlyLinesWithASlash)
{
    EXPECT_EQ(CollectorNumberParser::correctLikelyNumberLine("ILLUS. 5ANO\nO25 / l98"), "ILLUS. 5ANO\n025/198");
    EXPECT_EQ(CollectorNumberParser::correctLikelyNumberLine("1/2/3"), "1/2/3");
    EXPECT_EQ(CollectorNumberParser::correctLikelyNumberLine("SV O45 / l98 SVI EN"), "SV045/198 SVI EN");
    EXPECT_EQ(CollectorNumberParser::correctLikelyNumberLine("\r\na b\u2028\n\no/"), "a b\n0/");
    EXPECT_EQ(CollectorNumberParser::correctLikelyNumberLine(""), "");
}

TEST(CollectorNumberParserTest, FirstMatchTakesTheLeftmostPair)
{
    using Match = CollectorNumberParser::Match;
    const struct {
        const char* text;
        std::optional<Match> expected;
    } collectorFirstMatchCases[] = {
        {"025/198", Match{"025", "198"}},
        {"TG05/TG30", Match{"TG05", "TG30"}},
        {"SV 045 / 198", Match{"SV045", "198"}},
        {"sv 045 / 198", Match{"SV045", "198"}},
        {"Illus. 5ban Graphics\nO25 / l98", Match{"025", "198"}},
        {"12/2023", Match{"12", "2023"}}, // a date reads as a pair too
        {"©2023 Pokémon\n12/2023", Match{"12", "2023"}},
        {"1/2/3", Match{"1", "2"}},
        // What follows the total past a blank is not part of it; letters before its digits still are.
        {"045/198 SVI", Match{"045", "198"}},
        {"98/130 o", Match{"98", "130"}},
        {"TG05/TG 3O", Match{"TG05", "TG30"}},
        // The regulation mark's box before the number: its strokes are no ones of the number.
        {"H| 017/131", Match{"017", "131"}},
        {"[1] 068/217", Match{"068", "217"}},
        {"|G| 172/193", Match{"172", "193"}},
        // The mark's letter apart from the digits or glued to its box is the mark too; a holo number keeps its
        // letter over its lettered total.
        {"H 017/131", Match{"017", "131"}},
        {"I|017/131", Match{"017", "131"}},
        {"I017/131", Match{"017", "131"}},
        {"H7/H32", Match{"H7", "H32"}},
        // A lone I, l or | apart before the digits is the mark or a stroke, wherever it stands.
        {"l 017/131", Match{"017", "131"}},
        {"MEG EN I 017/132", Match{"EGEN017", "132"}},
        {"G I 045/198", Match{"045", "198"}},
        {"1/102", Match{"1", "102"}},
        {"I 1/102", Match{"1", "102"}},
        {"HP 120", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& testCase : collectorFirstMatchCases) {
        EXPECT_EQ(CollectorNumberParser::firstMatch(testCase.text), testCase.expected) << testCase.text;
    }
}

TEST(CollectorNumberParserTest, ANumberLineHasANumbersFormAndIsNoCopyright)
{
    using Match = CollectorNumberParser::Match;
    const struct {
        const char* line;
        std::optional<Match> expected;
    } numberLineCases[] = {
        {"58/102", Match{"58", "102"}},
        {"SVI EN 047/198", Match{"EN047", "198"}},
        {"TG05/TG30", Match{"TG05", "TG30"}},
        {"GG01/GG70", Match{"GG01", "GG70"}},
        {"RC1/RC32", Match{"RC1", "RC32"}},
        {"SV001/SV122", Match{"SV001", "SV122"}},
        // A regulation mark and the promo star before a promo number: the number, no total.
        {"D1/SWSH095", Match{"SWSH095", ""}},
        {"F|/SM33", Match{"SM33", ""}},
        // Letters of another number are no total of this one.
        {"TG05/GG70", std::nullopt},
        {"©2021 Card Studio / Print Works", std::nullopt},
        {"@2013 Card Studio / Print Works", std::nullopt},
        {"Illus. 5ban Graphics 047/198", Match{"047", "198"}},
        {"Illus. Studio/Works", std::nullopt},
        {"12/2023", std::nullopt},
        {"2019 Pokemon / Nintendo", std::nullopt},
        {"HP 120", std::nullopt},
    };
    for (const auto& testCase : numberLineCases) {
        EXPECT_EQ(CollectorNumberParser::numberLineMatch(testCase.line), testCase.expected) << testCase.line;
    }
}

} // namespace
} // namespace tessavane
