/*
 * Holds the character-level rules of JSON for a parser that reads in pieces: a state machine for
 * numbers, conversion of finished number text, and UTF-8 output. The functions keep no parsing
 * state of their own; the caller holds the NumberState and passes it back with the next character.
 * numberValue relies on its text having passed through numberStep and ended in an accepting state.
 */
#include "foundation/json/json_stream_lexing.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace tessavane::JSONCoding {

bool isJSONSpace(char character)
{
    return character == ' ' || character == '\t' || character == '\n' || character == '\r';
}

bool isDigit(char character)
{
    // A plain range test, independent of the locale and defined for negative char values, unlike
    // std::isdigit.
    return character >= '0' && character <= '9';
}

bool isAcceptingNumber(NumberState state)
{
    // The states left out still need a digit: "-", "1.", "1e" and "1e+" are not complete numbers.
    return state == NumberState::zero || state == NumberState::integer || state == NumberState::fraction ||
           state == NumberState::exponent;
}

// An empty result means only that the character cannot continue the number; whether the number is
// complete is for isAcceptingNumber to say. After the minus, "0.5e3" runs through zero,
// fractionStart, fraction, exponentStart and exponent. A digit after a leading zero has no step,
// so "01" ends at 0.
std::optional<NumberState> numberStep(NumberState state, char character)
{
    const bool digit = isDigit(character);
    const bool exponentMark = character == 'e' || character == 'E';
    switch (state) {
    case NumberState::minus:
        if (character == '0') {
            return NumberState::zero;
        }
        return digit ? std::optional(NumberState::integer) : std::nullopt;
    case NumberState::zero:
    case NumberState::integer:
        if (digit && state == NumberState::integer) {
            return NumberState::integer;
        }
        if (character == '.') {
            return NumberState::fractionStart;
        }
        return exponentMark ? std::optional(NumberState::exponentStart) : std::nullopt;
    case NumberState::fractionStart:
    case NumberState::fraction:
        if (digit) {
            return NumberState::fraction;
        }
        return exponentMark && state == NumberState::fraction ? std::optional(NumberState::exponentStart)
                                                              : std::nullopt;
    case NumberState::exponentStart:
        if (character == '+' || character == '-') {
            return NumberState::exponentSign;
        }
        return digit ? std::optional(NumberState::exponent) : std::nullopt;
    case NumberState::exponentSign:
    case NumberState::exponent:
        return digit ? std::optional(NumberState::exponent) : std::nullopt;
    }
    return std::nullopt;
}

nlohmann::json numberValue(const std::string& text)
{
    const bool integral = text.find_first_of(".eE") == std::string::npos;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // Negative integers become signed and the others unsigned, as nlohmann's own parser stores
    // them. The text must not be empty, since front is read.
    if (integral && text.front() == '-') {
        std::int64_t value = 0;
        if (const auto [end, error] = std::from_chars(first, last, value); error == std::errc() && end == last) {
            return value;
        }
    } else if (integral) {
        std::uint64_t value = 0;
        // An integer too large for 64 bits, such as 18446744073709551616, fails here and falls
        // through to become a double.
        if (const auto [end, error] = std::from_chars(first, last, value); error == std::errc() && end == last) {
            return value;
        }
    }
    // Created once and kept, so that "." is the decimal point whatever locale the process has set.
    // Values too large for a double come back as infinity, which completeNumber checks for.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(first, nullptr, cLocale);
}

// The lead byte marks the length and each following byte carries six bits: U+00E9 becomes C3 A9.
// Surrogates and values above U+10FFFF are not checked here; escapedCodePoint does not pass them
// on.
void appendUTF8(std::string& text, std::uint32_t codePoint)
{
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += static_cast<char>(0xE0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (codePoint >> 18));
        text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

bool isPlainStringByte(char character)
{
    // char may be signed, in which case bytes from 0x80 up would compare as negative.
    const auto byte = static_cast<unsigned char>(character);
    return byte >= 0x20 && byte < 0x80 && character != '"' && character != '\\';
}

} // namespace tessavane::JSONCoding
