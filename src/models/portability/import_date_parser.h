#pragma once

#include "foundation/time/iso8601.h"

#include <optional>
#include <string_view>

namespace tessavane {

// Dates in imported cells.
namespace ImportDateParser {

// The UTC midnight of the date a cell holds: a leading "yyyy-MM-dd" (a time after it is ignored), "yyyy/MM/dd",
// "dd.MM.yyyy" as day-first locales write it, and "d/M/yyyy" or "M/d/yyyy" when one of the two is above 12 or both are
// the same, so the order does not matter. None for an empty text, any other form and a day and month that could be
// either ("3/5/2024").
std::optional<Timestamp> parseCSV(std::optional<std::string_view> text);

} // namespace ImportDateParser

} // namespace tessavane
