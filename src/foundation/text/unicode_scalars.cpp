/*
 * Classifies Unicode scalars through ICU's property tables and converts between UTF-8 and UTF-32.
 * Decoding is strict and encoding lenient: one bad sequence rejects the whole input, whereas a bad
 * scalar is merely dropped. Splitting into words uses the same white space test that callers get.
 */
#include "foundation/text/unicode_scalars.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace tessavane::UnicodeScalars {

bool isAlphanumeric(char32_t scalar)
{
    // Marks are included so that an accent stored as its own scalar, as in "e" with U+0301, does
    // not break a word.
    constexpr auto categories = U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK;
    return (U_GET_GC_MASK(static_cast<UChar32>(scalar)) & categories) != 0;
}

bool isLetter(char32_t scalar)
{
    return (U_GET_GC_MASK(static_cast<UChar32>(scalar)) & U_GC_L_MASK) != 0;
}

bool isLowercase(char32_t scalar)
{
    // The property reaches beyond letters: "ⓐ" has it, though `isLetter` is false for it.
    return u_hasBinaryProperty(static_cast<UChar32>(scalar), UCHAR_LOWERCASE) != 0;
}

bool isWhiteSpace(char32_t scalar)
{
    return u_isUWhiteSpace(static_cast<UChar32>(scalar)) != 0;
}

bool isPunctuation(char32_t scalar)
{
    // Symbols are a category of their own, so "$" and "+" are not punctuation here.
    return (U_GET_GC_MASK(static_cast<UChar32>(scalar)) & U_GC_P_MASK) != 0;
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
        // Advances `offset` past the sequence and sets a negative scalar when it is malformed.
        // Empty text skips the loop and gives an empty string, not none.
        U8_NEXT(bytes, offset, length, scalar);
        if (scalar < 0) {
            return std::nullopt;
        }
        scalars.push_back(static_cast<char32_t>(scalar));
    }
    return scalars;
}

std::string encode(std::u32string_view scalars)
{
    std::string utf8;
    utf8.reserve(scalars.size());
    for (const char32_t scalar : scalars) {
        uint8_t bytes[U8_MAX_LENGTH];
        int32_t length = 0;
        UBool failed = false;
        // Sets `failed` instead of writing when the scalar has no UTF-8 form, such as U+D800. Both
        // it and `length` start afresh for each scalar.
        U8_APPEND(bytes, length, U8_MAX_LENGTH, static_cast<UChar32>(scalar), failed);
        if (!failed) {
            utf8.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
        }
    }
    return utf8;
}

std::vector<std::u32string> words(std::u32string_view scalars)
{
    std::vector<std::u32string> found;
    std::u32string word;
    for (const char32_t scalar : scalars) {
        if (!isWhiteSpace(scalar)) {
            word.push_back(scalar);
        } else if (!word.empty()) {
            found.push_back(std::move(word));
            // A moved-from string has unspecified content, so it is cleared before the next word.
            word.clear();
        }
    }
    if (!word.empty()) {
        found.push_back(std::move(word));
    }
    return found;
}

} // namespace tessavane::UnicodeScalars
