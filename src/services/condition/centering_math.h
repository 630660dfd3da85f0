#pragma once

#include <cstdint>
#include <utility>

namespace tessavane {

// Centering is reported as two whole percentages of the combined border width.
namespace CenteringMath {

// The first border's share rounded half away from zero and kept within 1 to 99, and the rest of 100; (50, 50) when
// the borders add up to nothing.
std::pair<std::int64_t, std::int64_t> ratioPair(double first, double second);

} // namespace CenteringMath

} // namespace tessavane
