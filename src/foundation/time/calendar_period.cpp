#include "foundation/time/calendar_period.h"

#include "foundation/text/icu_conversion.h"

#include <chrono>
#include <memory>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace tessavane {

CalendarSettings CalendarSettings::current()
{
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString zoneID;
    zone->getID(zoneID);
    return {icu_text::toUtf8(zoneID), icu::Locale::getDefault().getName()};
}

namespace CalendarPeriod {

std::optional<Timestamp> start(Timestamp now, const CalendarSettings& calendar, CalendarPeriodUnit unit)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> instance(
        icu::Calendar::createInstance(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(calendar.timeZoneID)),
                                      icu::Locale(calendar.localeID.c_str()), status));
    if (U_FAILURE(status) || !instance) {
        return std::nullopt;
    }
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    instance->setTime(static_cast<UDate>(static_cast<std::int64_t>(milliseconds)), status);
    if (unit == CalendarPeriodUnit::week) {
        const int weekday = instance->get(UCAL_DAY_OF_WEEK, status);
        const int daysIntoWeek = (weekday - static_cast<int>(instance->getFirstDayOfWeek(status)) + 7) % 7;
        instance->add(UCAL_DATE, -daysIntoWeek, status);
    } else if (unit == CalendarPeriodUnit::month) {
        instance->set(UCAL_DATE, 1);
    }
    instance->set(UCAL_HOUR_OF_DAY, 0);
    instance->set(UCAL_MINUTE, 0);
    instance->set(UCAL_SECOND, 0);
    instance->set(UCAL_MILLISECOND, 0);
    const UDate startMilliseconds = instance->getTime(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return Timestamp(std::chrono::milliseconds(static_cast<std::int64_t>(startMilliseconds)));
}

} // namespace CalendarPeriod

} // namespace tessavane
