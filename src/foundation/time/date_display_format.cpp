/*
 * Writes instants as short localized dates, with or without the time, through ICU. The public
 * functions choose a time style, a locale and a zone, either the process defaults or the named
 * ones, and leave the work to dateDisplayFormatted, which builds a formatter for each call and
 * throws if ICU supplies none.
 */
#include "foundation/time/date_display_format.h"

#include <memory>
#include <stdexcept>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace tessavane::DateDisplayFormat {
namespace {

std::string dateDisplayFormatted(Timestamp instant, icu::DateFormat::EStyle timeStyle, const icu::Locale& locale,
                                 icu::TimeZone* zone)
{
    // The medium date style is the abbreviated one: a short month name, the day and the year.
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, timeStyle, locale));
    if (!format) {
        throw std::runtime_error("date formatter unavailable");
    }
    // The formatter takes ownership of the zone and deletes it, so callers pass a fresh one. With
    // null it keeps the default zone.
    if (zone) {
        format->adoptTimeZone(zone);
    }
    // UDate is a double of milliseconds since 1970, so nanoseconds are divided by a million:
    // 1,500,000 become 1.5.
    const auto milliseconds = static_cast<double>(instant.time_since_epoch().count()) / 1.0e6;
    icu::UnicodeString text;
    format->format(static_cast<UDate>(milliseconds), text);
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

icu::TimeZone* zoneNamed(std::string_view timeZoneID)
{
    // The result belongs to whoever receives it. An unknown identifier gives ICU's unknown zone,
    // which behaves as GMT, not null. The length is passed along because a string_view need not
    // end in a zero byte.
    return icu::TimeZone::createTimeZone(
        icu::UnicodeString::fromUTF8(icu::StringPiece(timeZoneID.data(), static_cast<int32_t>(timeZoneID.size()))));
}

icu::Locale dateDisplayFormatLocaleNamed(std::string_view localeID)
{
    // The copy supplies the terminating zero that createFromName needs.
    return icu::Locale::createFromName(std::string(localeID).c_str());
}

} // namespace

std::string abbreviatedDate(Timestamp instant)
{
    return dateDisplayFormatted(instant, icu::DateFormat::kNone, icu::Locale::getDefault(), nullptr);
}

std::string abbreviatedDateShortTime(Timestamp instant)
{
    return dateDisplayFormatted(instant, icu::DateFormat::kShort, icu::Locale::getDefault(), nullptr);
}

std::string abbreviatedDate(Timestamp instant, std::string_view localeID, std::string_view timeZoneID)
{
    return dateDisplayFormatted(instant, icu::DateFormat::kNone, dateDisplayFormatLocaleNamed(localeID),
                                zoneNamed(timeZoneID));
}

std::string abbreviatedDateShortTime(Timestamp instant, std::string_view localeID, std::string_view timeZoneID)
{
    return dateDisplayFormatted(instant, icu::DateFormat::kShort, dateDisplayFormatLocaleNamed(localeID),
                                zoneNamed(timeZoneID));
}

} // namespace tessavane::DateDisplayFormat
