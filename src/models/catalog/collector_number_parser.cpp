#include "models/catalog/collector_number_parser.h"

#include "foundation/text/regular_expression.h"
#include "foundation/text/text_folding.h"
#include "foundation/text/text_lines.h"
#include "foundation/text/unicode_scalars.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>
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

// No card prints more than three digits after the letters of its number ("SWSH036", "TG05"): a longer run that
// begins with zeros ("SWSH0036") read a zero twice, and the zeros beyond three digits go.
std::string collectorNumberWithoutDoubledZeros(std::string number)
{
    constexpr std::size_t mostLetteredDigits = 3;
    const auto firstDigit =
        static_cast<std::size_t>(std::ranges::find_if_not(number, isAsciiUpperLetter) - number.begin());
    const auto digitCount = number.size() - firstDigit;
    if (firstDigit == 0 || digitCount <= mostLetteredDigits ||
        !std::all_of(number.begin() + static_cast<std::ptrdiff_t>(firstDigit), number.end(), isDigit)) {
        return number;
    }
    const auto zeros = std::min(number.find_first_not_of('0', firstDigit), number.size()) - firstDigit;
    number.erase(firstDigit, std::min(zeros, digitCount - mostLetteredDigits));
    return number;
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

bool collectorNumberIsBoxStroke(char character)
{
    return std::string_view("|[](){}").find(character) != std::string_view::npos;
}

// The regulation mark's box as recognition reads it beside the number: strokes round at most one letter or digit
// ("H|", "[1]", "|G|"). No number or set code prints a stroke.
bool collectorNumberIsMarkBox(std::string_view word)
{
    const auto strokes = std::ranges::count_if(word, collectorNumberIsBoxStroke);
    return strokes > 0 && word.size() - static_cast<std::size_t>(strokes) <= 1;
}

// The number side without the words that are a regulation mark's box: its strokes would read as ones glued before
// the digits ("H| 017" would become "H1017").
std::string collectorNumberWithoutMarkBoxes(std::string_view piece)
{
    std::string kept;
    std::size_t start = 0;
    while (start <= piece.size()) {
        const auto end = std::min(piece.find(' ', start), piece.size());
        const auto word = piece.substr(start, end - start);
        const bool last = end == piece.size();
        if (last || !collectorNumberIsMarkBox(word)) {
            kept += kept.empty() ? std::string(word) : " " + std::string(word);
        }
        start = end + 1;
    }
    return kept;
}

bool collectorNumberIsDigitLike(char character)
{
    return isDigit(character) || std::string_view("OoIl|").find(character) != std::string_view::npos;
}

// A regulation mark printed before the number, read as a letter apart ("I 017/131"), in its box glued to the digits
// ("I|017", "H|017") or as an I glued before three digits ("I017"): it is the mark, never a digit of the number. Only
// over a plain total: a holo number prints its letter over a lettered total ("H7/H32").
std::string_view collectorNumberWithoutLeadingMark(std::string_view piece, std::string_view totalSide)
{
    const auto total = totalSide.substr(std::min(totalSide.find_first_not_of(' '), totalSide.size()));
    const auto start = piece.find_first_not_of(' ');
    if (total.empty() || !collectorNumberIsDigitLike(total.front()) || start == std::string_view::npos ||
        piece.size() - start < 2 || !isAsciiUpperLetter(piece[start])) {
        return piece;
    }
    const auto letter = piece[start];
    auto rest = piece.substr(start + 1);
    const bool apart = rest.front() == ' ';
    const bool boxed = collectorNumberIsBoxStroke(rest.front());
    const bool gluedOne = (letter == 'I' || letter == 'L') && rest.size() == 3 && std::ranges::all_of(rest, isDigit);
    if (!apart && !boxed && !gluedOne) {
        return piece;
    }
    const auto digits = rest.find_first_not_of(" |[](){}");
    if (digits == std::string_view::npos || !isDigit(rest[digits])) {
        return piece;
    }
    return rest.substr(digits);
}

// The bounds (start, end) of the last word of `text` before `end`, the spaces before `end` skipped.
std::pair<std::size_t, std::size_t> collectorNumberLastWord(std::string_view text, std::size_t end)
{
    while (end > 0 && text[end - 1] == ' ') {
        --end;
    }
    auto start = end;
    while (start > 0 && text[start - 1] != ' ') {
        --start;
    }
    return {start, end};
}

// A lone I, l or | standing apart right before the number's digits ("MEG EN I 017/132", "l 017/131") is the
// regulation mark or a stroke of its box, never a digit of the number.
std::string collectorNumberWithoutStrokeBeforeDigits(std::string_view piece)
{
    const auto [digitsStart, digitsEnd] = collectorNumberLastWord(piece, piece.size());
    const auto [strokeStart, strokeEnd] = collectorNumberLastWord(piece, digitsStart);
    const auto stroke = piece.substr(strokeStart, strokeEnd - strokeStart);
    const auto digits = CollectorNumberParser::normalizeComponent(piece.substr(digitsStart, digitsEnd - digitsStart));
    if ((stroke != "I" && stroke != "l" && stroke != "|") || digits.empty() || !std::ranges::all_of(digits, isDigit)) {
        return std::string(piece);
    }
    return std::string(piece.substr(0, strokeStart)) + std::string(piece.substr(digitsStart));
}

std::string collectorNumberCleanedPieces(std::string_view line)
{
    std::string result;
    std::size_t pieceStart = 0;
    bool afterSlash = false;
    for (auto slash = line.find('/'); slash != std::string_view::npos; slash = line.find('/', pieceStart)) {
        const auto piece = line.substr(pieceStart, slash - pieceStart);
        if (afterSlash) {
            result += collectorNumberCleanedTotalSide(piece);
        } else {
            const auto numberSide = collectorNumberWithoutStrokeBeforeDigits(piece);
            result += CollectorNumberParser::normalizeComponent(
                collectorNumberWithoutMarkBoxes(collectorNumberWithoutLeadingMark(numberSide, line.substr(slash + 1))));
        }
        result += '/';
        pieceStart = slash + 1;
        afterSlash = true;
    }
    // Only lines with a slash come here, so the last piece always follows one.
    result += collectorNumberCleanedTotalSide(line.substr(pieceStart));
    return result;
}

// The letters a cleaned number or total starts with ("TG" of "TG05", empty for "058").
std::string_view collectorNumberLetters(std::string_view cleaned)
{
    std::size_t end = 0;
    while (end < cleaned.size() && isAsciiUpperLetter(cleaned[end])) {
        ++end;
    }
    return cleaned.substr(0, end);
}

// A year of the copyright line: four digits from 1990 to 2099 standing apart from other digits. No card prints a
// number or a total of four digits.
bool collectorNumberHoldsYear(std::string_view line)
{
    for (std::size_t start = 0; start + 4 <= line.size(); ++start) {
        if ((start > 0 && isDigit(line[start - 1])) ||
            !std::all_of(line.begin() + start, line.begin() + start + 4, isDigit) ||
            (start + 4 < line.size() && isDigit(line[start + 4]))) {
            continue;
        }
        const auto year = line.substr(start, 4);
        if (year.starts_with("20") || year.starts_with("199")) {
            return true;
        }
    }
    return false;
}

// A lone "©" is no sign: the rarity symbol at the end of the number line reads as one.
constexpr std::string_view collectorCopyrightFragments[] = {
    "copyright", "nintendo", "creatures", "game freak", "gamefreak", "pokemon", "pokémon",
};

// The words of an illustrator's credit line that are a number with its total, each whole ("047/198", "O25/l98").
std::optional<CollectorNumberParser::Match> collectorNumberAfterCredit(std::string_view line)
{
    std::size_t start = 0;
    while (start < line.size()) {
        const auto end = std::min(line.find(' ', start), line.size());
        const auto word = line.substr(start, end - start);
        const auto slash = word.find('/');
        const auto hasDigit = [](std::string_view piece) { return std::ranges::any_of(piece, isDigit); };
        if (slash != std::string_view::npos && hasDigit(word.substr(0, slash)) && hasDigit(word.substr(slash + 1))) {
            if (auto match = CollectorNumberParser::firstMatch(word)) {
                return match;
            }
        }
        start = end + 1;
    }
    return std::nullopt;
}

// A regulation mark, alone or with the promo star read as one more character ("D", "D1", "F|").
bool collectorNumberIsMarkAndStar(std::string_view cleaned)
{
    return !cleaned.empty() && cleaned.size() <= 2 && isAsciiUpperLetter(cleaned[0]) &&
           (cleaned.size() == 1 || !isAsciiUpperLetter(cleaned[1]));
}

} // namespace

std::string CollectorNumberParser::normalizeComponent(std::string_view text)
{
    std::string withoutSpaces(text);
    withoutSpaces.erase(std::remove(withoutSpaces.begin(), withoutSpaces.end(), ' '), withoutSpaces.end());
    auto upper = collectorNumberUppercased(withoutSpaces);
    const bool hasLetterPrefix = upper.size() >= 2 && isAsciiUpperLetter(upper[0]) && isAsciiUpperLetter(upper[1]);
    // An S among a lettered number's digits ("TG1S") is a 5: no number prints an S after its first digit.
    bool pastTheLetters = false;
    for (char& character : upper) {
        pastTheLetters = pastTheLetters || (character >= '0' && character <= '9');
        switch (character) {
        case 'O':
            character = '0';
            break;
        case 'I':
        case 'L':
        case '|':
            character = '1';
            pastTheLetters = pastTheLetters || hasLetterPrefix;
            break;
        case 'S':
            if (!hasLetterPrefix || pastTheLetters) {
                character = '5';
            }
            break;
        default:
            break;
        }
    }
    return collectorNumberWithoutDoubledZeros(std::move(upper));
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

bool CollectorNumberParser::isCopyrightLine(std::string_view line)
{
    if (collectorNumberHoldsYear(line)) {
        return true;
    }
    const auto lower = Text::lowercased(line);
    return std::any_of(std::begin(collectorCopyrightFragments), std::end(collectorCopyrightFragments),
                       [&](std::string_view fragment) { return lower.find(fragment) != std::string::npos; });
}

std::optional<CollectorNumberParser::Match> CollectorNumberParser::numberLineMatch(std::string_view line)
{
    if (isCopyrightLine(line)) {
        return std::nullopt;
    }
    auto match =
        Text::lowercased(line).find("illus") != std::string::npos ? collectorNumberAfterCredit(line) : firstMatch(line);
    if (!match) {
        return std::nullopt;
    }
    const auto totalLetters = collectorNumberLetters(match->total);
    if (totalLetters.empty() || totalLetters == collectorNumberLetters(match->number)) {
        return match;
    }
    if (collectorNumberIsMarkAndStar(match->number) && totalLetters.size() >= 2 &&
        match->total.size() > totalLetters.size()) {
        return Match{.number = std::move(match->total), .total = {}};
    }
    return std::nullopt;
}

} // namespace tessavane
