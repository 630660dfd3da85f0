/*
 * Maps the preferred market to its stored text and back through a single compile-time table.
 */
#include "domain/models/pricing/preferred_pricing_market.h"

#include "foundation/json/enum_names.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

// Both functions below rely on this table alone, so a market added to the enum needs its entry
// here too. Renaming a text would leave values stored under the old one without a match.
constexpr auto names =
    enumNames<PreferredPricingMarket>({}, {
                                              {PreferredPricingMarket::automatic, "automatic"},
                                              {PreferredPricingMarket::tcgplayer, "tcgplayer"},
                                              {PreferredPricingMarket::cardmarket, "cardmarket"},
                                              {PreferredPricingMarket::pricecharting, "pricecharting"},
                                          });

} // namespace

std::string_view toString(PreferredPricingMarket value)
{
    return names.toString(value);
}

std::optional<PreferredPricingMarket> preferredPricingMarketFromString(std::string_view text)
{
    return names.fromString(text);
}

} // namespace tessavane
