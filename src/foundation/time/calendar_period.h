#pragma once

#include "foundation/time/iso8601.h"

#include <optional>
#include <string>

namespace tessavane {

// The calendar a period is counted in: its time zone and the locale whose rules decide where a week begins.
struct CalendarSettings {
    // An IANA zone ("Europe/Berlin"); an unknown one reads as UTC.
    std::string timeZoneID;
    // An ICU locale ("en_US", "de_DE").
    std::string localeID;

    // The user's: the process's default zone and locale.
    static CalendarSettings current();
};

enum class CalendarPeriodUnit {
    day,
    week,
    month,
};

namespace CalendarPeriod {

// Midnight at the start of the day, week or month that contains `now`; none when the calendar cannot tell.
std::optional<Timestamp> start(Timestamp now, const CalendarSettings& calendar, CalendarPeriodUnit unit);

} // namespace CalendarPeriod

} // namespace tessavane
