/*
 * Checks that a 64-bit generation counter moves up by one and wraps from its largest value to 0.
 */
#include "foundation/concurrency/wrapping_generation.h"

#include <gtest/gtest.h>
#include <limits>

namespace tessavane {
namespace {

TEST(WrappingGenerationTest, EachStepGivesTheNextValueAndTheLargestStartsAgainAtZero)
{
    constexpr auto largest = std::numeric_limits<std::uint64_t>::max();
    const struct {
        std::uint64_t from;
        std::uint64_t next;
    } cases[] = {{0, 1}, {41, 42}, {largest - 1, largest}, {largest, 0}};
    for (const auto& step : cases) {
        WrappingGeneration generation(step.from);
        // next() must leave the generation as it is: from 41, a changing next() would make the
        // advance() below land on 43.
        EXPECT_EQ(generation.next().value(), step.next) << step.from;
        generation.advance();
        EXPECT_EQ(generation, WrappingGeneration(step.next)) << step.from;
    }
    EXPECT_EQ(WrappingGeneration().value(), 0U);
}

} // namespace
} // namespace tessavane
