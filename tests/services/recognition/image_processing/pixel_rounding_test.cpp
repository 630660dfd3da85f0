/*
 * Holds PixelRounding::nearest to the exact results of std::llround, which rounds halves away from
 * zero: 2.5 gives 3 and -2.5 gives -3. One test goes through chosen edge values, the other through
 * many random positions.
 */
#include "services/recognition/image_processing/pixel_rounding.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace tessavane {
namespace {

// Halves, the doubles next to them, where the fraction stops being exact, and the far ends.
TEST(PixelRoundingTest, GivesLlroundsValueAtTheEdgesOfEveryRounding)
{
    // The largest double below a half. Adding 0.5 to it rounds up to 1.0, so a plain floor(value +
    // 0.5) would give 1 where 0 is right. The same sum goes wrong at 2^52 + 1, where it lands on
    // 2^52 + 2.
    const double beforeHalf = std::nextafter(0.5, 0.0);
    const double cases[] = {0.0,
                            -0.0,
                            0.5,
                            -0.5,
                            beforeHalf,
                            -beforeHalf,
                            std::nextafter(0.5, 1.0),
                            1.5,
                            2.5,
                            -2.5,
                            std::nextafter(2.5, 0.0),
                            std::nextafter(-2.5, 0.0),
                            1279.5,
                            -1e-300,
                            0x1p52 - 0.5,
                            -(0x1p52 - 0.5),
                            std::nextafter(0x1p52, 0.0),
                            0x1p52,
                            0x1p52 + 1,
                            0x1p53 + 2,
                            -0x1p60,
                            1e18};
    for (const double value : cases) {
        EXPECT_EQ(PixelRounding::nearest(value), std::llround(value)) << value;
    }
}

TEST(PixelRoundingTest, GivesLlroundsValueOnPixelPositions)
{
    // The fixed seed repeats the same samples on each run with the same library.
    std::mt19937_64 random(163);
    std::uniform_real_distribution<double> position(-5000, 5000);
    std::uniform_int_distribution<int> whole(-5000, 5000);
    for (int sample = 0; sample < 200000; ++sample) {
        const double value = position(random);
        EXPECT_EQ(PixelRounding::nearest(value), std::llround(value)) << value;
        // A random double hardly ever falls on an exact half, so halves are made on purpose: -3 +
        // 0.5 = -2.5 must give -3.
        const double half = whole(random) + 0.5;
        EXPECT_EQ(PixelRounding::nearest(half), std::llround(half)) << half;
    }
}

} // namespace
} // namespace tessavane
