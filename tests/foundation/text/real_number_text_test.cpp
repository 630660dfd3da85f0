/*
 * Checks that a double is written with the fewest digits that still read back as the same value.
 */
#include "foundation/text/real_number_text.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace tessavane {
namespace {

struct RealNumberTextCase {
    double value;
    std::string expected;
};

TEST(RealNumberText, WritesTheShortestTextThatReadsBack)
{
    // Whole numbers keep ".0". The sum 0.1 + 0.2 needs 17 digits because it is not the double
    // nearest 0.3. Very small and very large values switch to an exponent, here at 0.00001 and
    // 2^53.
    const RealNumberTextCase cases[] = {
        {1.0, "1.0"},
        {0.0, "0.0"},
        {-2.0, "-2.0"},
        {0.5, "0.5"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {9007199254740992.0, "9.007199254740992e+15"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(shortestRealText(testCase.value), testCase.expected) << testCase.expected;
    }
}

} // namespace
} // namespace tessavane
