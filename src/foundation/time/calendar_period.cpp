/*
 * Finds where calendar periods begin and moves instants by calendar steps, using ICU. Both
 * operations get a calendar set to the instant from calendarAt, change its fields and read the
 * time back. One UErrorCode runs through the ICU calls of an operation; ICU functions do nothing
 * once it holds a failure, so a check at the end covers the steps before it.
 */
#include "foundation/time/calendar_period.h"

#include "foundation/text/icu_conversion.h"

#include <chrono>
#include <memory>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace tessavane {
namespace {

std::int64_t calendarMilliseconds(Timestamp instant)
{
    return static_cast<std::int64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch()).count());
}

} // namespace

CalendarSettings CalendarSettings::current()
{
    // createDefault hands over a new object that the caller must delete.
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString zoneID;
    zone->getID(zoneID);
    return {icu_text::toUtf8(zoneID), icu::Locale::getDefault().getName()};
}

namespace {

std::unique_ptr<icu::Calendar> calendarAt(Timestamp instant, const CalendarSettings& calendar, UErrorCode& status)
{
    // createInstance adopts the time zone made here, so it must not be deleted separately.
    std::unique_ptr<icu::Calendar> instance(
        icu::Calendar::createInstance(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(calendar.timeZoneID)),
                                      icu::Locale(calendar.localeID.c_str()), status));
    if (U_FAILURE(status) || !instance) {
        return nullptr;
    }
    instance->setTime(static_cast<UDate>(calendarMilliseconds(instant)), status);
    return U_FAILURE(status) ? nullptr : std::move(instance);
}

} // namespace

namespace CalendarPeriod {

std::optional<Timestamp> start(Timestamp now, const CalendarSettings& calendar, CalendarPeriodUnit unit)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto instance = calendarAt(now, calendar, status);
    if (!instance) {
        return std::nullopt;
    }
    if (unit == CalendarPeriodUnit::week) {
        const int weekday = instance->get(UCAL_DAY_OF_WEEK, status);
        // Days since the locale's first weekday; adding 7 keeps the remainder from going negative.
        // ICU numbers Sunday 1, so with weeks starting on Monday (2) a Wednesday gives (4 - 2 + 7)
        // % 7 = 2 and a Sunday (1 - 2 + 7) % 7 = 6.
        const int daysIntoWeek = (weekday - static_cast<int>(instance->getFirstDayOfWeek(status)) + 7) % 7;
        // add carries into the month and year, so a week may begin in the month before.
        instance->add(UCAL_DATE, -daysIntoWeek, status);
    } else if (unit == CalendarPeriodUnit::month) {
        instance->set(UCAL_DATE, 1);
    }
    // The clock fields are set rather than a duration subtracted, so the result is local midnight
    // even if the zone's offset changed during the period.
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

std::optional<Timestamp> adding(Timestamp instant, const CalendarSettings& calendar, CalendarStepUnit unit, int amount)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto instance = calendarAt(instant, calendar, status);
    if (!instance) {
        return std::nullopt;
    }
    // A negative amount moves back. A day added to 31 January gives 1 February.
    instance->add(unit == CalendarStepUnit::year ? UCAL_YEAR : UCAL_DATE, amount, status);
    const UDate moved = instance->getTime(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    // ICU counts whole milliseconds: the step is applied to the instant itself so its finer digits stay.
    const auto step = static_cast<std::int64_t>(moved) - calendarMilliseconds(instant);
    // The step is the real time between both instants: a day across Berlin's spring change is 23
    // hours, or 82,800,000 ms.
    return instant + std::chrono::milliseconds(step);
}

} // namespace CalendarPeriod

} // namespace tessavane
