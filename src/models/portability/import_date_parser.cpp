/*
 * Reads the date in an imported cell by trying its forms in turn: dotted, slashed, then a leading
 * ISO date. The first two are split into numbers and checked against the calendar before they
 * become a timestamp, and a form that matches but holds no real date is refused without trying the
 * next.
 */
#include "models/portability/import_date_parser.h"

#include "foundation/text/text_folding.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <string>

namespace tessavane::ImportDateParser {
namespace {

// Three runs of digits split by `separator`, each of 1 to 4 digits, and nothing else.
std::optional<std::array<int, 3>> threeNumbers(std::string_view text, char separator)
{
    std::array<int, 3> numbers{};
    std::array<std::size_t, 3> widths{};
    std::size_t part = 0;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    while (true) {
        const auto [next, error] = std::from_chars(at, end, numbers[part]);
        widths[part] = static_cast<std::size_t>(next - at);
        // A missing number leaves the width at 0, so "3..2024" and "3/5/" are refused here.
        if (error != std::errc() || widths[part] == 0 || widths[part] > 4 || numbers[part] < 0) {
            return std::nullopt;
        }
        if (++part == 3) {
            return next == end ? std::optional(numbers) : std::nullopt;
        }
        if (next == end || *next != separator) {
            return std::nullopt;
        }
        at = next + 1;
    }
}

std::optional<Timestamp> dateOf(int year, int month, int day)
{
    // February is let through with 29 days here and checked against the leap year below. The year
    // range refuses two-digit years, so "03.05.24" is no date.
    constexpr std::array<int, 12> monthDays{31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1000 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > monthDays[static_cast<std::size_t>(month - 1)]) {
        return std::nullopt;
    }
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month == 2 && day == 29 && !leap) {
        return std::nullopt;
    }
    char iso[16];
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", year, month, day);
    return ISO8601::date(iso);
}

} // namespace

std::optional<Timestamp> parseCSV(std::optional<std::string_view> text)
{
    if (!text) {
        return std::nullopt;
    }
    const auto cell = Text::trimmedView(*text);
    if (cell.empty()) {
        return std::nullopt;
    }
    if (const auto parts = threeNumbers(cell, '.')) {
        return dateOf((*parts)[2], (*parts)[1], (*parts)[0]);
    }
    if (const auto parts = threeNumbers(cell, '/')) {
        const auto [first, second, third] = *parts;
        if (first >= 1000) {
            return dateOf(first, second, third);
        }
        // "25/12/2024" is day-first and "12/25/2024" month-first, as only one order gives a month.
        // "13/14/2024" fits neither and is refused below.
        if (first > 12 && second <= 12) {
            return dateOf(third, second, first);
        }
        if (second > 12 && first <= 12) {
            return dateOf(third, first, second);
        }
        return first == second ? dateOf(third, first, second) : std::nullopt;
    }
    // Without this, "2024-03-05/2024-03-09" would be read as its first date, because only ten
    // characters are looked at below.
    if (cell.find('/') != std::string_view::npos) {
        return std::nullopt;
    }
    return ISO8601::date(cell.substr(0, 10));
}

} // namespace tessavane::ImportDateParser
