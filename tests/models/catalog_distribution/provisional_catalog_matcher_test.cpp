/*
 * Checks how provisional cards are tied to official ones, from the text normalisation underneath
 * up to the match result and the identity fingerprint. Collector numbers and names are folded
 * first, and the matcher compares those folded forms unless a stable provider identifier settles
 * the question. A match is exact, ambiguous or none, and only an exact one carries an official
 * card. Two builders make the identities, and the match cases run with the candidates in both
 * orders.
 */
#include "models/catalog_distribution/catalog_identity_normalizer.h"
#include "models/catalog_distribution/provisional_catalog_matcher.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// The same input goes through both functions because they treat white space differently:
// collectorNumber removes it entirely, while fold trims the ends and reduces inner runs to one
// space.
TEST(CatalogIdentityNormalizerTest, NormalisesCollectorNumbersAndFoldsTexts)
{
    struct Case {
        std::string input;
        std::string number;
        std::string folded;
    };
    // Leading zeros go only when the whole number consists of ASCII digits: "0 07" becomes "007"
    // and then "7", but "007A" keeps its zeros, and "000" keeps one. Lowercasing reaches beyond
    // ASCII, so "É" becomes "é", while accents and punctuation stay. Arabic-Indic digits pass
    // through unchanged.
    const std::vector<Case> cases = {
        {"000", "0", "000"},
        {" 007 ", "7", "007"},
        {"0 07", "7", "0 07"},
        {"007A", "007a", "007a"},
        {"SV 001\n", "sv001", "sv 001"},
        {"TG 07", "tg07", "tg 07"},
        {"  \t ", "", ""},
        {"", "", ""},
        {"\u0661\u0662", "\u0661\u0662", "\u0661\u0662"},
        {"  Pikachu \t\n EX ", "pikachuex", "pikachu ex"},
        {"ÉCLAIR d'Or", "éclaird'or", "éclair d'or"},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(CatalogIdentityNormalizer::collectorNumber(item.input), item.number) << item.input;
        EXPECT_EQ(CatalogIdentityNormalizer::fold(item.input), item.folded) << item.input;
    }
}

// The parameter order differs from the field order below, because designated initialisers must
// follow the struct's declaration. Neighbouring string parameters are easy to swap without a
// compile error, so check positions when adding a card.
OfficialCardIdentity official(std::string cardID, std::string title, std::string setName,
                              std::optional<std::string> seriesName, std::string number,
                              std::optional<std::string> category, std::string providerCardID)
{
    return OfficialCardIdentity{
        .cardID = std::move(cardID),
        .category = std::move(category),
        .title = std::move(title),
        .setName = std::move(setName),
        .seriesName = std::move(seriesName),
        .collectorNumber = std::move(number),
        .providerCardID = std::move(providerCardID),
        .imageURL = std::nullopt,
    };
}

// The optional parts come last and default to absent, so a case names just what it tests. A stable
// identifier needs explicit nullopt values for series and category before it.
ProvisionalCardIdentity provisional(std::string title, std::string setName, std::string number,
                                    std::optional<std::string> seriesName = std::nullopt,
                                    std::optional<std::string> category = std::nullopt,
                                    std::optional<std::string> stableID = std::nullopt)
{
    return ProvisionalCardIdentity{
        .category = std::move(category),
        .title = std::move(title),
        .setName = std::move(setName),
        .seriesName = std::move(seriesName),
        .collectorNumber = std::move(number),
        .stableProviderCardID = std::move(stableID),
    };
}

TEST(ProvisionalCatalogMatcherTest, MatchesByStableIdentifierOrByNamesAndNumber)
{
    // The two Pikachu cards share title, series, number and category, and differ in set and
    // provider identifier. Either of those must therefore be enough to tell them apart.
    const auto pikachu =
        official("c1", "Pikachu ex", "Surging Sparks", "Scarlet & Violet", "057", "Pokémon", "sv08-057");
    const auto pikachuOtherSet =
        official("c2", "Pikachu ex", "Prismatic Evolutions", "Scarlet & Violet", "057", "Pokémon", "sv8pt5-057");
    // Has neither series nor category, which lets the cases below show that a missing official
    // series and a missing official category are treated differently.
    const auto noSeries = official("c3", "Potion", "Base", std::nullopt, "94", std::nullopt, "base1-94");
    const auto trainerPotion = official("c4", "Potion", "Base", "Base", "94", "Trainer", "base1-94b");
    const auto blankCategory = official("c5", "Energy", "Base", "Base", "98", " ", "base1-98");
    // Repeats the provider identifier of c1 under unrelated names, to produce two hits on one
    // stable identifier.
    const auto duplicateProviderID = official("c6", "Other", "Other", "Other", "1", std::nullopt, "sv08-057");

    struct Case {
        std::string name;
        ProvisionalCardIdentity provisional;
        std::vector<OfficialCardIdentity> candidates;
        ProvisionalMatchResult::Kind expected;
        // Identifier of the official card an exact match must return. It is left empty and not
        // compared for the other kinds.
        std::string cardID;
    };
    using Kind = ProvisionalMatchResult::Kind;
    // A non-blank stable identifier is trimmed and then decides alone: " sv8pt5-057 " finds c2
    // despite wrong names, and "SV08-057" finds nothing although the names fit. Without one,
    // title, set and number must all be non-empty and agree. A provisional series rejects an
    // official card that has none, whereas a provisional category lets such a card through, so
    // "TRAINER" still leaves two potions and an ambiguous result.
    const std::vector<Case> cases = {
        {"names, case and white space differ",
         provisional("  PIKACHU   ex", "surging  sparks", "57"),
         {pikachu, pikachuOtherSet},
         Kind::exact,
         "c1"},
        {"accent differs", provisional("Pikáchu ex", "Surging Sparks", "57"), {pikachu}, Kind::none, ""},
        {"punctuation differs", provisional("Pikachu-ex", "Surging Sparks", "57"), {pikachu}, Kind::none, ""},
        {"stable id decides",
         provisional("Anything", "Else", "1", std::nullopt, std::nullopt, " sv8pt5-057 "),
         {pikachu, pikachuOtherSet},
         Kind::exact,
         "c2"},
        {"stable id is case-sensitive",
         provisional("Pikachu ex", "Surging Sparks", "057", std::nullopt, std::nullopt, "SV08-057"),
         {pikachu},
         Kind::none,
         ""},
        {"blank stable id falls back to names",
         provisional("Pikachu ex", "Surging Sparks", "057", std::nullopt, std::nullopt, "   "),
         {pikachu},
         Kind::exact,
         "c1"},
        {"two candidates share the stable id",
         provisional("Pikachu ex", "Surging Sparks", "057", std::nullopt, std::nullopt, "sv08-057"),
         {pikachu, duplicateProviderID},
         Kind::ambiguous,
         ""},
        {"empty title", provisional(" ", "Surging Sparks", "057"), {pikachu}, Kind::none, ""},
        {"empty set", provisional("Pikachu ex", "", "057"), {pikachu}, Kind::none, ""},
        {"empty number", provisional("Pikachu ex", "Surging Sparks", "  "), {pikachu}, Kind::none, ""},
        {"no candidates", provisional("Pikachu ex", "Surging Sparks", "057"), {}, Kind::none, ""},
        {"provisional series rules out an official card without one",
         provisional("Potion", "Base", "94", "Base"),
         {noSeries},
         Kind::none,
         ""},
        {"no provisional series matches any series",
         provisional("Potion", "Base", "94"),
         {noSeries},
         Kind::exact,
         "c3"},
        {"blank provisional series counts as absent",
         provisional("Potion", "Base", "94", "  "),
         {noSeries},
         Kind::exact,
         "c3"},
        {"two qualify", provisional("Potion", "Base", "094"), {noSeries, trainerPotion}, Kind::ambiguous, ""},
        {"category narrows, a candidate without one passes",
         provisional("Potion", "Base", "94", std::nullopt, "TRAINER"),
         {trainerPotion, noSeries},
         Kind::ambiguous,
         ""},
        {"category mismatch rejects",
         provisional("Potion", "Base", "94", std::nullopt, "Pokémon"),
         {trainerPotion},
         Kind::none,
         ""},
        {"blank official category passes",
         provisional("Energy", "Base", "98", std::nullopt, "Energy"),
         {blankCategory},
         Kind::exact,
         "c5"},
        {"series folded",
         provisional("Pikachu ex", "Surging Sparks", "57", "scarlet &  VIOLET"),
         {pikachu},
         Kind::exact,
         "c1"},
    };
    for (const auto& item : cases) {
        // The row is const, so a copy is needed for the reversal at the end of each pass.
        auto candidates = item.candidates;
        // The second pass sees the candidates reversed. This would expose a matcher that returns
        // the first acceptable card instead of noticing that several qualify.
        for (int order = 0; order < 2; ++order) {
            const auto result = ProvisionalCatalogMatcher::match(item.provisional, candidates);
            ASSERT_EQ(result.kind(), item.expected) << item.name;
            if (item.expected == Kind::exact) {
                // Must be a fatal check, because the next line dereferences the optional card.
                ASSERT_TRUE(result.official()) << item.name;
                EXPECT_EQ(result.official()->cardID, item.cardID) << item.name;
            } else {
                EXPECT_FALSE(result.official()) << item.name;
            }
            std::reverse(candidates.begin(), candidates.end());
        }
    }
}

// The fingerprint joins title, set, series, number, category and provider identifier in that
// order, separated by the 0x1F character. Text fields are folded and the number is normalised, so
// "057" appears as "57".
TEST(ProvisionalCatalogMatcherTest, FingerprintJoinsFoldedIdentityWithoutCardIDOrImage)
{
    auto card = official("c1", " Pikachu  EX ", "Surging Sparks", "Scarlet & Violet", "057", "Pokémon", "sv08-057");
    // The literal is split before "57" because a hex escape takes in every hex digit that follows;
    // "\x1f57" would be read as one oversized character. The expected text further down is split
    // before "base" for the same reason, since b and a are hex digits.
    EXPECT_EQ(ProvisionalCatalogMatcher::fingerprint(card), "pikachu ex\x1fsurging sparks\x1fscarlet & violet\x1f"
                                                            "57\x1fpokémon\x1fsv08-057");
    auto moved = card;
    // Changing the local identifier and the picture must not alter the fingerprint, so it can
    // recognise the same card after either one has changed.
    moved.cardID = "c9";
    moved.imageURL = "https://example.org/a.png";
    EXPECT_EQ(ProvisionalCatalogMatcher::fingerprint(moved), ProvisionalCatalogMatcher::fingerprint(card));

    const auto bare = official("c2", "Potion", "Base", std::nullopt, "94", std::nullopt, "base1-94");
    const auto text = ProvisionalCatalogMatcher::fingerprint(bare);
    // Absent series and category still take up their positions as empty strings. Six fields
    // therefore give five separators, and a missing value cannot shift a later one into its place.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\x1f'), 5);
    EXPECT_EQ(text, "potion\x1f"
                    "base\x1f\x1f"
                    "94\x1f\x1f"
                    "base1-94");
}

} // namespace
} // namespace tessavane
