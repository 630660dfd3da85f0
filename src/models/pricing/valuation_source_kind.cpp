/*
 * Gives valuation source kinds one spelling for plain text and for JSON, since all four
 * conversions go through a single table. Text lookup reports an unknown name as none, while JSON
 * decoding reports it by throwing.
 */
#include "models/pricing/valuation_source_kind.h"

#include "foundation/json/enum_names.h"
#include "foundation/json/json_coding.h"

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace tessavane {
namespace {

// A new case needs a row here and a place in allValuationSourceKinds, whose size is fixed at 9.
// Note that priceCharting is written "pricecharting", so "price_charting" gives none.
constexpr auto valuationSourceKindNames = enumNames<ValuationSourceKind>(
    {"ValuationSourceKind"}, {
                                 {ValuationSourceKind::tcgplayerMarket, "tcgplayer_market"},
                                 {ValuationSourceKind::tcgplayerMid, "tcgplayer_mid"},
                                 {ValuationSourceKind::tcgplayerRange, "tcgplayer_range"},
                                 {ValuationSourceKind::cardmarketTrend, "cardmarket_trend"},
                                 {ValuationSourceKind::cardmarketAverage, "cardmarket_average"},
                                 {ValuationSourceKind::priceCharting, "pricecharting"},
                                 {ValuationSourceKind::manual, "manual"},
                                 {ValuationSourceKind::unavailable, "unavailable"},
                                 {ValuationSourceKind::multiple, "multiple"},
                             });

} // namespace

std::string_view toString(ValuationSourceKind value)
{
    return valuationSourceKindNames.toString(value);
}

std::optional<ValuationSourceKind> valuationSourceKindFromString(std::string_view text)
{
    return valuationSourceKindNames.fromString(text);
}

// nlohmann finds this overload by the enum's namespace; without it the library's default would
// write the underlying integer, which shifts when cases are reordered.
void to_json(nlohmann::json& json, ValuationSourceKind value)
{
    json = valuationSourceKindNames.encode(value);
}

// The assignment comes after decoding, so a throw leaves the target as it was.
void from_json(const nlohmann::json& json, ValuationSourceKind& value)
{
    value = valuationSourceKindNames.decode(json);
}

} // namespace tessavane
