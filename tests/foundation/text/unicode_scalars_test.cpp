/*
 * Checks the helpers that work on single Unicode code points: their classes, the conversion to and
 * from UTF-8, and the splitting into words.
 */
#include "foundation/text/unicode_scalars.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

struct UnicodeScalarClassCase {
    char32_t scalar;
    bool letter;
    bool lowercase;
    bool whiteSpace;
    bool punctuation;
};

TEST(UnicodeScalarsTest, ClassifiesLettersCaseWhiteSpaceAndPunctuationOfAnyScript)
{
    // Classes can be absent as well as shared. The katakana letter has no case, so it is a letter
    // but not lowercase, and the digit, the © sign and the lone combining accent belong to none of
    // the four.
    const UnicodeScalarClassCase cases[] = {
        {U'a', true, true, false, false},       {U'Z', true, false, false, false},
        {U'é', true, true, false, false},       {U'ア', true, false, false, false},
        {U'7', false, false, false, false},     {U' ', false, false, true, false},
        {U'\u00a0', false, false, true, false}, {U'\u2028', false, false, true, false},
        {U'/', false, false, false, true},      {U'\u00b7', false, false, false, true},
        {U'©', false, false, false, false},     {U'\u0301', false, false, false, false},
    };
    for (const auto& testCase : cases) {
        const auto code = static_cast<unsigned>(testCase.scalar);
        EXPECT_EQ(UnicodeScalars::isLetter(testCase.scalar), testCase.letter) << code;
        EXPECT_EQ(UnicodeScalars::isLowercase(testCase.scalar), testCase.lowercase) << code;
        EXPECT_EQ(UnicodeScalars::isWhiteSpace(testCase.scalar), testCase.whiteSpace) << code;
        EXPECT_EQ(UnicodeScalars::isPunctuation(testCase.scalar), testCase.punctuation) << code;
    }
}

TEST(UnicodeScalarsTest, EncodesWhatItDecodesAndSkipsInvalidScalars)
{
    const std::string text = "SV·é🂡";
    // Decoding yields an optional, and the dereference relies on the text being valid UTF-8. The
    // playing card lies above U+FFFF and so takes four bytes.
    EXPECT_EQ(UnicodeScalars::encode(*UnicodeScalars::decode(text)), text);
    // 0xD800 is a surrogate and 0x110000 lies past the last code point U+10FFFF. Both are left out
    // without a replacement character, so "AB" remains.
    EXPECT_EQ(UnicodeScalars::encode(std::u32string{U'A', char32_t{0xD800}, char32_t{0x110000}, U'B'}), "AB");
}

TEST(UnicodeScalarsTest, WordsAreTheRunsBetweenWhiteSpaceOfAnyKind)
{
    // A run of mixed blanks, such as the line feed, U+2028 and space before "ex", parts two words
    // once and yields no empty word.
    EXPECT_EQ(UnicodeScalars::words(U"  Mr.\u00a0Mime\n\u2028 ex "),
              (std::vector<std::u32string>{U"Mr.", U"Mime", U"ex"}));
    EXPECT_TRUE(UnicodeScalars::words(U" \t\u3000").empty());
}

} // namespace
} // namespace tessavane
