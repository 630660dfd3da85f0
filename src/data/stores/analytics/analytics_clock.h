#pragma once

#include "foundation/time/calendar_period.h"
#include "foundation/time/iso8601.h"

#include <functional>
#include <optional>

namespace tessavane {

class AnalyticsSQLFilter;
struct AnalyticsDashboardFilter;

// The moment and calendar the analytics reads measure from: range starts, the date-added filter and the stale-price
// cutoff.
class AnalyticsClock {
public:
    using Source = std::function<Timestamp()>;

    // The moment is taken from `source` (the system clock without one) in `calendar` (the user's calendar at each
    // call without one).
    explicit AnalyticsClock(Source source = {}, std::optional<CalendarSettings> calendar = std::nullopt);

    Timestamp now() const;
    CalendarSettings calendar() const;
    // The same source in a calendar fixed for every call.
    AnalyticsClock withCalendar(CalendarSettings calendar) const;
    // The filter's SQL form, its date-added start taken from now.
    AnalyticsSQLFilter sqlFilter(const AnalyticsDashboardFilter& filter) const;

private:
    Source m_source;
    std::optional<CalendarSettings> m_calendar;
};

} // namespace tessavane
