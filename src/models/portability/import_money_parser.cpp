#include "models/portability/import_money_parser.h"

#include <algorithm>
#include <string>

namespace tessavane::ImportMoneyParser {
namespace {

std::string_view trimmed(std::string_view text, std::string_view blanks)
{
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string_view withoutCurrencySign(std::string_view text)
{
    for (const std::string_view sign : {"$", "\u20AC", "\u00A3"}) {
        if (text.starts_with(sign)) {
            return trimmed(text.substr(sign.size()), " \t");
        }
    }
    return text;
}

std::string withPointAsDecimalSeparator(std::string_view text)
{
    const auto lastComma = text.rfind(',');
    if (lastComma == std::string_view::npos) {
        return std::string(text);
    }
    const auto lastPoint = text.rfind('.');
    const bool commaIsDecimal = lastPoint == std::string_view::npos || lastComma > lastPoint;
    const char grouping = commaIsDecimal ? '.' : ',';
    std::string normalized;
    normalized.reserve(text.size());
    for (const char character : text) {
        if (character == grouping) {
            continue;
        }
        normalized += character == ',' ? '.' : character;
    }
    return normalized;
}

// The longest leading "[sign]digits[.digits]".
std::string_view leadingNumber(std::string_view text)
{
    std::size_t index = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    const auto isDigit = [&](std::size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
    bool digits = false;
    while (isDigit(index)) {
        ++index;
        digits = true;
    }
    if (index < text.size() && text[index] == '.' && (digits || isDigit(index + 1))) {
        ++index;
        while (isDigit(index)) {
            ++index;
            digits = true;
        }
    }
    return digits ? text.substr(0, index) : std::string_view{};
}

} // namespace

std::optional<Decimal> parse(std::optional<std::string_view> text)
{
    if (!text) {
        return std::nullopt;
    }
    const auto amount = withoutCurrencySign(trimmed(*text, " \t\n\r\f\v"));
    if (amount.empty()) {
        return std::nullopt;
    }
    const auto normalized = withPointAsDecimalSeparator(amount);
    const auto number = leadingNumber(normalized);
    if (number.empty()) {
        return std::nullopt;
    }
    const auto value = Decimal::fromString(number);
    if (!value || value->isNegative()) {
        return std::nullopt;
    }
    return value;
}

} // namespace tessavane::ImportMoneyParser
