/*
 * Converts between instants and their stored or displayed text, and supplies the process's clock.
 * The parsers advance one shared position through readDigits and expect, then let makeUtc check
 * the ranges; date tries the accepted forms from the strictest to the loosest. Stamps are written
 * in UTC, while localDay and DisplayDate::year go through the C library's local time zone. The
 * clock offset is the one piece of shared state, and now adds it to each reading.
 */
#include "foundation/time/iso8601.h"

#include "foundation/time/clock_offset.h"
#include "foundation/time/internet_date_time.h"

#include <atomic>
#include <cctype>
#include <cstdint>
#include <ctime>
#include <fmt/format.h>
#include <functional>
#include <string>
#include <vector>

namespace tessavane {
namespace {

using namespace std::chrono;

// Reads exactly count digits. The position moves only on success, but value may hold a partial
// number after a failure. Callers ask for at most four digits, so the int cannot overflow.
bool readDigits(std::string_view text, std::size_t& position, std::size_t count, int& value)
{
    if (position + count > text.size()) {
        return false;
    }
    value = 0;
    for (std::size_t index = 0; index < count; ++index) {
        const char character = text[position + index];
        if (!std::isdigit(static_cast<unsigned char>(character))) {
            return false;
        }
        value = value * 10 + (character - '0');
    }
    position += count;
    return true;
}

// A mismatch leaves the position alone, which lets parseDateTime try 'Z' first and then a sign at
// the same place.
bool expect(std::string_view text, std::size_t& position, char character)
{
    if (position >= text.size() || text[position] != character) {
        return false;
    }
    ++position;
    return true;
}

std::optional<Timestamp> makeUtc(int year, int month, int day, int hour, int minute, int second)
{
    // Lower bounds for the time are not needed, as readDigits yields no negative numbers. Second
    // 60 is let through for leap seconds and runs over: 23:59:60 becomes 00:00:00 of the next day.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) {
        return std::nullopt;
    }
    const year_month_day calendarDay{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                     std::chrono::day(static_cast<unsigned>(day))};
    // Catches days that the month lacks, such as 30 February.
    if (!calendarDay.ok()) {
        return std::nullopt;
    }
    // The day becomes a Timestamp first, so the additions run in its 128-bit nanoseconds.
    return Timestamp(sys_days(calendarDay)) + hours(hour) + minutes(minute) + seconds(second);
}

bool parseDay(std::string_view text, std::size_t& position, int& year, int& month, int& day)
{
    return readDigits(text, position, 4, year) && expect(text, position, '-') && readDigits(text, position, 2, month) &&
           expect(text, position, '-') && readDigits(text, position, 2, day);
}

// Internet date-time: yyyy-MM-ddTHH:mm:ss[.fraction](Z|±HH:MM), the whole text.
std::optional<Timestamp> parseDateTime(std::string_view text, bool withFraction)
{
    std::size_t position = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!parseDay(text, position, year, month, day) || !expect(text, position, 'T') ||
        !readDigits(text, position, 2, hour) || !expect(text, position, ':') ||
        !readDigits(text, position, 2, minute) || !expect(text, position, ':') ||
        !readDigits(text, position, 2, second)) {
        return std::nullopt;
    }
    nanoseconds fraction{0};
    if (withFraction) {
        if (!expect(text, position, '.')) {
            return std::nullopt;
        }
        std::int64_t digits = 0;
        int count = 0;
        while (position < text.size() && std::isdigit(static_cast<unsigned char>(text[position]))) {
            // Digits past the ninth are finer than a nanosecond: they are consumed, so the text
            // still parses, but not stored.
            if (count < 9) {
                digits = digits * 10 + (text[position] - '0');
                ++count;
            }
            ++position;
        }
        if (count == 0) {
            return std::nullopt;
        }
        // Scales the digits to nanoseconds: ".5" is read as 5 with count 1, and eight zeros make
        // it 500,000,000.
        for (int pad = count; pad < 9; ++pad) {
            digits *= 10;
        }
        fraction = nanoseconds(digits);
    }
    minutes offset{0};
    if (expect(text, position, 'Z')) {
        offset = minutes(0);
    } else if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        const int sign = text[position] == '-' ? -1 : 1;
        ++position;
        int offsetHours = 0, offsetMinutes = 0;
        if (!readDigits(text, position, 2, offsetHours) || !expect(text, position, ':') ||
            !readDigits(text, position, 2, offsetMinutes)) {
            return std::nullopt;
        }
        // The sign covers hours and minutes alike: "-05:30" gives -330 minutes.
        offset = minutes(sign * (offsetHours * 60 + offsetMinutes));
    } else {
        return std::nullopt;
    }
    if (position != text.size()) {
        return std::nullopt;
    }
    const auto base = makeUtc(year, month, day, hour, minute, second);
    if (!base) {
        return std::nullopt;
    }
    // The written time is ahead of UTC by the offset, so it is subtracted: 12:00:00+02:00 is
    // 10:00:00 UTC.
    return *base + fraction - offset;
}

std::optional<Timestamp> parseCalendarDay(std::string_view text)
{
    // Only the first ten characters count, so whatever follows the day is ignored. A shorter text
    // is taken whole and then fails in parseDay.
    std::string normalized(text.substr(0, 10));
    for (auto& character : normalized) {
        if (character == '/') {
            character = '-';
        }
    }
    std::size_t position = 0;
    int year = 0, month = 0, day = 0;
    if (!parseDay(normalized, position, year, month, day) || position != normalized.size()) {
        return std::nullopt;
    }
    return makeUtc(year, month, day, 0, 0, 0);
}

// Whole seconds since 1970 fit a time_t for every year.
std::time_t timeOf(Timestamp instant)
{
    // Floored, not truncated, so half a second before 1970 gives -1 and not 0.
    return static_cast<std::time_t>(floor<seconds>(instant).time_since_epoch().count());
}

} // namespace

std::size_t hashOf(Timestamp instant)
{
    const auto ticks = instant.time_since_epoch().count();
    const auto low = std::hash<std::int64_t>{}(ticks.low());
    // The high half only sign-extends the low one for every count a 64-bit clock could hold.
    if (ticks.high() == (ticks.low() < 0 ? -1 : 0)) {
        return low;
    }
    // Beyond the 64-bit range the high half is mixed in, so that instants sharing their low bits
    // do not all hash alike.
    return low ^ (std::hash<std::int64_t>{}(ticks.high()) * 0x9e3779b97f4a7c15ULL);
}

namespace ISO8601 {

std::string string(Timestamp instant)
{
    // Rounding down keeps the remainder non-negative before 1970: one millisecond before it is
    // second -1 plus 999 ms, written 1969-12-31T23:59:59.999Z.
    const auto wholeSeconds = floor<seconds>(instant);
    // Digits finer than a millisecond are cut off, not rounded.
    const auto millis = static_cast<int>(duration_cast<milliseconds>(instant - wholeSeconds).count());
    const auto day = floor<days>(wholeSeconds);
    const year_month_day calendarDay{day};
    const hh_mm_ss time{wholeSeconds - day};
    const int year = static_cast<int>(calendarDay.year());
    // The fixed template has room for four year digits and no sign; other years go to fmt below.
    if (year >= 0 && year <= 9999) {
        // Written digit by digit: sync encodes a time for every record, and this is fmt's text to the byte.
        std::string text = "0000-00-00T00:00:00.000Z";
        // Fills a field from its last digit leftwards, so short values get leading zeros: 7 in
        // width 3 becomes "007". The value must not be negative, since '0' plus a negative
        // remainder is no digit.
        const auto put = [&](std::size_t at, long value, int width) {
            for (int digit = width - 1; digit >= 0; --digit, value /= 10) {
                text[at + std::size_t(digit)] = static_cast<char>('0' + value % 10);
            }
        };
        put(0, year, 4);
        put(5, static_cast<unsigned>(calendarDay.month()), 2);
        put(8, static_cast<unsigned>(calendarDay.day()), 2);
        put(11, time.hours().count(), 2);
        put(14, time.minutes().count(), 2);
        put(17, time.seconds().count(), 2);
        put(20, millis, 3);
        return text;
    }
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", static_cast<int>(calendarDay.year()),
                       static_cast<unsigned>(calendarDay.month()), static_cast<unsigned>(calendarDay.day()),
                       time.hours().count(), time.minutes().count(), time.seconds().count(), millis);
}

namespace {
// Atomic because one thread may set it while others read the clock. Relaxed order is enough, as no
// other data depends on it.
std::atomic<std::int64_t> clockOffsetMilliseconds{0};
} // namespace

Timestamp now()
{
    return system_clock::now() + milliseconds(clockOffsetMilliseconds.load(std::memory_order_relaxed));
}

std::string nowString()
{
    return string(now());
}

std::string stampAfter(std::optional<std::string_view> replaced)
{
    return stampAfter(replaced, now());
}

std::string stampAfter(std::optional<std::string_view> replaced, Timestamp current)
{
    const auto before = date(replaced);
    // A millisecond is the smallest step that string writes. With a replaced stamp at 10:00:00.500
    // and current at 10:00:00.200, the result is 10:00:00.501. An absent or unreadable stamp
    // leaves before empty, and current is used.
    return string(before && *before >= current ? *before + milliseconds(1) : current);
}

void setClockOffset(std::chrono::milliseconds offset)
{
    clockOffsetMilliseconds.store(offset.count(), std::memory_order_relaxed);
}

std::optional<Timestamp> date(std::optional<std::string_view> text)
{
    if (!text || text->empty()) {
        return std::nullopt;
    }
    // The order matters: the date-time forms must match the whole text, while parseCalendarDay
    // looks at ten characters and would drop the time of a full stamp. As the last resort it also
    // reads "2024-05-01T99:00:00Z" as midnight of that day.
    if (auto parsed = parseDateTime(*text, true)) {
        return parsed;
    }
    if (auto parsed = parseDateTime(*text, false)) {
        return parsed;
    }
    return parseCalendarDay(*text);
}

std::optional<Timestamp> internetDateTime(std::string_view text, bool withFraction)
{
    return parseDateTime(text, withFraction);
}

std::optional<std::string> calendarString(std::optional<Timestamp> instant)
{
    if (!instant) {
        return std::nullopt;
    }
    // The day is the UTC one, rounded down so instants before 1970 stay on their own day.
    const year_month_day calendarDay{floor<days>(*instant)};
    return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(calendarDay.year()),
                       static_cast<unsigned>(calendarDay.month()), static_cast<unsigned>(calendarDay.day()));
}

std::optional<Timestamp> localDay(std::optional<std::string_view> text)
{
    // Shorter texts are refused, so head below has exactly ten characters.
    if (!text || text->size() <= 9) {
        return std::nullopt;
    }
    const auto head = text->substr(0, 10);
    // Ten digits without a dash overflow an int; three numbers in ten characters always fit one.
    std::vector<std::int64_t> numbers;
    std::size_t start = 0;
    while (start <= head.size()) {
        // Without another dash, find returns npos, which is brought down to 10; start then becomes
        // 11 and the loop ends.
        const auto end = std::min(head.find('-', start), head.size());
        const auto piece = head.substr(start, end - start);
        if (!piece.empty()) {
            bool numeric = true;
            std::int64_t value = 0;
            for (const char character : piece) {
                if (!std::isdigit(static_cast<unsigned char>(character))) {
                    numeric = false;
                    break;
                }
                value = value * 10 + (character - '0');
            }
            // Empty and non-numeric pieces are skipped rather than refused at once; the count
            // below decides. "2024-05-xx" leaves two numbers and gives nothing.
            if (numeric) {
                numbers.push_back(value);
            }
        }
        start = end + 1;
    }
    if (numbers.size() != 3) {
        return std::nullopt;
    }
    std::tm parts{};
    // tm counts years from 1900 and months from 0, so 2024-05-01 becomes 124, 4 and 1.
    parts.tm_year = static_cast<int>(numbers[0]) - 1900;
    parts.tm_mon = static_cast<int>(numbers[1]) - 1;
    parts.tm_mday = static_cast<int>(numbers[2]);
    // A negative value makes mktime work out itself whether daylight-saving time applies on that
    // day.
    parts.tm_isdst = -1;
    // mktime carries days past the month's end over instead of refusing them: 2024-02-31 becomes 2
    // March.
    const std::time_t local = std::mktime(&parts);
    if (local == static_cast<std::time_t>(-1)) {
        return std::nullopt;
    }
    return Timestamp(sys_seconds(seconds(local)));
}

std::string internetDateTimeString(Timestamp instant)
{
    // Rounded down, so before 1970 too the dropped fraction leads to the earlier second.
    const auto wholeSeconds = floor<seconds>(instant);
    const auto day = floor<days>(wholeSeconds);
    const year_month_day calendarDay{day};
    const hh_mm_ss time{wholeSeconds - day};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", static_cast<int>(calendarDay.year()),
                       static_cast<unsigned>(calendarDay.month()), static_cast<unsigned>(calendarDay.day()),
                       time.hours().count(), time.minutes().count(), time.seconds().count());
}

} // namespace ISO8601

namespace DisplayDate {

std::optional<std::string> year(std::optional<Timestamp> instant)
{
    if (!instant) {
        return std::nullopt;
    }
    const auto seconds = timeOf(*instant);
    std::tm parts{};
    // localtime_r fills the caller's struct, so threads do not share a result buffer. The local
    // year can differ from the UTC one: 2023-12-31T23:30Z is already 2024 in Berlin.
    localtime_r(&seconds, &parts);
    return std::to_string(parts.tm_year + 1900);
}

} // namespace DisplayDate

} // namespace tessavane
