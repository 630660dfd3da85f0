#include "foundation/text/like_pattern.h"

#include "foundation/text/text_folding.h"

namespace tessavane::LikePattern {

std::string escaped(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char character : text) {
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
