/*
 * Cuts UTF-8 text into views at line breaks, scanning by byte. A helper tells how many bytes the
 * break at an offset takes, 0 meaning none, and the loop skips that many before starting the next
 * line.
 */
#include "foundation/text/text_lines.h"

#include <cstddef>

namespace tessavane::Text {

namespace {

// `index` must lie inside the text. Lead bytes never occur inside another character, so testing at
// every byte finds no false break.
std::size_t lineBreakLengthAt(std::string_view text, std::size_t index)
{
    const auto character = static_cast<unsigned char>(text[index]);
    if (character >= 0x0A && character <= 0x0D) {
        return 1;
    }
    const auto rest = text.substr(index);
    if (rest.starts_with("\xC2\x85")) {
        return 2;
    }
    if (rest.starts_with("\xE2\x80\xA8") || rest.starts_with("\xE2\x80\xA9")) {
        return 3;
    }
    return 0;
}

} // namespace

std::vector<std::string_view> nonEmptyLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t lineStart = 0;
    for (std::size_t index = 0; index < text.size();) {
        const auto lineBreak = lineBreakLengthAt(text, index);
        if (lineBreak == 0) {
            ++index;
            continue;
        }
        // "a\r\nb" meets two breaks; the second finds an empty line and adds nothing.
        if (index > lineStart) {
            lines.push_back(text.substr(lineStart, index - lineStart));
        }
        index += lineBreak;
        lineStart = index;
    }
    if (text.size() > lineStart) {
        lines.push_back(text.substr(lineStart));
    }
    return lines;
}

} // namespace tessavane::Text
