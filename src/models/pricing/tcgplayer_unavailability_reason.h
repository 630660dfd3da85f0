#pragma once

#include <optional>
#include <string_view>

namespace tessavane {

// Why the TCGplayer price guide could not price a card variant; stored as "no_market_listing", "no_market_price",
// "mapping_unavailable", "provider_unavailable".
enum class TCGplayerUnavailabilityReason {
    noMarketListing,
    noMarketPrice,
    mappingUnavailable,
    providerUnavailable,
};

std::string_view toString(TCGplayerUnavailabilityReason reason);
std::optional<TCGplayerUnavailabilityReason> tcgplayerUnavailabilityReasonFromString(std::string_view text);

} // namespace tessavane
