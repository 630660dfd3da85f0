#pragma once

#include <optional>
#include <string_view>

namespace tessavane {

// Why one card's prices are requested; decides which sources the request coordinator asks and whether the user
// waits for it. Stored as "pricing_match_confirmation", "pricing_manual_refresh", "pricing_catalog_build",
// "pricing_refresh".
enum class PricingNetworkSource {
    matchConfirmation,
    manualRefresh,
    catalogBuild,
    refresh,
};

std::string_view toString(PricingNetworkSource source);
// A request the user waits for, counted as an interactive lookup.
bool isInteractive(PricingNetworkSource source);

} // namespace tessavane
