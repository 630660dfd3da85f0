/*
 * Pins down how text read from a card is cleaned: titles are split from their mechanic ending and
 * recased, and the year, stage and attacks are turned into display values. Most tests run a table
 * of inputs through one static function. The last test runs a whole metadata record through
 * normalize, which applies the title and number clean-up and leaves the other fields as read.
 */
#include "models/recognition/scan_metadata_normalizer.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {
namespace {

TEST(ScanMetadataNormalizerTest, SplitsTheFirstMechanicEndingThatMatches)
{
    struct MechanicSuffixCase {
        const char* title;
        const char* base;
        std::optional<std::string> suffix;
    };
    // The ending is matched without regard to case and returned in one fixed spelling, so "EX" and
    // "X" both become "ex" and "gx" becomes "GX". It needs a name and a space before it: "Vex" and
    // a lone "ex" stay whole. When nothing matches, the title comes back untouched, which is why
    // "Pikachu " keeps its trailing space.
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
        // A long mechanic read with a digit for a letter; a short one is left as read.
        {"Bulbasaur VS7AR", "Bulbasaur", "VSTAR"},
        {"Palkia BR3AK", "Palkia", "BREAK"},
        {"Eternatus VMA8", "Eternatus VMA8", std::nullopt},
        {"Zacian 5V", "Zacian 5V", std::nullopt},
        {"Mew 6X", "Mew 6X", std::nullopt},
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
    // Runs of blanks, tabs and line breaks shrink to one space, accents are dropped and curly
    // quotes become straight, while the Greek delta survives. "Mew x" splits into "Mew" and "ex".
    // "Mewtwo-EX" has no space before its ending, so it is only title-cased, to "Mewtwo-Ex", and a
    // lone "EX" likewise becomes "Ex".
    const NormalizedTitleCase cases[] = {
        {"  PIKACHU   ex ", "Pikachu ex"},
        {"flabébé", "Flabebe"},
        {"Farfetch\u2019d", "Farfetch'd"},
        {"\u201Cquoted\u201D name", "\"quoted\" Name"},
        {"charizard\tvmax", "Charizard VMAX"},
        {"mr.\nmime", "Mr. Mime"},
        {"ho-oh gx", "Ho-Oh GX"},
        {"  pikachu   vmax ", "Pikachu VMAX"},
        {"CHARIZARD EX", "Charizard ex"},
        {"Mew x", "Mew ex"},
        {"Garchomp LV.X", "Garchomp LV.X"},
        {"ho-oh legend", "Ho-Oh LEGEND"},
        {"Mewtwo-EX", "Mewtwo-Ex"},
        {"Pikachu V-UNION", "Pikachu V-UNION"},
        {"Rayquaza VSTAR", "Rayquaza VSTAR"},
        {"EX", "Ex"},
        {"Flabébé", "Flabebe"},
        {"(\u03B4) deoxys", "(\u03B4) Deoxys"},
        {"   ", ""},
        {"", ""},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(ScanMetadataNormalizer::normalizeTitle(testCase.title), testCase.expected) << testCase.title;
    }
}

TEST(ScanMetadataNormalizerTest, TitleCaseKeepsEmptyWordsAndCapitalizesHyphenatedParts)
{
    // Title casing alone does not collapse spaces: both blanks must survive here, although
    // normalizeTitle would leave one.
    EXPECT_EQ(ScanMetadataNormalizer::titleCaseCardName("mr.  MIME"), "Mr.  Mime");
    EXPECT_EQ(ScanMetadataNormalizer::titleCaseCardName("porygon-z--x"), "Porygon-Z--X");
    // The capital of the sharp s is two letters, so capitalizing a word can make it longer.
    EXPECT_EQ(ScanMetadataNormalizer::titleCaseCardName("\u00DFtrasse"), "SStrasse");
    EXPECT_EQ(ScanMetadataNormalizer::titleCaseCardName(" "), " ");
}

TEST(ScanMetadataNormalizerTest, ReadsTheFirstCopyrightYear)
{
    struct CopyrightYearCase {
        const char* text;
        std::optional<std::int64_t> year;
    };
    // The year is the four ASCII digits after the first mark, with blanks allowed between. "20215"
    // therefore gives 2021, "199" is too short, and Arabic-Indic digits do not count. The
    // bracketed mark is accepted only with a small c.
    const CopyrightYearCase cases[] = {
        {"Illus. Arita\n\u00A92021 Pokemon", 2021},
        {"\u00A9  1999 Nintendo \u00A92005", 1999},
        {"(c)1999 Wizards", 1999},
        {"(C)1999 Wizards", std::nullopt},
        {"\u00A920215", 2021},
        {"\u00A9199", std::nullopt},
        {"\u00A9 \u0661\u0669\u0669\u0669", std::nullopt},
        {"no mark 2021", std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(ScanMetadataNormalizer::parseCopyrightYear(testCase.text), testCase.year) << testCase.text;
    }
}

TEST(ScanMetadataNormalizerTest, ParsesTheFirstLineThatNamesAStage)
{
    // The samples mix CRLF, an empty line and the Unicode line and paragraph separators. "Stage 1"
    // wins because its line comes before "Basic", and the result has fixed capitals whatever the
    // case or padding of the input.
    EXPECT_EQ(ScanMetadataNormalizer::parseStage("Raichu\r\n\nSTAGE 1\u2028Basic"), "Stage 1");
    EXPECT_EQ(ScanMetadataNormalizer::parseStage("Pikachu\u2029  basic  "), "Basic");
    EXPECT_EQ(ScanMetadataNormalizer::parseStage("Pikachu\nHP 60"), std::nullopt);
}

TEST(ScanMetadataNormalizerTest, DisplaysAttacksWithTheirDamage)
{
    ExtractedCardMetadata metadata{.attackNames = {"Gnaw", "Thunder"}, .rawText = ""};
    EXPECT_EQ(ScanMetadataNormalizer::displayAttacks(metadata), metadata.attackNames);
    // Once structured attacks exist they replace the plain names, as the changed order shows.
    // Empty damage and absent damage both give the name alone, without a dash.
    metadata.attacks = {{.name = "Thunder", .damage = "120"}, {.name = "Gnaw", .damage = ""}, {.name = "Growl"}};
    EXPECT_EQ(ScanMetadataNormalizer::displayAttacks(metadata),
              (std::vector<std::string>{"Thunder \u2014 120", "Gnaw", "Growl"}));
}

TEST(ScanMetadataNormalizerTest, NormalizesOnlyTheNameAndTheCollectorComponents)
{
    // In the number fields a letter O is read as 0, a small l as 1, and inner spaces are dropped:
    // "O2 5" becomes "025" and "l98" becomes "198".
    const ExtractedCardMetadata read{.probableName = "pikachu  ex",
                                     .collectorNumber = "O2 5",
                                     .setTotal = "l98",
                                     .stage = "basic",
                                     .rawText = "pikachu  ex"};
    // Starting from a copy of the input and comparing whole records also proves that the
    // lower-case stage and the raw text were left alone.
    auto expected = read;
    expected.probableName = "Pikachu ex";
    expected.collectorNumber = "025";
    expected.setTotal = "198";
    EXPECT_EQ(ScanMetadataNormalizer::normalize(read), expected);
    // Absent fields must stay absent and not turn into empty strings.
    const ExtractedCardMetadata empty{.rawText = ""};
    EXPECT_EQ(ScanMetadataNormalizer::normalize(empty), empty);
}

} // namespace
} // namespace tessavane
