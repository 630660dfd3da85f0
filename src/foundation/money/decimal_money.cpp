/*
 * Turns stored decimal text into amounts and amounts into text for editing, padded to the fraction
 * digits ICU gives for the currency.
 */
#include "foundation/money/decimal_money.h"

#include <algorithm>
#include <unicode/ucurr.h>

namespace tessavane {
namespace {

constexpr int usualFractionDigits = 2;

bool isCurrencyCode(std::string_view code)
{
    return code.size() == 3 && std::all_of(code.begin(), code.end(), [](char character) {
               return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
           });
}

} // namespace

std::optional<Decimal> DecimalMoney::decode(std::optional<std::string_view> text)
{
    if (!text || text->empty()) {
        return std::nullopt;
    }
    return Decimal::fromString(*text);
}

int DecimalMoney::fractionDigits(std::string_view currencyCode)
{
    if (!isCurrencyCode(currencyCode)) {
        return usualFractionDigits;
    }
    // Widening each char is enough, since the check above let only ASCII letters through.
    const std::u16string code(currencyCode.begin(), currencyCode.end());
    UErrorCode status = U_ZERO_ERROR;
    const int32_t digits = ucurr_getDefaultFractionDigits(code.c_str(), &status);
    return U_FAILURE(status) ? usualFractionDigits : static_cast<int>(digits);
}

std::string DecimalMoney::editableText(const Decimal& amount, std::string_view currencyCode)
{
    std::string text = amount.description();
    const int wanted = fractionDigits(currencyCode);
    const auto point = text.find('.');
    // Counts the digits after the point: "12.5" in USD shows 1 of 2 and gains one zero, "7" gains
    // a point and two zeros, and "1200" in JPY is returned as it stands.
    const int shown = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
    if (shown >= wanted) {
        return text;
    }
    if (point == std::string::npos) {
        text += '.';
    }
    text.append(static_cast<std::size_t>(wanted - shown), '0');
    return text;
}

} // namespace tessavane
