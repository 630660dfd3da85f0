/*
 * Trims a UTF-8 view by repeatedly asking how many bytes of space stand at its front, then at its
 * back, and cutting that many. The text is not copied, so the result points into the caller's
 * buffer.
 */
#include "domain/models/common/trimmed_text.h"

#include <array>
#include <cstddef>

namespace tessavane {
namespace {

// UTF-8 forms of the Unicode white space and line-break characters beyond ASCII.
constexpr std::array<std::string_view, 19> unicodeSpaces{
    "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006",
    "\u2007", "\u2008", "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000",
};

// The range from tab to carriage return also covers line feed, vertical tab and form feed.
bool isASCIISpace(char character)
{
    return character == ' ' || (character >= '\t' && character <= '\r');
}

std::size_t leadingSpaceLength(std::string_view text)
{
    if (text.empty()) {
        return 0;
    }
    if (isASCIISpace(text.front())) {
        return 1;
    }
    for (const auto space : unicodeSpaces) {
        if (text.substr(0, space.size()) == space) {
            return space.size();
        }
    }
    return 0;
}

std::size_t trailingSpaceLength(std::string_view text)
{
    if (text.empty()) {
        return 0;
    }
    if (isASCIISpace(text.back())) {
        return 1;
    }
    for (const auto space : unicodeSpaces) {
        // The size check keeps the subtraction from wrapping below zero when the text is shorter
        // than the candidate.
        if (text.size() >= space.size() && text.substr(text.size() - space.size()) == space) {
            return space.size();
        }
    }
    return 0;
}

} // namespace

std::string_view trimmedWhitespaceAndNewlines(std::string_view text)
{
    // A length of 0 ends the loop. U+3000 followed by a blank is cut as 3 bytes, then 1.
    while (const auto length = leadingSpaceLength(text)) {
        text.remove_prefix(length);
    }
    while (const auto length = trailingSpaceLength(text)) {
        text.remove_suffix(length);
    }
    return text;
}

} // namespace tessavane
