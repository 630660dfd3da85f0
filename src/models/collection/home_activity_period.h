#pragma once

#include "foundation/time/calendar_period.h"
#include "foundation/time/iso8601.h"

namespace tessavane {

// Where the home page's "added this week" and "added this month" periods begin.
namespace HomeActivityPeriod {

// The start of the calendar week containing `now` (the calendar's own first weekday); the start of the day when
// the calendar gives no week.
Timestamp weekStart(Timestamp now, const CalendarSettings& calendar);
// The same for the calendar month.
Timestamp monthStart(Timestamp now, const CalendarSettings& calendar);

} // namespace HomeActivityPeriod

} // namespace tessavane
