#include "foundation/text/unicode_scalars.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace tessavane::UnicodeScalars {

bool isAlphanumeric(char32_t scalar)
{
    constexpr auto categories = U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK;
    return (U_GET_GC_MASK(static_cast<UChar32>(scalar)) & categories) != 0;
}

bool isLetter(char32_t scalar)
{
    return (U_GET_GC_MASK(static_cast<UChar32>(scalar)) & U_GC_L_MASK) != 0;
}

bool isNumber(char32_t scalar)
{
    return (U_GET_GC_MASK(static_cast<UChar32>(scalar)) & U_GC_N_MASK) != 0;
}

std::optional<std::u32string> decode(std::string_view utf8)
{
    std::u32string scalars;
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    int32_t offset = 0;
    while (offset < length) {
        UChar32 scalar = 0;
        U8_NEXT(bytes, offset, length, scalar);
        if (scalar < 0) {
            return std::nullopt;
        }
        scalars.push_back(static_cast<char32_t>(scalar));
    }
    return scalars;
}

} // namespace tessavane::UnicodeScalars
