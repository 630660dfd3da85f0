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

} // namespace
} // namespace tessavane
