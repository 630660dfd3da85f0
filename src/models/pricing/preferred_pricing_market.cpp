/*
 * Converts the preferred market to and from its stored text, and to the code of the marketplace it
 * takes prices from. The text uses one table for both directions. The code comes from a switch and
 * cannot be turned back into the preference, because two values share one code.
 */
#include "models/pricing/preferred_pricing_market.h"

#include "foundation/json/enum_names.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

constexpr auto preferredPricingMarketNames =
    enumNames<PreferredPricingMarket>({}, {
                                              {PreferredPricingMarket::automatic, "automatic"},
                                              {PreferredPricingMarket::tcgplayer, "tcgplayer"},
                                              {PreferredPricingMarket::cardmarket, "cardmarket"},
                                              {PreferredPricingMarket::pricecharting, "pricecharting"},
                                          });

} // namespace

std::string_view toString(PreferredPricingMarket value)
{
    return preferredPricingMarketNames.toString(value);
}

std::optional<PreferredPricingMarket> preferredPricingMarketFromString(std::string_view text)
{
    return preferredPricingMarketNames.fromString(text);
}

std::string_view marketplaceCode(PreferredPricingMarket value)
{
    switch (value) {
    case PreferredPricingMarket::cardmarket:
        return "cardmarket";
    case PreferredPricingMarket::pricecharting:
        return "pricecharting";
    // Both values leave by the last return: automatic has the text "automatic" but the code
    // "tcgplayer". A value outside the enum gets that code too.
    case PreferredPricingMarket::automatic:
    case PreferredPricingMarket::tcgplayer:
        break;
    }
    return "tcgplayer";
}

} // namespace tessavane
