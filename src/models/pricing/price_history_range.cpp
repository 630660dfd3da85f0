/*
 * Names the spans of a price history and works out where each begins. The spans in days subtract a
 * fixed length, while the year goes through the calendar, because its length varies.
 */
#include "models/pricing/price_history_range.h"

#include "foundation/json/enum_names.h"

#include <chrono>
#include <cstdint>

namespace tessavane {
namespace {

constexpr auto priceHistoryRangeNames =
    enumNames<PriceHistoryRange>({}, {
                                         {PriceHistoryRange::sevenDays, "sevenDays"},
                                         {PriceHistoryRange::thirtyDays, "thirtyDays"},
                                         {PriceHistoryRange::ninetyDays, "ninetyDays"},
                                         {PriceHistoryRange::oneYear, "oneYear"},
                                         {PriceHistoryRange::all, "all"},
                                     });

// The same time of day on the same calendar day (UTC) a year earlier; 29 February falls back to the 28th.
std::optional<Timestamp> priceHistoryYearBefore(Timestamp now)
{
    using namespace std::chrono;
    const auto seconds = static_cast<std::int64_t>(duration_cast<std::chrono::seconds>(now.time_since_epoch()).count());
    // Integer division rounds toward zero, so negative times are shifted first to round down: -1
    // second gives (-1 - 86,399) / 86,400 = -1, the last day of 1969, where plain division would
    // give day 0.
    const auto dayNumber = seconds >= 0 ? seconds / 86'400 : (seconds - 86'399) / 86'400;
    const sys_days today{days(dayNumber)};
    auto earlier = year_month_day(today) - years(1);
    // Subtracting a year keeps month and day, so 29 February 2024 becomes 29 February 2023, which
    // does not exist; the month's last day replaces it.
    if (!earlier.ok()) {
        earlier = earlier.year() / earlier.month() / last;
    }
    // The last day of a month exists in every valid year, so only a year outside the range of
    // std::chrono gets here.
    if (!earlier.ok()) {
        return std::nullopt;
    }
    // Moving `now` by whole days keeps its time of day. The gap is 366 days from 1 March 2024 and
    // 365 from 1 March 2025.
    return now - (today - sys_days(earlier));
}

} // namespace

std::string_view toString(PriceHistoryRange value)
{
    return priceHistoryRangeNames.toString(value);
}

std::optional<PriceHistoryRange> priceHistoryRangeFromString(std::string_view text)
{
    return priceHistoryRangeNames.fromString(text);
}

std::optional<Timestamp> startDate(PriceHistoryRange range, Timestamp now)
{
    using std::chrono::days;
    switch (range) {
    case PriceHistoryRange::sevenDays:
        return now - days(7);
    case PriceHistoryRange::thirtyDays:
        return now - days(30);
    case PriceHistoryRange::ninetyDays:
        return now - days(90);
    case PriceHistoryRange::oneYear:
        return priceHistoryYearBefore(now);
    case PriceHistoryRange::all:
        // None means no lower bound here, not a failure.
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace tessavane
