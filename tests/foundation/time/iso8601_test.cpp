#include "foundation/time/iso8601.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace tessavane {
namespace {

using namespace std::chrono;

Timestamp utc(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0,
              milliseconds millis = milliseconds(0))
{
    return sys_days(std::chrono::year(year) / month / day) + hours(hour) + minutes(minute) + seconds(second) + millis;
}

// Runs a test in a time zone of its own choosing.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* previous = std::getenv("TZ")) {
            m_previous = previous;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_previous) {
            setenv("TZ", m_previous->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> m_previous;
};

TEST(ISO8601Test, WritesUtcWithMillisecondsAndZ)
{
    EXPECT_EQ(ISO8601::string(utc(2024, 5, 1, 8, 30)), "2024-05-01T08:30:00.000Z");
    EXPECT_EQ(ISO8601::string(utc(2024, 5, 1, 8, 30, 5, milliseconds(123))), "2024-05-01T08:30:05.123Z");
    EXPECT_EQ(ISO8601::string(utc(2024, 5, 1, 8, 30, 5) + microseconds(999)), "2024-05-01T08:30:05.000Z");
    EXPECT_EQ(ISO8601::string(utc(1969, 12, 31, 23, 59, 59, milliseconds(500))), "1969-12-31T23:59:59.500Z");
    EXPECT_EQ(ISO8601::date(ISO8601::nowString()).has_value(), true);
}

TEST(ISO8601Test, ParsesStampsAndPlainDays)
{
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

TEST(ISO8601Test, CalendarStringIsTheUtcDay)
{
    ScopedTimeZone zone("Pacific/Kiritimati");
    EXPECT_EQ(ISO8601::calendarString(utc(2024, 5, 1, 23, 30)), "2024-05-01");
    EXPECT_EQ(ISO8601::calendarString(std::nullopt), std::nullopt);
}

TEST(ISO8601Test, LocalDayIsMidnightInTheUsersTimeZone)
{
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

TEST(DisplayDateTest, YearFollowsTheCurrentTimeZone)
{
    ScopedTimeZone zone("America/New_York");
    EXPECT_EQ(DisplayDate::year(utc(2024, 1, 1, 2)), "2023");
    EXPECT_EQ(DisplayDate::year(utc(2024, 6, 1)), "2024");
    EXPECT_EQ(DisplayDate::year(std::nullopt), std::nullopt);
}

} // namespace
} // namespace tessavane
