/*
 * Turns two border widths into whole percentages that add up to 100.
 */
#include "services/condition/centering_math.h"

#include <algorithm>
#include <cmath>

namespace tessavane::CenteringMath {

std::pair<std::int64_t, std::int64_t> ratioPair(double first, double second)
{
    const double total = first + second;
    // Written as a negation so that NaN also takes this branch.
    if (!(total > 0)) {
        return {50, 50};
    }
    const double share = std::clamp(std::round(first / total * 100), 1.0, 99.0);
    const auto value = static_cast<std::int64_t>(share);
    return {value, 100 - value};
}

} // namespace tessavane::CenteringMath
