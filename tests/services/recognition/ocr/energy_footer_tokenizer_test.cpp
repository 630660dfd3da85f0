/*
 * Follows recognised text lines through the steps that turn them into footer tokens, and pins what
 * each step gives. A line is cut into pieces that share its box, lines outside the footer and
 * prose are dropped, and letters or totals that were read apart are then joined again by where
 * their boxes lie. Places and sizes are fractions of the card, so most expected values can be
 * worked out by hand from the left edge, top, width and height passed in. The tests share no
 * state: each builds its own observations and uses the standard Pokémon layout, or a changed copy
 * of it.
 */
#include "services/recognition/ocr/energy_footer_tokenizer.h"
#include "support/ocr_observation_at.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace TokenizerUnderTest = EnergyFooterParser;

// An observation whose box starts at (left, top) measured from the card's top-left corner.
OCRObservation footerTokenizerLine(std::string text, double left, double top, double width, double height = 0.03,
                                   double confidence = 0.9)
{
    return observationFromTopLeft(std::move(text), left, top, width, height, confidence);
}

// Keeps the tokens' order and count, so one comparison with a list of words catches a missing,
// extra or misplaced token.
std::vector<std::string> footerTokenizerRaws(const std::vector<TokenizerUnderTest::FooterToken>& tokens)
{
    std::vector<std::string> raws;
    for (const auto& token : tokens) {
        raws.push_back(token.raw);
    }
    return raws;
}

// The observations are often a temporary that is gone once the call's statement ends, yet tests
// read a token's observation afterwards. A token must therefore never refer into the list passed
// here.
std::vector<TokenizerUnderTest::FooterToken> footerTokensOf(const std::vector<OCRObservation>& observations,
                                                            bool includeLanguage = true)
{
    return TokenizerUnderTest::footerTokens(observations, CardOCRRegionLayout::standardPokemon(), includeLanguage);
}

TEST(EnergyFooterTokenizerTest, KeepsOnlyLinesOfTheFooterArea)
{
    EXPECT_TRUE(footerTokensOf({}).empty());
    EXPECT_TRUE(footerTokensOf({footerTokenizerLine("SVI 047/198", 0.3, 0.3, 0.2)}).empty());
    EXPECT_TRUE(footerTokensOf({footerTokenizerLine("SVI 047/198", 0.05, 0.9, 0.2, 0.07)}).empty());
    EXPECT_EQ(footerTokenizerRaws(footerTokensOf({footerTokenizerLine("PAF", 0.05, 0.72, 0.1)})),
              std::vector<std::string>{"PAF"});
}

TEST(EnergyFooterTokenizerTest, SharesTheLineWidthByPieceLength)
{
    const auto line = footerTokenizerLine("SVI EN 047/198", 0.05, 0.9, 0.24);
    const auto tokens = footerTokensOf({line});
    ASSERT_EQ(footerTokenizerRaws(tokens), (std::vector<std::string>{"SVI", "EN", "047/198"}));
    // Blanks take no share of the width. The pieces have 3, 2 and 7 characters, 12 together, so
    // each character gets 0.24 / 12 = 0.02 of the card, and each piece starts where the one before
    // it ends.
    const double widths[] = {0.06, 0.04, 0.14};
    double left = 0.05;
    for (std::size_t index = 0; index < tokens.size(); ++index) {
        EXPECT_NEAR(tokens[index].topDownBounds.x, left, 1e-12);
        EXPECT_NEAR(tokens[index].topDownBounds.width, widths[index], 1e-12);
        EXPECT_NEAR(tokens[index].topDownCenter.y, 0.915, 1e-12);
        EXPECT_EQ(tokens[index].region, CardOCRRegionKind::collector);
        // A token cut from a line still carries the whole line's observation, not one narrowed to
        // its own piece.
        EXPECT_EQ(*tokens[index].observation, line);
        left += widths[index];
    }
    EXPECT_EQ(footerTokenizerRaws(footerTokensOf({line}, false)), (std::vector<std::string>{"SVI", "047/198"}));
}

TEST(EnergyFooterTokenizerTest, SplitsPiecesAtBlanksDotsSlashesAndGluedCodes)
{
    // A single slash parts two numbers, while "1/2/3" with two slashes stays whole. Glued letters
    // and digits part in "ABC123" but not in "A1234", and brackets, commas and dots around a word
    // are lost, so a text of dots alone gives no piece.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"047/198", {"047", "198"}},
        {"SVIEN047", {"SVI", "EN", "047"}},
        {"SVP045", {"SVP", "045"}},
        {"PAF·EN", {"PAF", "EN"}},
        {"(SVI), 047", {"SVI", "047"}},
        {"1/2/3", {"1/2/3"}},
        {"ABC123", {"ABC", "123"}},
        {"A1234", {"A1234"}},
        {" ... ", {}},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(TokenizerUnderTest::splitPieces(text), expected) << text;
    }
    // The pieces come back in capitals even when the line was read in small letters. "ENGLISH"
    // begins with a language mark but holds no number, so it gives no split at all rather than
    // "EN" and a rest.
    EXPECT_EQ(TokenizerUnderTest::splitGluedFooter("svien047"), (std::vector<std::string>{"SVI", "EN", "047"}));
    EXPECT_FALSE(TokenizerUnderTest::splitGluedFooter("ENGLISH"));
}

TEST(EnergyFooterTokenizerTest, ProseKeepsOnlyItsNumbersWithTotals)
{
    // The same words are read twice, first alone and then with a number and total after them: the
    // words go both times and only "047/198" stays. The two words of "Basic Energy" are kept, so
    // not every line of plain words counts as prose.
    EXPECT_TRUE(footerTokensOf({footerTokenizerLine("Illus. Ryota Murayama", 0.05, 0.9, 0.3)}).empty());
    EXPECT_EQ(
        footerTokenizerRaws(footerTokensOf({footerTokenizerLine("Illus. Ryota Murayama 047/198", 0.05, 0.9, 0.4)})),
        std::vector<std::string>{"047/198"});
    EXPECT_EQ(footerTokenizerRaws(footerTokensOf({footerTokenizerLine("Basic Energy", 0.05, 0.9, 0.1)})),
              (std::vector<std::string>{"Basic", "Energy"}));
    // The last words of a trainer's rules text, low on the card: no set code "ONLY" and number 1.
    EXPECT_TRUE(footerTokensOf({footerTokenizerLine("only 1", 0.05, 0.9, 0.05)}).empty());
}

TEST(EnergyFooterTokenizerTest, DropsCopyrightTextAndLanguageMarksOfLongLines)
{
    const auto tokens =
        footerTokensOf({footerTokenizerLine("©2023", 0.05, 0.9, 0.05), footerTokenizerLine("GAMEFREAK", 0.2, 0.9, 0.05),
                        footerTokenizerLine("INC", 0.3, 0.9, 0.05), footerTokenizerLine("Nice EN", 0.05, 0.95, 0.1),
                        footerTokenizerLine("EN", 0.6, 0.9, 0.03)});
    EXPECT_EQ(footerTokenizerRaws(tokens), (std::vector<std::string>{"Nice", "EN"}));
    // Two of the lines hold an "EN", and the raw text alone can't tell which one was kept. A token
    // of "Nice EN" would carry that whole line here, so this shows that the mark standing alone
    // survived.
    EXPECT_EQ(tokens[1].observation->text, "EN");
}

// Goes through expand directly, which cuts a line without testing whether it lies in the footer.
// The text must give at least one piece, as the first is taken unchecked.
TokenizerUnderTest::FooterToken footerTokenizerLetter(std::string letter, double left, double confidence = 0.9,
                                                      double top = 0.9)
{
    return TokenizerUnderTest::expand(footerTokenizerLine(std::move(letter), left, top, 0.02, 0.02, confidence),
                                      CardOCRRegionLayout::standardPokemon())[0];
}

TEST(EnergyFooterTokenizerTest, JoinsSetCodesReadAsSingleLetters)
{
    // The letters are passed out of order and joined by their left edges: 0.10, 0.13, 0.16. The
    // joined box runs from 0.10 to the end of the "I" at 0.16 + 0.02 = 0.18, so it is 0.08 wide
    // with its centre at 0.14.
    const auto joined = TokenizerUnderTest::coalesceSplitSetCodes(
        {footerTokenizerLetter("I", 0.16), footerTokenizerLetter("S", 0.10), footerTokenizerLetter("V", 0.13)});
    ASSERT_EQ(joined.size(), 1U);
    EXPECT_EQ(joined[0].raw, "SVI");
    EXPECT_EQ(joined[0].normalized, "SVI");
    EXPECT_NEAR(joined[0].topDownBounds.x, 0.10, 1e-12);
    EXPECT_NEAR(joined[0].topDownBounds.width, 0.08, 1e-12);
    EXPECT_NEAR(joined[0].topDownCenter.x, 0.14, 1e-12);

    // One letter read with confidence 0.7 instead of 0.9 stops the whole join: neither its
    // neighbours nor a part of the code are put together.
    const auto unsure = TokenizerUnderTest::coalesceSplitSetCodes(
        {footerTokenizerLetter("S", 0.10), footerTokenizerLetter("V", 0.13, 0.7), footerTokenizerLetter("I", 0.16)});
    EXPECT_EQ(footerTokenizerRaws(unsure), (std::vector<std::string>{"S", "V", "I"}));
}

TEST(EnergyFooterTokenizerTest, ANumberBetweenTwoLettersKeepsThemApartEvenOnAnotherLine)
{
    const auto a = footerTokenizerLetter("A", 0.10);
    const auto b = footerTokenizerLetter("B", 0.15);
    EXPECT_EQ(footerTokenizerRaws(TokenizerUnderTest::coalesceSplitSetCodes({a, b})), std::vector<std::string>{"AB"});
    // The box spans 0.125 to 0.145, inside the gap from 0.12 to 0.15 between the letters, but lies
    // 0.05 lower. It is also passed last, so its place across the card is what keeps the letters
    // apart, not its place in the list.
    const auto number = footerTokenizerLetter("12", 0.125, 0.9, 0.95);
    EXPECT_EQ(footerTokenizerRaws(TokenizerUnderTest::coalesceSplitSetCodes({a, b, number})),
              (std::vector<std::string>{"A", "B", "12"}));
}

TEST(EnergyFooterTokenizerTest, RejoinsANumberAndATotalReadApart)
{
    const auto layout = CardOCRRegionLayout::standardPokemon();
    // Alone on its line, "047/198" is cut at the slash into two tokens, unlike in a line with a
    // set code, where it stays one piece. Rejoining is what gives such a number its total back.
    const auto tokens = footerTokensOf({footerTokenizerLine("047/198", 0.05, 0.9, 0.14)});
    std::vector<TokenizerUnderTest::NumberToken> numbers;
    for (const auto& token : tokens) {
        numbers.push_back(*TokenizerUnderTest::numberToken(token));
    }
    const auto rejoined = TokenizerUnderTest::rejoinSplitTotals(numbers);
    ASSERT_EQ(rejoined.size(), 1U);
    EXPECT_EQ(rejoined[0].number, "047");
    EXPECT_EQ(rejoined[0].total, "198");

    const auto numberAt = [&](std::string text, double left) {
        return *TokenizerUnderTest::numberToken(
            TokenizerUnderTest::expand(footerTokenizerLine(std::move(text), left, 0.9, 0.25), layout)[0]);
    };
    // The boxes are 0.25 wide, so "047" ends at 0.75. A total starting at 0.83 leaves a gap of
    // 0.08 and is joined, even when passed first; at 0.84 the gap is 0.09 and both stay lone
    // numbers.
    EXPECT_EQ(TokenizerUnderTest::rejoinSplitTotals({numberAt("198", 0.83), numberAt("047", 0.5)}).size(), 1U);
    EXPECT_EQ(TokenizerUnderTest::rejoinSplitTotals({numberAt("047", 0.5), numberAt("198", 0.84)}).size(), 2U);
    // A set code reads as a number too ("SVI" as "SV1"); it never takes the number printed after it as its total.
    const auto narrowNumberAt = [&](std::string text, double left) {
        return *TokenizerUnderTest::numberToken(
            TokenizerUnderTest::expand(footerTokenizerLine(std::move(text), left, 0.9, 0.06), layout)[0]);
    };
    // "SVI" ends at 0.13 and "045" starts at 0.16, a gap of 0.03 that is close enough to pair by
    // distance. Were they paired, "045" would be used up as a total and "198" left without its
    // number.
    const auto rejoinedAfterCode = TokenizerUnderTest::rejoinSplitTotals(
        {narrowNumberAt("SVI", 0.07), narrowNumberAt("045", 0.16), narrowNumberAt("198", 0.22)});
    ASSERT_EQ(rejoinedAfterCode.size(), 2U);
    EXPECT_FALSE(rejoinedAfterCode[0].total);
    EXPECT_EQ(rejoinedAfterCode[1].number, "045");
    EXPECT_EQ(rejoinedAfterCode[1].total, "198");
}

TEST(EnergyFooterTokenizerTest, ReadsNumbersAndScoresPlaces)
{
    const auto layout = CardOCRRegionLayout::standardPokemon();
    // The piece counts from zero within the line, so 1 picks the word after "SV". It must exist,
    // as the index is not checked.
    const auto token = [&](std::string text, double top, std::size_t piece = 0) {
        return TokenizerUnderTest::expand(footerTokenizerLine(std::move(text), 0.05, top, 0.1, 0.02), layout)[piece];
    };
    const auto withTotal = TokenizerUnderTest::numberToken(token("SV TG05/TG30", 0.9, 1));
    ASSERT_TRUE(withTotal);
    EXPECT_EQ(withTotal->number, "TG05");
    EXPECT_EQ(withTotal->total, "TG30");
    const auto standalone = TokenizerUnderTest::numberToken(token("SV TG12", 0.9, 1));
    ASSERT_TRUE(standalone);
    EXPECT_EQ(standalone->number, "TG12");
    EXPECT_FALSE(standalone->total);
    // Alone on its line the gallery number stays whole; a set code's letters glued to a number are split off.
    EXPECT_EQ(TokenizerUnderTest::splitPieces("TG12"), (std::vector<std::string>{"TG12"}));
    EXPECT_EQ(TokenizerUnderTest::splitPieces("PAL12"), (std::vector<std::string>{"PAL", "12"}));
    EXPECT_FALSE(TokenizerUnderTest::numberToken(token("2023", 0.9)));
    EXPECT_DOUBLE_EQ(token("A", 0.9).spatialScore(layout), 1.0);
    // The parser's own tests build on these scores: a set code alone gets 0.55 + 0.30 × 0.78 =
    // 0.784, capped at 0.78, and one at the right edge 0.55 + 0.30 × 0.7 = 0.76. A change here
    // moves those confidences too.
    EXPECT_DOUBLE_EQ(token("A", 0.76).spatialScore(layout), 0.78);
    EXPECT_DOUBLE_EQ(
        TokenizerUnderTest::expand(footerTokenizerLine("A", 0.98, 0.76, 0.01, 0.02), layout)[0].spatialScore(layout),
        0.7);
    EXPECT_DOUBLE_EQ(token("A", 0.5).spatialScore(layout), 0);
    EXPECT_DOUBLE_EQ(TokenizerUnderTest::footerLine(layout), 0.7);
    auto lowCollector = layout;
    // Changes a copy, so the layout used above keeps its line at 0.7. The line moves with the
    // collector region, but only to 0.76 when that region's top is set to 0.9.
    lowCollector.collector.y = 0.9;
    EXPECT_NEAR(TokenizerUnderTest::footerLine(lowCollector), 0.76, 1e-12);
}

// Short words filling a line of about `kilobytes`, as a recogniser may hand over one line of a hostile picture.
std::string footerTokenizerWordsOf(std::size_t kilobytes, const std::string& first = "")
{
    std::string line = first;
    // Each turn adds three bytes and stops before the limit would be passed: for 100 kB and no
    // first word, 34,133 words in 102,399 bytes. A first word already over the limit comes back
    // unchanged.
    while (line.size() + 3 <= kilobytes * 1024) {
        line += " HP";
    }
    return line;
}

TEST(EnergyFooterTokenizerTest, ALineIsReadToItsFirstWordsAndAParseToItsFirstTokens)
{
    const auto layout = CardOCRRegionLayout::standardPokemon();
    // 100 kB of words: each would be a token carrying the whole line.
    const auto expanded =
        TokenizerUnderTest::expand(footerTokenizerLine(footerTokenizerWordsOf(100), 0.05, 0.9, 0.3), layout);
    ASSERT_EQ(expanded.size(), TokenizerUnderTest::footerMaxWordsPerLine);
    EXPECT_EQ(expanded.front().observation, expanded.back().observation);
    // Its 32 words of three characters, not its 100 kB.
    EXPECT_LT(expanded.front().observation->text.size(), 100U);
    // One word of 100 kB is read to its first scalars.
    const auto word =
        TokenizerUnderTest::expand(footerTokenizerLine(std::string(100 * 1024, 'A'), 0.05, 0.9, 0.3), layout);
    ASSERT_EQ(word.size(), 1U);
    // The limit counts scalars while size() counts bytes; they agree here because "A" takes one
    // byte.
    EXPECT_EQ(word[0].raw.size(), TokenizerUnderTest::footerMaxScalarsPerLine);
    // A number at the start of such a line is still read; one past the words read is not.
    EXPECT_EQ(footerTokenizerRaws(
                  footerTokensOf({footerTokenizerLine(footerTokenizerWordsOf(100, "047/198"), 0.05, 0.9, 0.3)})),
              std::vector<std::string>{"047/198"});
    EXPECT_TRUE(
        footerTokensOf({footerTokenizerLine(footerTokenizerWordsOf(100) + " 047/198", 0.05, 0.9, 0.3)}).empty());
    // Many lines: only the first tokens are read.
    const std::vector<OCRObservation> lines(2000, footerTokenizerLine("SV I", 0.05, 0.9, 0.1));
    // Asks for the exact limit, so stopping short of it fails as well as running past it.
    EXPECT_EQ(footerTokensOf(lines).size(), TokenizerUnderTest::footerMaxTokens);
}

} // namespace
} // namespace tessavane
