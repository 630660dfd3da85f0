#pragma once

#include <string>

namespace tessavane {

// The shortest text that reads back as the same double; whole values keep one decimal place ("1.0"). Plain notation
// from 1e-4 up to 2^53, exponent notation outside; "nan", "inf" and "-inf" for the values that are no number.
std::string shortestRealText(double value);

} // namespace tessavane
