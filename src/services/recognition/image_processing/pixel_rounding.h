#pragma once

#include <cmath>

// Rounding of sample positions to pixels, in the hot loops that walk outlines.
namespace tessavane::PixelRounding {

// The value of `std::llround` (halves away from zero) without its library call. Below 2^52 the fraction truncation
// leaves is exact (the two differ by less than either), and beyond it every double is whole already.
inline long long nearest(double value)
{
    if (!(std::abs(value) < 0x1p52)) {
        return std::llround(value);
    }
    const auto whole = static_cast<long long>(value);
    const double fraction = value - static_cast<double>(whole);
    return whole + (fraction >= 0.5 ? 1 : 0) - (fraction <= -0.5 ? 1 : 0);
}

} // namespace tessavane::PixelRounding
