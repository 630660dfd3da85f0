#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tessavane {

// The market whose observations value the collection; automatic names TCGplayer. Stored as its raw value.
enum class PreferredPricingMarket {
    automatic,
    tcgplayer,
    cardmarket,
    pricecharting,
};

// Declaration order.
inline constexpr std::array<PreferredPricingMarket, 4> allPreferredPricingMarkets{
    PreferredPricingMarket::automatic, PreferredPricingMarket::tcgplayer, PreferredPricingMarket::cardmarket,
    PreferredPricingMarket::pricecharting};

std::string_view toString(PreferredPricingMarket value);
// Case-sensitive; unknown text gives none.
std::optional<PreferredPricingMarket> preferredPricingMarketFromString(std::string_view text);
// The code of the marketplace whose observations the market values from: "tcgplayer", "cardmarket" or
// "pricecharting".
std::string_view marketplaceCode(PreferredPricingMarket value);

} // namespace tessavane
