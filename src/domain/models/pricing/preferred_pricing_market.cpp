#include "domain/models/pricing/preferred_pricing_market.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

constexpr std::array<std::pair<PreferredPricingMarket, std::string_view>, 4> names{{
    {PreferredPricingMarket::automatic, "automatic"},
    {PreferredPricingMarket::tcgplayer, "tcgplayer"},
    {PreferredPricingMarket::cardmarket, "cardmarket"},
    {PreferredPricingMarket::pricecharting, "pricecharting"},
}};

} // namespace

std::string_view toString(PreferredPricingMarket value)
{
    for (const auto& [candidate, name] : names) {
        if (candidate == value) {
            return name;
        }
    }
    return {};
}

std::optional<PreferredPricingMarket> preferredPricingMarketFromString(std::string_view text)
{
    for (const auto& [value, name] : names) {
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace tessavane
