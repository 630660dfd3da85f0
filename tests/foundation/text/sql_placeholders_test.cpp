/*
 * Checks the list of question marks used for SQL parameters.
 */
#include "foundation/text/sql_placeholders.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace tessavane {
namespace {

TEST(SQLPlaceholdersTest, OneMarkPerParameterSeparatedByCommas)
{
    // Three marks take two separators, and a count of zero gives empty text.
    const std::pair<std::size_t, std::string> cases[] = {{0, ""}, {1, "?"}, {3, "?, ?, ?"}};
    for (const auto& [count, expected] : cases) {
        EXPECT_EQ(SQLPlaceholders::list(count), expected) << count;
    }
}

} // namespace
} // namespace tessavane
