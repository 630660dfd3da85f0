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

// The calendar fields an instant can be moved by.
enum class CalendarStepUnit {
    day,
    year,
};

namespace CalendarPeriod {

// Midnight at the start of the day, week or month that contains `now`; none when the calendar cannot tell.
std::optional<Timestamp> start(Timestamp now, const CalendarSettings& calendar, CalendarPeriodUnit unit);

// `instant` moved by whole calendar days or years in the calendar's zone, not by fixed lengths of time: the
// wall-clock time stays across a daylight-saving change, and 29 February a year back gives 28 February. None when
// the calendar cannot tell.
std::optional<Timestamp> adding(Timestamp instant, const CalendarSettings& calendar, CalendarStepUnit unit, int amount);

} // namespace CalendarPeriod

} // namespace tessavane
