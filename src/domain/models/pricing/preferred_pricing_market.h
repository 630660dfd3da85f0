#pragma once

#include <optional>
#include <string_view>

namespace tessavane {

// The market whose prices are preferred when valuing cards; automatic lets the valuation choose. Stored as the case
// name.
enum class PreferredPricingMarket {
    automatic,
    tcgplayer,
    cardmarket,
    pricecharting,
};

std::string_view toString(PreferredPricingMarket value);
// Case-sensitive; unknown text gives none.
std::optional<PreferredPricingMarket> preferredPricingMarketFromString(std::string_view text);

} // namespace tessavane
