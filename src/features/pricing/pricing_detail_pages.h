#pragma once

#include "features/pricing/pricing_screen_dependencies.h"
#include "foundation/ids/typed_id.h"
#include "ui/navigation/navigation_route.h"
#include "ui/platform/external_link_opener.h"

#include <optional>
#include <string_view>

namespace tessavane {

class NavigationPageRegistry;

// The price pages a card page pushes: the comparison of a card and the history of a card or of one of its variants.
namespace PricingDetailRoutes {

inline constexpr std::string_view comparePricesType = "pricing.comparePrices";
inline constexpr std::string_view priceHistoryType = "pricing.priceHistory";

NavigationRoute comparePrices(const CardID& cardID);
// The identifier is the card, then "|" and the variant when one is given.
NavigationRoute priceHistory(const CardID& cardID, const std::optional<CardVariantID>& variantID);

struct HistoryTarget {
    CardID cardID;
    std::optional<CardVariantID> variantID;
};
HistoryTarget historyTarget(const NavigationRoute& route);

} // namespace PricingDetailRoutes

// Registers the comparison and history pages for their routes; they read nothing without dependencies.
void registerPricingDetailPages(NavigationPageRegistry& registry, std::optional<PricingScreenDependencies> dependencies,
                                ExternalLinkOpener openLink = desktopLinkOpener());

} // namespace tessavane
