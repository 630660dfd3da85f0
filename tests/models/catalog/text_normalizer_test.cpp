/*
 * Checks the folding of card names into plain comparison keys and the scores built on them. Edit
 * distance counts characters as a reader sees them, similarity relates that distance to the longer
 * key, and title similarity also limits the score when the mechanics named after the card differ.
 * Expected fractions are left as arithmetic so that their origin stays visible.
 */
#include "models/catalog/text_normalizer.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(TextNormalizerTest, FoldsNamesToComparisonKeys)
{
    const struct {
        const char* text;
        const char* key;
    } textNormalizerKeyCases[] = {
        {"Farfetch’d", "farfetchd"},
        {"Flabébé", "flabebe"},
        {"Mr. Mime", "mr mime"},
        {"Porygon-Z", "porygon z"},
        {"  N’s Zekrom \n", "ns zekrom"},
        {"“Lucky” `Egg`", "lucky egg"},
        {"PIKACHU!", "pikachu"},
        {"\t Boss's `Orders` \n", "bosss orders"},
        {"Straße", "stra e"}, // no decomposition: a word break
        {"\u30D4\u30AB\u30C1\u30E5\u30A6", ""},
        {"!!!", ""},
        {"", ""},
    };
    for (const auto& testCase : textNormalizerKeyCases) {
        // Apostrophes disappear without splitting a word, so "Boss's" becomes "bosss", while a
        // hyphen breaks it in two. Text with no usable letters, such as the Katakana row, folds to
        // an empty key.
        EXPECT_EQ(TextNormalizer::folded(testCase.text), testCase.key) << testCase.text;
    }
}

TEST(TextNormalizerTest, CountsEditsOverUserPerceivedCharacters)
{
    const struct {
        const char* lhs;
        const char* rhs;
        std::size_t distance;
    } textNormalizerDistanceCases[] = {
        {"", "abc", 3},
        {"abc", "", 3},
        {"book", "back", 2},
        {"kitten", "sitting", 3},
        {"Pok\u00e9mon", "Poke\u0301mon", 0}, // canonically equal
        {"Pok\u00e9mon", "Pokemon", 1},
        {"a\r\nb", "ab", 1},
        {"\U0001F1EB\U0001F1F7x", "x", 1}, // a flag is one character
    };
    for (const auto& testCase : textNormalizerDistanceCases) {
        // Distance works on the text as given, not on folded keys, which is why a missing accent
        // costs 1. The two spellings of é cost nothing, and a carriage return with its line feed
        // is a single character.
        EXPECT_EQ(TextNormalizer::levenshtein(testCase.lhs, testCase.rhs), testCase.distance)
            << testCase.lhs << " / " << testCase.rhs;
    }
}

TEST(TextNormalizerTest, SimilarityComparesKeys)
{
    EXPECT_DOUBLE_EQ(TextNormalizer::similarity("Pikachu", "PIKACHU!"), 1.0);
    // The keys "pikachu" and "pikachu v" are 7 and 9 characters long and 2 edits apart; dividing
    // by the longer one gives about 0.78.
    EXPECT_DOUBLE_EQ(TextNormalizer::similarity("Pikachu", "Pikachu V"), 1.0 - 2.0 / 9.0);
    EXPECT_DOUBLE_EQ(TextNormalizer::similarity("", ""), 0.0);
    // Two empty keys score 0 although they are equal, so names that fold to nothing do not count
    // as a perfect match.
    EXPECT_DOUBLE_EQ(TextNormalizer::similarity("!!!", "!!!"), 0.0);
    EXPECT_DOUBLE_EQ(TextNormalizer::similarity("\u30D4\u30AB\u30C1\u30E5\u30A6", "Pikachu"), 0.0);
    EXPECT_DOUBLE_EQ(TextNormalizer::similarity("abc", "xyz"), 0.0);
    EXPECT_DOUBLE_EQ(TextNormalizer::similarity("Flabébé", "flabebe"), 1.0);
}

TEST(TextNormalizerTest, TitleSimilarityCapsDifferentMechanics)
{
    const struct {
        const char* lhs;
        const char* rhs;
        double expected;
    } textNormalizerTitleCases[] = {
        {"Pikachu V", "Pikachu", 0.58},
        {"Pikachu", "Pikachu VMAX", 0.58},
        {"Charizard ex", "Charizard V", 0.48},
        {"Charizard ex", "Charizard ex", 1.0},
        {"charizard EX", "Charizard ex", 1.0},
        {"Pikachu", "Pikachu", 1.0},
        {"Raichu", "Pikachu", 1.0 - 4.0 / 7.0},
        {"Raichu V", "Pikachu VMAX", std::min((1.0 - 4.0 / 7.0) * 0.55, 0.48)},
        {"Raichu V", "Pikachu", std::min(1.0 - 4.0 / 7.0, 0.58)},
        {"", "", 0.0},
    };
    for (const auto& testCase : textNormalizerTitleCases) {
        // A mechanic on one side caps the score at 0.58. Two different ones scale it by 0.55 and
        // cap it at 0.48: "Charizard ex" against "Charizard V" goes from 1.0 to 0.55 and ends at
        // 0.48, while "Raichu V" against "Pikachu VMAX" stays at about 0.24.
        EXPECT_DOUBLE_EQ(TextNormalizer::titleSimilarity(testCase.lhs, testCase.rhs), testCase.expected)
            << testCase.lhs << " / " << testCase.rhs;
        // Titles already turned into keys must score the same as the raw names, so a caller can
        // prepare keys once and reuse them.
        EXPECT_DOUBLE_EQ(TextNormalizer::titleSimilarity(TextNormalizer::titleKey(testCase.lhs),
                                                         TextNormalizer::titleKey(testCase.rhs)),
                         testCase.expected)
            << testCase.lhs << " / " << testCase.rhs;
    }
}

} // namespace
} // namespace tessavane
