#include "models/catalog/collector_number_parser.h"

#include "foundation/text/regular_expression.h"
#include "foundation/text/text_folding.h"
#include "foundation/text/text_lines.h"
#include "foundation/text/unicode_scalars.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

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

std::optional<std::int64_t> parsedInteger(std::string_view text)
{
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

bool collectorNumberIsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char character) { return static_cast<unsigned char>(character) < 0x80; });
}

// Full upper-casing only when needed: almost every reading is ASCII.
std::string collectorNumberUppercased(std::string_view text)
{
    if (!collectorNumberIsAscii(text)) {
        return Text::uppercased(text);
    }
    std::string upper(text);
    for (char& character : upper) {
        if (character >= 'a' && character <= 'z') {
            character = static_cast<char>(character - 'a' + 'A');
        }
    }
    return upper;
}

bool collectorNumberContainsLetter(std::string_view text)
{
    if (collectorNumberIsAscii(text)) {
        return std::any_of(text.begin(), text.end(), [](char character) {
            return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
        });
    }
    const auto scalars = UnicodeScalars::decode(text);
    return scalars && std::any_of(scalars->begin(), scalars->end(), UnicodeScalars::isLetter);
}

std::string_view collectorNumberWithoutSurroundingZeros(std::string_view text)
{
    const auto first = text.find_first_not_of('0');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of('0') - first + 1);
}

// After a slash only the total itself is cleaned: what follows it past a blank (a set code, a rarity mark read as a
// letter) stays apart, or "198 SVI" would become the total "1985V1".
std::string collectorNumberCleanedTotalSide(std::string_view piece)
{
    std::size_t end = 0;
    bool digitSeen = false;
    for (; end < piece.size(); ++end) {
        const char character = piece[end];
        if (character == ' ' && digitSeen) {
            break;
        }
        digitSeen = digitSeen || (character >= '0' && character <= '9');
    }
    return CollectorNumberParser::normalizeComponent(piece.substr(0, end)) + std::string(piece.substr(end));
}

std::string collectorNumberCleanedPieces(std::string_view line)
{
    std::string result;
    std::size_t pieceStart = 0;
    bool afterSlash = false;
    for (auto slash = line.find('/'); slash != std::string_view::npos; slash = line.find('/', pieceStart)) {
        const auto piece = line.substr(pieceStart, slash - pieceStart);
        result +=
            afterSlash ? collectorNumberCleanedTotalSide(piece) : CollectorNumberParser::normalizeComponent(piece);
        result += '/';
        pieceStart = slash + 1;
        afterSlash = true;
    }
    // Only lines with a slash come here, so the last piece always follows one.
    result += collectorNumberCleanedTotalSide(line.substr(pieceStart));
    return result;
}

} // namespace

std::string CollectorNumberParser::normalizeComponent(std::string_view text)
{
    std::string withoutSpaces(text);
    withoutSpaces.erase(std::remove(withoutSpaces.begin(), withoutSpaces.end(), ' '), withoutSpaces.end());
    auto upper = collectorNumberUppercased(withoutSpaces);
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
    if (start == cleaned.size()) {
        return std::nullopt;
    }
    const auto trailing =
        std::string_view(cleaned).substr(std::max(start, cleaned.size() - std::min<std::size_t>(cleaned.size(), 4)));
    return parsedInteger(trailing);
}

bool CollectorNumberParser::numbersMatch(std::string_view lhs, std::string_view rhs)
{
    const auto left = normalizeComponent(lhs);
    const auto right = normalizeComponent(rhs);
    if (left == right) {
        return true;
    }
    const auto leftInteger = parsedInteger(left);
    const auto rightInteger = parsedInteger(right);
    if (leftInteger && rightInteger) {
        return *leftInteger == *rightInteger;
    }
    const auto leftValue = numericValue(left);
    if (leftValue && leftValue == numericValue(right) && !collectorNumberContainsLetter(left) &&
        !collectorNumberContainsLetter(right)) {
        return true;
    }
    return !left.empty() && !right.empty() &&
           collectorNumberWithoutSurroundingZeros(left) == collectorNumberWithoutSurroundingZeros(right);
}

bool CollectorNumberParser::totalsMatch(std::string_view printedTotal, std::int64_t catalogTotal)
{
    const auto cleaned = normalizeComponent(printedTotal);
    if (cleaned == std::to_string(catalogTotal) || parsedInteger(cleaned) == catalogTotal) {
        return true;
    }
    return numericValue(cleaned) == catalogTotal;
}

std::string CollectorNumberParser::correctLikelyNumberLine(std::string_view text)
{
    std::string result;
    for (const auto line : Text::nonEmptyLines(text)) {
        if (!result.empty()) {
            result += '\n';
        }
        result += line.find('/') == std::string_view::npos ? std::string(line) : collectorNumberCleanedPieces(line);
    }
    return result;
}

std::optional<CollectorNumberParser::Match> CollectorNumberParser::firstMatch(std::string_view text)
{
    static const RegularExpression pair("([A-Z]{0,4}[0-9]{1,4}|[A-Z]{1,4}[0-9]{1,4}|[0-9]{1,4})\\s*/\\s*"
                                        "([A-Z]{0,4}[0-9]{1,4}|[A-Z]{1,4}[0-9]{1,4}|[0-9]{1,4})");
    const auto groups = pair.firstMatch(collectorNumberUppercased(correctLikelyNumberLine(text)));
    if (!groups) {
        return std::nullopt;
    }
    return Match{.number = normalizeComponent((*groups)[1]), .total = normalizeComponent((*groups)[2])};
}

} // namespace tessavane
