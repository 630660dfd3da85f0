#pragma once

#include <chrono>

namespace tessavane {

// Stage timings are kept in milliseconds with their fraction.
inline double durationMilliseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

inline double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return durationMilliseconds(std::chrono::steady_clock::now() - start);
}

} // namespace tessavane
