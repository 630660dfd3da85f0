#include "foundation/text/like_pattern.h"

#include "foundation/text/text_folding.h"

namespace tessavane::LikePattern {

std::string escaped(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char character : text) {
        if (character == '\0') {
            // LIKE reads neither side past a NUL: kept, it would end the pattern there ("%" alone matching every
            // text). It breaks the text as a blank does, as the searches read control characters.
            escaped.push_back(' ');
            continue;
        }
        if (character == '#' || character == '%' || character == '_') {
            escaped.push_back('#');
        }
        escaped.push_back(character);
    }
    return escaped;
}

std::string containingLowercased(std::string_view text)
{
    return "%" + escaped(Text::asciiLowercased(text)) + "%";
}

} // namespace tessavane::LikePattern
