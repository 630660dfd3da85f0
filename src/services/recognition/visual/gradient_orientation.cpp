#include "services/recognition/visual/gradient_orientation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tessavane::GradientOrientation {

int eighthOfHalfTurnByAngle(float gx, float gy)
{
    float angle = std::atan2(gy, gx);
    if (angle < 0) {
        angle += std::numbers::pi_v<float>;
    }
    return std::min(static_cast<int>(angle / std::numbers::pi_v<float> * eighths), eighths - 1);
}

int eighthOfHalfTurn(float gx, float gy)
{
    // tan(pi/8), tan(pi/4), tan(3pi/8): the slopes of the edges between eighths in each quarter.
    constexpr std::array<float, 3> edgeSlopes{0.41421356F, 1.0F, 2.41421356F};
    // Far wider than the angle's and the slope's rounding together.
    constexpr float hair = 1e-4F;
    if (gx == 0 || gy == 0 || !std::isfinite(gx) || !std::isfinite(gy)) {
        return eighthOfHalfTurnByAngle(gx, gy);
    }
    // Turned into the upper half plane, where the angle lies in (0, pi).
    const float across = gy > 0 ? gx : -gx;
    const float slope = std::abs(gy) / std::abs(across);
    if (slope > 1.0F / hair) {
        return eighthOfHalfTurnByAngle(gx, gy);
    }
    int steps = 0;
    for (const float edge : edgeSlopes) {
        if (std::abs(slope - edge) <= hair * edge) {
            return eighthOfHalfTurnByAngle(gx, gy);
        }
        steps += slope > edge ? 1 : 0;
    }
    return across > 0 ? steps : eighths - 1 - steps;
}

} // namespace tessavane::GradientOrientation
