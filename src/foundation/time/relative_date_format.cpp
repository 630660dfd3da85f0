/*
 * Turns the signed gap between two moments into localized text: the gap is counted in seconds, the
 * largest fitting unit is chosen, and ICU words the signed offset in the default locale. An ICU
 * failure yields an empty string instead of an error.
 */
#include "foundation/time/relative_date_format.h"

#include "foundation/text/icu_conversion.h"

#include <array>
#include <cstdint>
#include <unicode/reldatefmt.h>
#include <utility>

namespace tessavane::RelativeDateFormat {

std::string named(std::chrono::system_clock::time_point date, std::chrono::system_clock::time_point now)
{
    using std::chrono::duration_cast;
    using std::chrono::seconds;
    const std::int64_t elapsed = duration_cast<seconds>(date - now).count();
    const std::int64_t magnitude = elapsed < 0 ? -elapsed : elapsed;

    constexpr std::int64_t minute = 60;
    constexpr std::int64_t hour = 60 * minute;
    constexpr std::int64_t day = 24 * hour;
    // The order must stay largest first, since the loop stops at the first unit that fits. Months
    // and years have fixed lengths of 30 and 365 days, so a gap of 364 days comes out as 12
    // months.
    constexpr std::array<std::pair<std::int64_t, URelativeDateTimeUnit>, 6> units{{
        {365 * day, UDAT_REL_UNIT_YEAR},
        {30 * day, UDAT_REL_UNIT_MONTH},
        {7 * day, UDAT_REL_UNIT_WEEK},
        {day, UDAT_REL_UNIT_DAY},
        {hour, UDAT_REL_UNIT_HOUR},
        {minute, UDAT_REL_UNIT_MINUTE},
    }};
    // Below one minute no entry matches, so seconds stay with a length of 1 and 45 seconds gives
    // 45.
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    std::int64_t length = 1;
    for (const auto& [unitLength, candidate] : units) {
        if (magnitude >= unitLength) {
            unit = candidate;
            length = unitLength;
            break;
        }
    }
    // Whole units, truncated toward zero as a person reads "5 minutes ago" for five and a half.
    const double offset = static_cast<double>(elapsed / length);

    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter formatter(icu::Locale::getDefault(), nullptr, UDAT_STYLE_LONG,
                                             UDISPCTX_CAPITALIZATION_NONE, status);
    if (U_FAILURE(status)) {
        return {};
    }
    icu::UnicodeString text;
    formatter.format(offset, unit, text, status);
    if (U_FAILURE(status)) {
        return {};
    }
    return icu_text::toUtf8(text);
}

} // namespace tessavane::RelativeDateFormat
