/*
 * Checks percent-decoding in a strict and a lenient form, and the encoding of a single query
 * value, which has to survive a round trip through the strict decoder.
 */
#include "foundation/text/percent_encoding.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(PercentEncodingTest, DecodesEscapesAndTellsMalformedOnesApart)
{
    struct Case {
        const char* text;
        std::optional<std::string> strict;
        const char* lenient;
    };
    // Hex digits may be in either case. For a malformed escape, the strict form returns no value
    // and the lenient one keeps the characters, so "%4" stays "%4".
    const Case cases[] = {
        {"a%20b%2Fc", "a b/c", "a b/c"}, {"%e2%82%AC", "\xE2\x82\xAC", "\xE2\x82\xAC"},
        {"100%", std::nullopt, "100%"},  {"%4", std::nullopt, "%4"},
        {"%zz1", std::nullopt, "%zz1"},  {"", "", ""},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(PercentEncoding::decoded(testCase.text), testCase.strict) << testCase.text;
        EXPECT_EQ(PercentEncoding::decodedLeniently(testCase.text), testCase.lenient) << testCase.text;
    }
}

TEST(PercentEncodingTest, QueryValueKeepsSeparatorsFromEndingIt)
{
    struct Case {
        const char* text;
        const char* encoded;
    };
    // A blank becomes %20, and & = + # ? ; are escaped, while / : @ and the comma stay. Letters
    // outside ASCII are escaped byte by byte in UTF-8, so é gives %C3%A9.
    const Case cases[] = {
        {"Pikachu Base Set 58/102 Common", "Pikachu%20Base%20Set%2058/102%20Common"},
        {"Pikachu & Zekrom-GX", "Pikachu%20%26%20Zekrom-GX"},
        {"a=b+c#d?e;f", "a%3Db%2Bc%23d%3Fe%3Bf"},
        {"Flabébé 100%", "Flab%C3%A9b%C3%A9%20100%25"},
        {"Mr. Mime_~:@!$'()*,", "Mr.%20Mime_~:@!$'()*,"},
        {"", ""},
    };
    for (const auto& testCase : cases) {
        const std::string encoded = PercentEncoding::encodedQueryValue(testCase.text);
        EXPECT_EQ(encoded, testCase.encoded) << testCase.text;
        EXPECT_EQ(PercentEncoding::decoded(encoded), testCase.text) << testCase.text;
    }
}

} // namespace
} // namespace tessavane
