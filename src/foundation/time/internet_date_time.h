#pragma once

#include "foundation/time/iso8601.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessavane::ISO8601 {

// Strictly yyyy-MM-ddTHH:mm:ss, then a fraction after the seconds exactly when `withFraction`, then "Z" or
// ±HH:MM; nothing else before or after.
std::optional<Timestamp> internetDateTime(std::string_view text, bool withFraction);
// yyyy-MM-ddTHH:mm:ssZ in UTC, the fraction of the second dropped.
std::string internetDateTimeString(Timestamp instant);

} // namespace tessavane::ISO8601
