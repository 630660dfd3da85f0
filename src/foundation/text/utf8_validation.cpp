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

} // namespace tessavane::UTF8
