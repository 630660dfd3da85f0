#pragma once

#include "foundation/time/iso8601.h"

#include <optional>
#include <string_view>

namespace tessavane {

// The one reader of the dates TCGdex sends, independent of any locale.
namespace TCGdexDateParser {

// ISO 8601 with or without fractional seconds; else the first ten characters as "yyyy-MM-dd" ("/" read as "-") at
// midnight UTC; else none.
std::optional<Timestamp> date(std::optional<std::string_view> text);
// An HTTP date, "EEE, dd MMM yyyy HH:mm:ss zzz" with English names and the zone GMT (or UTC); else none.
std::optional<Timestamp> httpDate(std::string_view text);

} // namespace TCGdexDateParser

} // namespace tessavane
