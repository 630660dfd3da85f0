#pragma once

#include "foundation/decimal/decimal.h"

#include <optional>
#include <string_view>

namespace tessavane {

// Money as the database stores it: decimal text beside a currency code held elsewhere.
struct DecimalMoney {
    // Absent or empty text gives none; otherwise the text read with a point as decimal separator and no
    // grouping ("12.50"); text that is not wholly a number ("12,50", "12 EUR") gives none.
    static std::optional<Decimal> decode(std::optional<std::string_view> text);
};

} // namespace tessavane
