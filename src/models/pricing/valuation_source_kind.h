#pragma once

#include <array>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace tessavane {

// The kind of market value, or the manual value, a valuation comes from.
enum class ValuationSourceKind {
    tcgplayerMarket,
    tcgplayerMid,
    tcgplayerRange,
    cardmarketTrend,
    cardmarketAverage,
    priceCharting,
    manual,
    unavailable,
    multiple,
};

// Declaration order.
inline constexpr std::array<ValuationSourceKind, 9> allValuationSourceKinds{
    ValuationSourceKind::tcgplayerMarket, ValuationSourceKind::tcgplayerMid,      ValuationSourceKind::tcgplayerRange,
    ValuationSourceKind::cardmarketTrend, ValuationSourceKind::cardmarketAverage, ValuationSourceKind::priceCharting,
    ValuationSourceKind::manual,          ValuationSourceKind::unavailable,       ValuationSourceKind::multiple};

std::string_view toString(ValuationSourceKind value);
// Exact, case-sensitive text only; any other text gives none.
std::optional<ValuationSourceKind> valuationSourceKindFromString(std::string_view text);
// Encoded as its text; decoding an unknown text throws JSONCoding::DecodingError.
void to_json(nlohmann::json& json, ValuationSourceKind value);
void from_json(const nlohmann::json& json, ValuationSourceKind& value);

} // namespace tessavane
