#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane::UnicodeScalars {

// Letters, marks and numbers of any script (Unicode general categories L, M and N).
bool isAlphanumeric(char32_t scalar);
// Letters of any script (general category L).
bool isLetter(char32_t scalar);
// Lower-case letters of any script (the Lowercase property).
bool isLowercase(char32_t scalar);
// Unicode White_Space: blanks, tabs and line breaks of every kind.
bool isWhiteSpace(char32_t scalar);
// Punctuation of any script (general category P).
bool isPunctuation(char32_t scalar);
// Numbers of any script (general category N: digits, letter numbers such as Roman numerals, other numbers).
bool isNumber(char32_t scalar);
// The scalars of UTF-8 text; none when the text is not valid UTF-8.
std::optional<std::u32string> decode(std::string_view utf8);
// UTF-8 of scalars; invalid scalars (surrogates, beyond U+10FFFF) are left out.
std::string encode(std::u32string_view scalars);
// The runs of scalars between white space, in order; none empty.
std::vector<std::u32string> words(std::u32string_view scalars);

} // namespace tessavane::UnicodeScalars
