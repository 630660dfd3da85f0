/*
 * Converts valuation source kinds to and from their text names through one table and builds the
 * JSON form on top of that. Reading JSON goes through valuationSourceKindFromString and turns its
 * empty result into a DecodingError, so JSON callers get an exception where text callers get an
 * empty optional.
 */
#include "domain/models/pricing/valuation_source_kind.h"

#include "foundation/json/json_coding.h"

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace tessavane {
namespace {

constexpr std::array<std::pair<ValuationSourceKind, std::string_view>, 9> valuationSourceKindNames{{
    {ValuationSourceKind::tcgplayerMarket, "tcgplayer_market"},
    {ValuationSourceKind::tcgplayerMid, "tcgplayer_mid"},
    {ValuationSourceKind::tcgplayerRange, "tcgplayer_range"},
    {ValuationSourceKind::cardmarketTrend, "cardmarket_trend"},
    {ValuationSourceKind::cardmarketAverage, "cardmarket_average"},
    {ValuationSourceKind::priceCharting, "pricecharting"},
    {ValuationSourceKind::manual, "manual"},
    {ValuationSourceKind::unavailable, "unavailable"},
    {ValuationSourceKind::multiple, "multiple"},
}};

} // namespace

std::string_view toString(ValuationSourceKind value)
{
    for (const auto& [candidate, name] : valuationSourceKindNames) {
        if (candidate == value) {
            return name;
        }
    }
    return {};
}

std::optional<ValuationSourceKind> valuationSourceKindFromString(std::string_view text)
{
    for (const auto& [value, name] : valuationSourceKindNames) {
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

void to_json(nlohmann::json& json, ValuationSourceKind value)
{
    json = std::string(toString(value));
}

void from_json(const nlohmann::json& json, ValuationSourceKind& value)
{
    // A value that is not a string is dumped to its JSON text: 5 becomes "5", matches no name and
    // shows up in the error below.
    const auto text = json.is_string() ? json.get<std::string>() : json.dump();
    const auto decoded = valuationSourceKindFromString(text);
    if (!decoded) {
        throw JSONCoding::DecodingError("Unknown ValuationSourceKind: " + text);
    }
    // Assigned only once the lookup has succeeded, so a throw leaves the caller's value as it was.
    value = *decoded;
}

} // namespace tessavane
