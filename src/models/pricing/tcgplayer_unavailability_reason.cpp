/*
 * Turns unavailability reasons into their stored text and back, both directions reading the same
 * constexpr table.
 */
#include "models/pricing/tcgplayer_unavailability_reason.h"

#include "foundation/json/enum_names.h"

namespace tessavane {
namespace {

// Values already stored depend on these texts, so a case can be renamed freely but its text can't:
// "no_market_price" must keep naming noMarketPrice to be read back.
constexpr auto tcgplayerUnavailabilityReasonNames = enumNames<TCGplayerUnavailabilityReason>(
    {}, {
            {TCGplayerUnavailabilityReason::noMarketListing, "no_market_listing"},
            {TCGplayerUnavailabilityReason::noMarketPrice, "no_market_price"},
            {TCGplayerUnavailabilityReason::mappingUnavailable, "mapping_unavailable"},
            {TCGplayerUnavailabilityReason::providerUnavailable, "provider_unavailable"},
        });

} // namespace

std::string_view toString(TCGplayerUnavailabilityReason reason)
{
    return tcgplayerUnavailabilityReasonNames.toString(reason);
}

std::optional<TCGplayerUnavailabilityReason> tcgplayerUnavailabilityReasonFromString(std::string_view text)
{
    return tcgplayerUnavailabilityReasonNames.fromString(text);
}

} // namespace tessavane
