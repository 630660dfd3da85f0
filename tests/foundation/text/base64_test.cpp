/*
 * Checks Base64 encoding against fixed pairs.
 */
#include "foundation/text/base64.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(Base64Test, EncodesWithPaddingAsTheStandardSays)
{
    struct Case {
        std::string_view bytes;
        std::string_view text;
    };
    // Two bytes leave one pad character: 0xFF 0xFE splits into the six-bit values 63, 63 and 56,
    // which gives "//4=".
    for (const auto& testCase : {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"},
                                 Case{"foobar", "Zm9vYmFy"}, Case{"\xff\xfe", "//4="}}) {
        EXPECT_EQ(Base64::encoded(testCase.bytes), testCase.text);
    }
}

} // namespace
} // namespace tessavane
