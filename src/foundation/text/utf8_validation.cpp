#include "foundation/text/utf8_validation.h"

#include <unicode/utf8.h>

namespace tessavane::UTF8 {

bool isValid(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t offset = 0;
    while (offset < length) {
        UChar32 scalar = 0;
        U8_NEXT(bytes, offset, length, scalar);
        // ICU's reading refuses overlong forms, surrogates, values past U+10FFFF and cut sequences.
        if (scalar < 0) {
            return false;
        }
    }
    return true;
}

void StreamCheck::feed(std::string_view piece)
{
    if (!m_valid) {
        return;
    }
    std::string text = m_carry + std::string(piece);
    m_carry.clear();
    // A lead byte near the end whose sequence runs past it waits for the next piece.
    std::size_t cut = text.size();
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) != 0x80) {
            const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
            if (length > back) {
                cut = text.size() - back;
            }
            break;
        }
    }
    m_carry = text.substr(cut);
    m_valid = isValid(std::string_view(text).substr(0, cut));
}

} // namespace tessavane::UTF8
