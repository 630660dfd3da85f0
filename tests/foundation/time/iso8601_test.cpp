/*
 * Pins how instants are written, parsed, stamped and reduced to days, with most inputs held in
 * tables beside their expected instants. The expected values come from two helpers that do plain
 * calendar arithmetic in UTC, so they do not depend on the parser under test. Tests whose result
 * could depend on the local zone switch TZ for their own scope. The later tests repeat the round
 * trip over years 1 to 9999, where a 64-bit nanosecond count would overflow.
 */
#include "foundation/time/iso8601.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>

namespace tessavane {
namespace {

using namespace std::chrono;

// Adds the time of day to the UTC midnight of the date, so no time zone enters the expected
// values.
Timestamp utc(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0,
              milliseconds millis = milliseconds(0))
{
    return sys_days(std::chrono::year(year) / month / day) + hours(hour) + minutes(minute) + seconds(second) + millis;
}

// Runs a test in a time zone of its own choosing.
class ScopedTimeZone {
public:
    // Changes the environment of the whole process, so scopes must nest and no other thread may
    // read the zone meanwhile.
    explicit ScopedTimeZone(const char* zone)
    {
        // The old value is copied before setenv, which may invalidate the pointer that getenv
        // returned.
        if (const char* previous = std::getenv("TZ")) {
            m_previous = previous;
        }
        setenv("TZ", zone, 1);
        // The C library takes over a changed TZ when tzset runs.
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_previous) {
            setenv("TZ", m_previous->c_str(), 1);
        } else {
            // A TZ that was unset must be removed again, because an empty value would select UTC
            // and not the system's zone.
            unsetenv("TZ");
        }
        tzset();
    }

private:
    // Empty when TZ was not set at all, which the destructor must tell apart from a set value.
    std::optional<std::string> m_previous;
};

TEST(ISO8601Test, WritesUtcWithMillisecondsAndZ)
{
    EXPECT_EQ(ISO8601::string(utc(2024, 5, 1, 8, 30)), "2024-05-01T08:30:00.000Z");
    EXPECT_EQ(ISO8601::string(utc(2024, 5, 1, 8, 30, 5, milliseconds(123))), "2024-05-01T08:30:05.123Z");
    // Digits below the millisecond are cut off, not rounded: 999 microseconds still write .000.
    EXPECT_EQ(ISO8601::string(utc(2024, 5, 1, 8, 30, 5) + microseconds(999)), "2024-05-01T08:30:05.000Z");
    // This instant lies 500 ms before the epoch, so its count is negative; the seconds must round
    // down to 59 for the fraction to stay positive.
    EXPECT_EQ(ISO8601::string(utc(1969, 12, 31, 23, 59, 59, milliseconds(500))), "1969-12-31T23:59:59.500Z");
    EXPECT_EQ(ISO8601::date(ISO8601::nowString()).has_value(), true);
}

TEST(ISO8601Test, ParsesStampsAndPlainDays)
{
    // An offset is subtracted to reach UTC: 10:30+02:00 and 06:00-02:30 both give 08:30. A time
    // without seconds and zone is ignored and leaves midnight UTC of the day. Days that do not
    // exist, such as 29 February 2023, give no value.
    const struct {
        const char* text;
        std::optional<Timestamp> expected;
    } cases[] = {
        {"2024-05-01T08:30:00.000Z", utc(2024, 5, 1, 8, 30)},
        {"2024-05-01T08:30:00.123Z", utc(2024, 5, 1, 8, 30, 0, milliseconds(123))},
        {"2024-05-01T08:30:00.5Z", utc(2024, 5, 1, 8, 30, 0, milliseconds(500))},
        {"2024-05-01T08:30:00Z", utc(2024, 5, 1, 8, 30)},
        {"2024-05-01T10:30:00+02:00", utc(2024, 5, 1, 8, 30)},
        {"2024-05-01T06:00:00.250-02:30", utc(2024, 5, 1, 8, 30, 0, milliseconds(250))},
        {"2024-05-01", utc(2024, 5, 1)},
        {"2024/05/01", utc(2024, 5, 1)},
        {"2024-05-01 08:30", utc(2024, 5, 1)},
        {"2024-05-01T08:30", utc(2024, 5, 1)},
        {"2024-02-29", utc(2024, 2, 29)},
        {"", std::nullopt},
        {"May 1", std::nullopt},
        {"2024-5-1", std::nullopt},
        {"2024-13-01", std::nullopt},
        {"2023-02-29", std::nullopt},
        {"01/05/2024", std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(ISO8601::date(std::string_view(testCase.text)), testCase.expected) << testCase.text;
    }
    EXPECT_EQ(ISO8601::date(std::nullopt), std::nullopt);
}

// The changes of one edit are stamped against one reading of the clock: each is that instant, or a millisecond after
// the change it replaces where that is not earlier.
TEST(ISO8601Test, AChangeIsStampedAtTheGivenInstantOrJustAfterWhatItReplaces)
{
    const auto current = *ISO8601::date("2026-03-01T10:00:00.500Z");
    // A replaced stamp that cannot be parsed counts as none, so the given instant is used
    // unchanged.
    const std::pair<std::optional<std::string_view>, std::string> cases[] = {
        {std::nullopt, "2026-03-01T10:00:00.500Z"},
        {"2026-03-01T09:59:59.000Z", "2026-03-01T10:00:00.500Z"},
        {"2026-03-01T10:00:00.500Z", "2026-03-01T10:00:00.501Z"},
        {"2026-03-02T08:00:00.000Z", "2026-03-02T08:00:00.001Z"},
        {"not a stamp", "2026-03-01T10:00:00.500Z"},
    };
    for (const auto& [replaced, stamp] : cases) {
        EXPECT_EQ(ISO8601::stampAfter(replaced, current), stamp) << replaced.value_or("none");
    }
}

TEST(ISO8601Test, CalendarStringIsTheUtcDay)
{
    // This zone is 14 hours ahead of UTC, so 23:30 on 1 May is already 2 May there; a day taken
    // from local time would fail.
    ScopedTimeZone zone("Pacific/Kiritimati");
    EXPECT_EQ(ISO8601::calendarString(utc(2024, 5, 1, 23, 30)), "2024-05-01");
    EXPECT_EQ(ISO8601::calendarString(std::nullopt), std::nullopt);
}

TEST(ISO8601Test, LocalDayIsMidnightInTheUsersTimeZone)
{
    // Local midnight is 04:00 UTC in May and 05:00 UTC in January, so both offsets of the zone are
    // covered. A time after the day is ignored. Day 32 of May carries over to 1 June here, whereas
    // ill-formed text gives no value.
    ScopedTimeZone zone("America/New_York");
    const struct {
        std::optional<std::string_view> text;
        std::optional<Timestamp> expected;
    } cases[] = {
        {"2024-05-01", utc(2024, 5, 1, 4)}, {"2024-01-15T23:00:00Z", utc(2024, 1, 15, 5)},
        {"2024-05-32", utc(2024, 6, 1, 4)}, {"2024-5-1", std::nullopt},
        {"2024-xx-01", std::nullopt},       {"20240501000", std::nullopt},
        {"99999999999", std::nullopt},      {std::nullopt, std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(ISO8601::localDay(testCase.text), testCase.expected) << testCase.text.value_or("<none>");
    }
}

// Built from days so that dates past 2262 never pass through a 64-bit count of nanoseconds.
Timestamp farUtc(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0,
                 milliseconds millis = milliseconds(0))
{
    // The day becomes a Timestamp first, so the additions that follow run on that type.
    return Timestamp(sys_days(std::chrono::year(year) / month / day)) + hours(hour) + minutes(minute) +
           seconds(second) + millis;
}

TEST(ISO8601Test, StampsFromYearOneToYear9999RoundTrip)
{
    // The 1677 and 2262 rows lie just outside what a signed 64-bit count of nanoseconds from 1970
    // can hold, one at either end.
    const struct {
        const char* text;
        Timestamp instant;
    } cases[] = {
        {"0001-01-01T00:00:00.000Z", farUtc(1, 1, 1)},
        {"1677-09-21T00:12:43.145Z", farUtc(1677, 9, 21, 0, 12, 43, milliseconds(145))},
        {"2262-04-11T23:47:16.855Z", farUtc(2262, 4, 11, 23, 47, 16, milliseconds(855))},
        {"2999-01-01T00:00:00.000Z", farUtc(2999, 1, 1)},
        {"2999-06-15T12:34:56.789Z", farUtc(2999, 6, 15, 12, 34, 56, milliseconds(789))},
        {"9999-12-31T23:59:59.999Z", farUtc(9999, 12, 31, 23, 59, 59, milliseconds(999))},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(ISO8601::date(std::string_view(testCase.text)), testCase.instant) << testCase.text;
        EXPECT_EQ(ISO8601::string(testCase.instant), testCase.text);
    }
    EXPECT_EQ(ISO8601::date(std::string_view("2999-01-01")), farUtc(2999, 1, 1));
    // 02:00 at two hours ahead of UTC is midnight UTC, so the offset is applied to far dates too.
    EXPECT_EQ(ISO8601::date(std::string_view("2999-01-01T02:00:00+02:00")), farUtc(2999, 1, 1));
    EXPECT_EQ(ISO8601::calendarString(farUtc(9999, 12, 31, 23, 59)), "9999-12-31");
    EXPECT_EQ(ISO8601::calendarString(farUtc(1, 1, 1)), "0001-01-01");
}

TEST(ISO8601Test, InstantsOrderAcrossTheWholeRange)
{
    const Timestamp ordered[] = {
        farUtc(1, 1, 1),
        farUtc(1677, 9, 21),
        utc(1969, 12, 31, 23, 59, 59, milliseconds(999)),
        utc(1970, 1, 1),
        utc(2024, 5, 1),
        farUtc(2262, 4, 12),
        farUtc(2999, 1, 1),
        farUtc(9999, 12, 31, 23, 59, 59, milliseconds(999)),
    };
    for (std::size_t index = 1; index < std::size(ordered); ++index) {
        EXPECT_LT(ordered[index - 1], ordered[index]) << index;
        // Text order equals time order because years are padded to four digits and every field has
        // a fixed width.
        EXPECT_LT(ISO8601::string(ordered[index - 1]), ISO8601::string(ordered[index])) << index;
        EXPECT_EQ(ISO8601::date(ISO8601::string(ordered[index])), ordered[index]) << index;
    }
    EXPECT_EQ(farUtc(2999, 1, 1) - farUtc(2998, 12, 31), hours(24));
}

TEST(ISO8601Test, FarDaysAndYearsReadInTheUsersTimeZone)
{
    // In UTC local midnight is UTC midnight, so the expected instants need no offset.
    ScopedTimeZone zone("UTC");
    EXPECT_EQ(ISO8601::localDay(std::string_view("2999-03-01")), farUtc(2999, 3, 1));
    EXPECT_EQ(DisplayDate::year(farUtc(2999, 3, 1)), "2999");
    EXPECT_EQ(DisplayDate::year(farUtc(9999, 12, 31)), "9999");
}

TEST(DisplayDateTest, YearFollowsTheCurrentTimeZone)
{
    ScopedTimeZone zone("America/New_York");
    // 02:00 UTC on New Year's Day is 21:00 on 31 December in New York.
    EXPECT_EQ(DisplayDate::year(utc(2024, 1, 1, 2)), "2023");
    EXPECT_EQ(DisplayDate::year(utc(2024, 6, 1)), "2024");
    EXPECT_EQ(DisplayDate::year(std::nullopt), std::nullopt);
}

} // namespace
} // namespace tessavane
