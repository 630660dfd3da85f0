/*
 * Cleans collector number text and reads an integer from it. numericValue sends its text through
 * normalizeComponent first, so letters are repaired to digits before parsedInteger sees them, and
 * it tries the whole text before it looks at the digits at the end.
 */
#include "domain/models/catalog/collector_number_parser.h"

#include <algorithm>
#include <charconv>

namespace tessavane {
namespace {

bool isAsciiUpperLetter(char character)
{
    return character >= 'A' && character <= 'Z';
}

bool isDigit(char character)
{
    return character >= '0' && character <= '9';
}

// Accepts one optional sign followed by digits alone. A number too large for 64 bits gives
// nullopt, not a cut-off value.
std::optional<std::int64_t> parsedInteger(std::string_view text)
{
    // std::from_chars takes a leading minus but no plus, so the plus is dropped by hand. "+-5" is
    // refused at this point, since the rest would otherwise parse as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    const auto digits = !text.empty() && text.front() == '-' ? text.substr(1) : text;
    if (digits.empty()) {
        return std::nullopt;
    }
    for (const char character : digits) {
        if (!isDigit(character)) {
            return std::nullopt;
        }
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::string CollectorNumberParser::normalizeComponent(std::string_view text)
{
    std::string upper;
    upper.reserve(text.size());
    for (const char character : text) {
        // Only the plain space is dropped; a tab stays in the text.
        if (character == ' ') {
            continue;
        }
        upper.push_back(character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : character);
    }
    // Judged before the loop rewrites letters. In "SL10" both S and L are letters, so S stays and
    // the result is "S110"; after the loop the L would already be a 1.
    const bool hasLetterPrefix = upper.size() >= 2 && isAsciiUpperLetter(upper[0]) && isAsciiUpperLetter(upper[1]);
    for (char& character : upper) {
        switch (character) {
        case 'O':
            character = '0';
            break;
        case 'I':
        case 'L':
        case '|':
            character = '1';
            break;
        case 'S':
            if (!hasLetterPrefix) {
                character = '5';
            }
            break;
        default:
            break;
        }
    }
    return upper;
}

std::optional<std::int64_t> CollectorNumberParser::numericValue(std::string_view text)
{
    const auto cleaned = normalizeComponent(text);
    if (const auto whole = parsedInteger(cleaned)) {
        return whole;
    }
    std::size_t start = cleaned.size();
    while (start > 0 && isDigit(cleaned[start - 1])) {
        --start;
    }
    // Text that does not end in a digit gives no number, even with digits inside, as in "SV12A".
    if (start == cleaned.size()) {
        return std::nullopt;
    }
    const auto trailing = std::string_view(cleaned).substr(std::max(start, cleaned.size() - 4));
    return parsedInteger(trailing);
}

} // namespace tessavane
