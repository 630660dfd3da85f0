/*
 * Checks how user text is made literal for an SQL LIKE pattern.
 */
#include "foundation/text/like_pattern.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(LikePatternTest, WildcardsMatchLiterallyAndOnlyAsciiLettersFold)
{
    // The escape character # is itself doubled, so "#1" becomes "##1". É stays upper case because
    // only ASCII letters are lowered, and empty text gives "%%", which matches any text.
    const struct {
        const char* text;
        const char* escaped;
        const char* containing;
    } cases[] = {
        {"a_b 50%", "a#_b 50#%", "%a#_b 50#%%"},
        {"#1", "##1", "%##1%"},
        {"PIKACHU ÉVOLI", "PIKACHU ÉVOLI", "%pikachu Évoli%"},
        {"", "", "%%"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(LikePattern::escaped(testCase.text), testCase.escaped);
        EXPECT_EQ(LikePattern::containingLowercased(testCase.text), testCase.containing);
    }
}

} // namespace
} // namespace tessavane
