#pragma once

#include <string_view>

namespace tessavane {

// The text without white space and line breaks (ASCII and Unicode) at both ends; UTF-8 in and out.
std::string_view trimmedWhitespaceAndNewlines(std::string_view text);

// True when nothing but white space and line breaks is left.
inline bool isBlank(std::string_view text)
{
    return trimmedWhitespaceAndNewlines(text).empty();
}

} // namespace tessavane
