#pragma once

#include "foundation/decimal/decimal.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// Display texts for money and shares. The forms without a locale use the process's current locale;
// the others take an ICU locale identifier such as "de_DE".
struct MoneyFormatter {
    // Currency style for the ISO 4217 code with exactly two fraction digits. A code that is not three
    // letters is shown as the unknown currency ("XXX"), so bad data never hides the amount.
    static std::optional<std::string> display(const std::optional<Decimal>& amount, std::string_view currencyCode);
    static std::optional<std::string> display(const std::optional<Decimal>& amount, std::string_view currencyCode,
                                              std::string_view localeID);

    // "+" or "-" followed by display() of the magnitude; zero has no sign. The locale never places the sign.
    static std::string signedDisplay(const Decimal& amount, std::string_view currencyCode);
    static std::string signedDisplay(const Decimal& amount, std::string_view currencyCode, std::string_view localeID);

    // Percent style with exactly one fraction digit, where 1 is one hundred percent.
    static std::optional<std::string> percent(const std::optional<Decimal>& fraction);
    static std::optional<std::string> percent(const std::optional<Decimal>& fraction, std::string_view localeID);
};

} // namespace tessavane
