#pragma once

#include "foundation/time/iso8601.h"

#include <optional>
#include <string_view>

namespace tessavane {

// Dates in imported cells.
namespace ImportDateParser {

// The UTC midnight of a leading "yyyy-MM-dd" (a time after it is ignored). None for an empty text and for any text
// holding "/", whose day and month order cannot be told apart.
std::optional<Timestamp> parseCSV(std::optional<std::string_view> text);

} // namespace ImportDateParser

} // namespace tessavane
