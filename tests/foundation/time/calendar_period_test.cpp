#include "foundation/time/calendar_period.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

TEST(CalendarPeriodTest, PeriodsStartAtLocalMidnightByTheCalendarsRules)
{
    struct Case {
        std::string zone;
        std::string locale;
        std::string now;
        CalendarPeriodUnit unit;
        std::string start;
    };
    const std::vector<Case> cases = {
        // A Sunday evening: weeks that begin on Monday started six days earlier, those that begin on Sunday today.
        {"UTC", "de_DE", "2024-05-12T20:00:00.000Z", CalendarPeriodUnit::week, "2024-05-06T00:00:00.000Z"},
        {"UTC", "en_US", "2024-05-12T20:00:00.000Z", CalendarPeriodUnit::week, "2024-05-12T00:00:00.000Z"},
        {"UTC", "en_US", "2024-05-01T15:00:00.000Z", CalendarPeriodUnit::month, "2024-05-01T00:00:00.000Z"},
        {"UTC", "en_US", "2024-05-01T15:00:00.000Z", CalendarPeriodUnit::day, "2024-05-01T00:00:00.000Z"},
        // A week that began in the previous month.
        {"UTC", "de_DE", "2024-05-02T08:00:00.000Z", CalendarPeriodUnit::week, "2024-04-29T00:00:00.000Z"},
        // Midnight in Berlin (UTC+2 in summer).
        {"Europe/Berlin", "de_DE", "2024-05-12T20:00:00.000Z", CalendarPeriodUnit::week, "2024-05-05T22:00:00.000Z"},
        {"Europe/Berlin", "de_DE", "2024-05-03T10:00:00.000Z", CalendarPeriodUnit::month, "2024-04-30T22:00:00.000Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone + " " + c.locale + " " + c.now);
        const auto start = CalendarPeriod::start(*ISO8601::date(c.now), {c.zone, c.locale}, c.unit);
        ASSERT_TRUE(start);
        EXPECT_EQ(ISO8601::string(*start), c.start);
    }
}

TEST(CalendarPeriodTest, StepsMoveByCalendarDaysAndYearsInTheZone)
{
    struct Case {
        std::string zone;
        std::string instant;
        CalendarStepUnit unit;
        int amount;
        std::string moved;
    };
    const std::vector<Case> cases = {
        {"UTC", "2024-05-12T20:00:00.123Z", CalendarStepUnit::day, -7, "2024-05-05T20:00:00.123Z"},
        // Across the change to summer time in Berlin the wall-clock time stays, so the step is an hour short.
        {"Europe/Berlin", "2024-04-05T10:00:00.000Z", CalendarStepUnit::day, -30, "2024-03-06T11:00:00.000Z"},
        {"UTC", "2024-02-29T12:00:00.000Z", CalendarStepUnit::year, -1, "2023-02-28T12:00:00.000Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone + " " + c.instant);
        const auto moved = CalendarPeriod::adding(*ISO8601::date(c.instant), {c.zone, "en_US"}, c.unit, c.amount);
        ASSERT_TRUE(moved);
        EXPECT_EQ(ISO8601::string(*moved), c.moved);
    }
    // Digits below the millisecond survive the step.
    const auto fine = *ISO8601::date("2024-05-12T20:00:00.000Z") + std::chrono::microseconds(250);
    EXPECT_EQ(*CalendarPeriod::adding(fine, {"UTC", "en_US"}, CalendarStepUnit::day, -1) + std::chrono::days(1), fine);
}

} // namespace
} // namespace tessavane
