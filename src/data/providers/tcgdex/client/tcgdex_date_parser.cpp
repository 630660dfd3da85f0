/*
 * Turns date texts into timestamps. ISO 8601 text is handed to the shared parser, while HTTP
 * header dates are read here from left to right by small helpers that share one position and move
 * it past what they matched. Any mismatch, unknown name or impossible date or time gives no value
 * instead of an exception.
 */
#include "data/providers/tcgdex/client/tcgdex_date_parser.h"

#include <array>
#include <chrono>

namespace tessavane::TCGdexDateParser {
namespace {

// Folds A to Z only, so the result does not depend on the process locale.
bool equalsIgnoringASCIICase(std::string_view lhs, std::string_view rhs)
{
    if (lhs.size() != rhs.size()) {
        return false;
    }
    for (std::size_t index = 0; index < lhs.size(); ++index) {
        auto a = lhs[index];
        auto b = rhs[index];
        if (a >= 'A' && a <= 'Z') {
            a = static_cast<char>(a - 'A' + 'a');
        }
        if (b >= 'A' && b <= 'Z') {
            b = static_cast<char>(b - 'A' + 'a');
        }
        if (a != b) {
            return false;
        }
    }
    return true;
}

// Reads up to maximumDigits digits and succeeds if at least minimumDigits were there. On failure
// position and value may already have changed, so the caller has to give up on the text.
bool readNumber(std::string_view text, std::size_t& position, std::size_t minimumDigits, std::size_t maximumDigits,
                int& value)
{
    std::size_t digits = 0;
    value = 0;
    // The digit limit also keeps value small: with four digits at most it cannot exceed 9999.
    while (position < text.size() && digits < maximumDigits && text[position] >= '0' && text[position] <= '9') {
        value = value * 10 + (text[position] - '0');
        ++position;
        ++digits;
    }
    return digits >= minimumDigits;
}

bool expect(std::string_view text, std::size_t& position, std::string_view expected)
{
    // substr throws if position lies beyond the end. That cannot happen as long as each helper
    // advances only over characters it has matched.
    if (text.substr(position, expected.size()) != expected) {
        return false;
    }
    position += expected.size();
    return true;
}

bool readName(std::string_view text, std::size_t& position, const std::array<std::string_view, 12>& names,
              std::size_t count, int& index)
{
    const auto word = text.substr(position, 3);
    // The limit matters for the weekdays, which fill 7 of 12 entries. An empty word at the end of
    // the text would match one of the empty entries and push position past the end.
    for (std::size_t candidate = 0; candidate < count; ++candidate) {
        if (equalsIgnoringASCIICase(word, names[candidate])) {
            index = static_cast<int>(candidate);
            position += 3;
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<Timestamp> date(std::optional<std::string_view> text)
{
    return ISO8601::date(text);
}

std::optional<Timestamp> httpDate(std::string_view text)
{
    static constexpr std::array<std::string_view, 12> weekdays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr std::array<std::string_view, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::size_t position = 0;
    int weekday = 0, day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    // The || chain stops at the first failure, and its order is the order of the fields in the
    // text. The day takes one or two digits, so "6 " and "06 " both read as 6; the other numbers
    // have a fixed width.
    if (!readName(text, position, weekdays, 7, weekday) || !expect(text, position, ", ") ||
        !readNumber(text, position, 1, 2, day) || !expect(text, position, " ") ||
        !readName(text, position, months, 12, month) || !expect(text, position, " ") ||
        !readNumber(text, position, 4, 4, year) || !expect(text, position, " ") ||
        !readNumber(text, position, 2, 2, hour) || !expect(text, position, ":") ||
        !readNumber(text, position, 2, 2, minute) || !expect(text, position, ":") ||
        !readNumber(text, position, 2, 2, second) || !expect(text, position, " ")) {
        return std::nullopt;
    }
    // The whole remainder is compared, so text after the zone is refused as well.
    const auto zone = text.substr(position);
    if (!equalsIgnoringASCIICase(zone, "GMT") && !equalsIgnoringASCIICase(zone, "UTC")) {
        return std::nullopt;
    }
    // Month names are indexed from 0 and chrono counts from 1: "Nov" is index 10 and becomes month
    // 11. The weekday has to be a known name but plays no part in the result.
    const std::chrono::year_month_day calendarDay{std::chrono::year(year),
                                                  std::chrono::month(static_cast<unsigned>(month + 1)),
                                                  std::chrono::day(static_cast<unsigned>(day))};
    // ok() refuses days the month does not have, such as 30 February. Second 60 is let through for
    // leap seconds; 23:59:60 adds up to 86400 seconds, the next day's midnight.
    if (!calendarDay.ok() || hour > 23 || minute > 59 || second > 60) {
        return std::nullopt;
    }
    const auto midnight = std::chrono::sys_days(calendarDay);
    const auto instant =
        midnight + std::chrono::hours(hour) + std::chrono::minutes(minute) + std::chrono::seconds(second);
    return Timestamp(std::chrono::duration_cast<std::chrono::nanoseconds>(instant.time_since_epoch()));
}

} // namespace tessavane::TCGdexDateParser
