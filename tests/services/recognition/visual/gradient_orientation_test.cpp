#include "services/recognition/visual/gradient_orientation.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <random>

namespace tessavane {
namespace {

// A bin placed otherwise than by the angle would give prints unlike those already stored for the catalog.
TEST(GradientOrientationTest, EveryGradientFallsInTheEighthItsAngleGives)
{
    const auto expectSame = [](float gx, float gy) {
        EXPECT_EQ(GradientOrientation::eighthOfHalfTurn(gx, gy), GradientOrientation::eighthOfHalfTurnByAngle(gx, gy))
            << gx << ", " << gy;
    };
    // Along the axes and on either side of every edge between eighths, at lengths from faint to steep.
    for (int edge = 0; edge < 2 * GradientOrientation::eighths; ++edge) {
        for (const double offset : {0.0, 1e-9, 1e-8, 3e-8, 1e-7, 3e-7, 1e-6, 1e-5, 1e-4, 1e-3}) {
            for (const double side : {-1.0, 1.0}) {
                const double angle = edge * std::numbers::pi / GradientOrientation::eighths + side * offset;
                for (const double length : {1e-3, 0.4, 1.0, 7.5, 2000.0}) {
                    expectSame(static_cast<float>(length * std::cos(angle)),
                               static_cast<float>(length * std::sin(angle)));
                }
            }
        }
    }
    for (const float axis : {1.0F, -1.0F, 0.25F}) {
        expectSame(axis, 0.0F);
        expectSame(axis, -0.0F);
        expectSame(0.0F, axis);
        expectSame(-0.0F, axis);
    }
    // Sobel responses of 8-bit grey levels, over every direction.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> level(-1020, 1020);
    for (int draw = 0; draw < 200000; ++draw) {
        expectSame(static_cast<float>(level(random)) / 255.0F, static_cast<float>(level(random)) / 255.0F);
    }
}

} // namespace
} // namespace tessavane
