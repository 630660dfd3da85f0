/*
 * Ties each request reason to its stored text through one compile-time table, and separately picks
 * out the reasons a user waits for.
 */
#include "models/pricing/pricing_network_source.h"

#include "foundation/json/enum_names.h"

namespace tessavane {
namespace {

// These texts are stored, so changing one would break the link to values already saved; a new
// reason needs its own entry here.
constexpr auto pricingNetworkSourceNames =
    enumNames<PricingNetworkSource>({}, {
                                            {PricingNetworkSource::matchConfirmation, "pricing_match_confirmation"},
                                            {PricingNetworkSource::manualRefresh, "pricing_manual_refresh"},
                                            {PricingNetworkSource::catalogBuild, "pricing_catalog_build"},
                                            {PricingNetworkSource::refresh, "pricing_refresh"},
                                        });

} // namespace

std::string_view toString(PricingNetworkSource source)
{
    return pricingNetworkSourceNames.toString(source);
}

bool isInteractive(PricingNetworkSource source)
{
    // A reason not named here, such as catalogBuild or refresh, counts as not interactive.
    return source == PricingNetworkSource::matchConfirmation || source == PricingNetworkSource::manualRefresh;
}

} // namespace tessavane
