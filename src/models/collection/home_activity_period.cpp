/*
 * Finds the start of the current week or month through one shared helper, so both fall back in the
 * same way.
 */
#include "models/collection/home_activity_period.h"

namespace tessavane::HomeActivityPeriod {
namespace {

Timestamp periodStart(Timestamp now, const CalendarSettings& calendar, CalendarPeriodUnit unit)
{
    if (const auto start = CalendarPeriod::start(now, calendar, unit)) {
        return *start;
    }
    // If even the day has no start, the result is `now` itself, so callers get a timestamp in
    // every case.
    return CalendarPeriod::start(now, calendar, CalendarPeriodUnit::day).value_or(now);
}

} // namespace

Timestamp weekStart(Timestamp now, const CalendarSettings& calendar)
{
    return periodStart(now, calendar, CalendarPeriodUnit::week);
}

Timestamp monthStart(Timestamp now, const CalendarSettings& calendar)
{
    return periodStart(now, calendar, CalendarPeriodUnit::month);
}

} // namespace tessavane::HomeActivityPeriod
