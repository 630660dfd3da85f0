/*
 * Supplies the moment and calendar for analytics reads, each either injected or taken from the
 * system, and builds SQL filters from them.
 */
#include "data/stores/analytics/analytics_clock.h"

#include "data/stores/analytics/analytics_sql_filter.h"

#include <chrono>
#include <utility>

namespace tessavane {

AnalyticsClock::AnalyticsClock(Source source, std::optional<CalendarSettings> calendar)
    : m_source(std::move(source))
    , m_calendar(std::move(calendar))
{
}

Timestamp AnalyticsClock::now() const
{
    // An empty source falls back to the system clock, read anew at each call.
    return m_source ? m_source() : Timestamp(std::chrono::system_clock::now());
}

CalendarSettings AnalyticsClock::calendar() const
{
    return m_calendar.value_or(CalendarSettings::current());
}

AnalyticsClock AnalyticsClock::withCalendar(CalendarSettings calendar) const
{
    // Only the calendar is replaced; the copied source still supplies the moment.
    return AnalyticsClock(m_source, std::move(calendar));
}

AnalyticsSQLFilter AnalyticsClock::sqlFilter(const AnalyticsDashboardFilter& filter) const
{
    return AnalyticsSQLFilter(filter, now(), calendar());
}

} // namespace tessavane
