#pragma once

#include "foundation/decimal/decimal.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// Money as the database stores it: decimal text beside a currency code held elsewhere.
struct DecimalMoney {
    // Absent or empty text gives none; otherwise the text read with a point as decimal separator and no
    // grouping ("12.50"); text that is not wholly a number ("12,50", "12 EUR") gives none.
    static std::optional<Decimal> decode(std::optional<std::string_view> text);

    // The amount as a price field shows it for editing: plain notation with a point, no grouping or symbol, and at
    // least the currency's fraction digits ("12.50" for USD, "1200" for JPY). Finer digits are kept, never rounded
    // away; a code that is not three letters counts as a two-digit currency.
    static std::string editableText(const Decimal& amount, std::string_view currencyCode);
    // The fraction digits ISO 4217 gives the currency: 2 for USD and EUR, 0 for JPY; 2 for a malformed code.
    static int fractionDigits(std::string_view currencyCode);
};

} // namespace tessavane
