/*
 * Checks that trimming strips ASCII and Unicode spaces and line separators from both ends, while
 * inner spaces and an accented letter stay.
 */
#include "domain/models/common/trimmed_text.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(TrimmedTextTest, RemovesASCIIAndUnicodeSpacesAtBothEndsOnly)
{
    EXPECT_EQ(trimmedWhitespaceAndNewlines(" \t\r\n\u00A0macOnly\u2028\u3000 "), "macOnly");
    EXPECT_EQ(trimmedWhitespaceAndNewlines("a b"), "a b");
    EXPECT_EQ(trimmedWhitespaceAndNewlines("\u00E9"), "\u00E9");
    EXPECT_TRUE(isBlank(" \n\u2003"));
    EXPECT_FALSE(isBlank(" x "));
}

} // namespace
} // namespace tessavane
