#pragma once

#include "foundation/decimal/decimal.h"

#include <optional>
#include <string_view>

namespace tessavane {

// Amounts of money in imported cells, as collectors and spreadsheets write them.
namespace ImportMoneyParser {

// Trimmed; a leading "$", "€" or "£" dropped; of "," and "." the one that comes last is the decimal separator (a
// lone "," is one too) and the other groups digits; the number at the start is read and the rest ignored ("12.50
// USD" is 12.5). None for no number ("USD 12") and for a negative one.
std::optional<Decimal> parse(std::optional<std::string_view> text);

} // namespace ImportMoneyParser

} // namespace tessavane
