/*
 * Formats a double with std::to_chars, which without a precision yields the shortest digits that
 * read back exactly.
 */
#include "foundation/text/real_number_text.h"

#include <charconv>
#include <cmath>

namespace tessavane {

std::string shortestRealText(double value)
{
    const double magnitude = std::fabs(value);
    // Zero needs its own test, being below 1e-4.
    const bool plain = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 9007199254740992.0);
    char buffer[512];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                            plain ? std::chars_format::fixed : std::chars_format::scientific);
    std::string text(buffer, error == std::errc() ? end : buffer);
    // Bare integers such as "5" lack all of these; "1e+16", "nan" and "inf" stay as they are.
    if (text.find_first_of(".eEnN") == std::string::npos) {
        text += ".0";
    }
    return text;
}

} // namespace tessavane
