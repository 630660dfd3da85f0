#include "foundation/money/decimal_money.h"

namespace tessavane {

std::optional<Decimal> DecimalMoney::decode(std::optional<std::string_view> text)
{
    if (!text || text->empty()) {
        return std::nullopt;
    }
    return Decimal::fromString(*text);
}

} // namespace tessavane
