#pragma once

#include "foundation/time/iso8601.h"

#include <string>
#include <string_view>

namespace tessavane::DateDisplayFormat {

// The abbreviated date style without time ("Dec 17, 2026" in en_US), in the current locale and time zone.
std::string abbreviatedDate(Timestamp instant);
// The abbreviated date with the short time ("Dec 17, 2026, 6:55 AM" in en_US), in the current locale and zone.
std::string abbreviatedDateShortTime(Timestamp instant);

// The same with an ICU locale identifier ("de_DE") and a time zone identifier ("Europe/Berlin").
std::string abbreviatedDate(Timestamp instant, std::string_view localeID, std::string_view timeZoneID);
std::string abbreviatedDateShortTime(Timestamp instant, std::string_view localeID, std::string_view timeZoneID);

} // namespace tessavane::DateDisplayFormat
