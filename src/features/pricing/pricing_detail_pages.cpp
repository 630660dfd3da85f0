/*
 * Turns card and variant identifiers into navigation routes and back, and registers the factories
 * that build a page from such a route. A route carries just a type and one string, so the history
 * target is packed into that string by priceHistory and unpacked by historyTarget; the two must
 * agree on the separator.
 */
#include "features/pricing/pricing_detail_pages.h"

#include "features/pricing/compare_prices_view.h"
#include "features/pricing/price_history_view.h"
#include "ui/navigation/navigation_page_registry.h"

namespace tessavane {

namespace PricingDetailRoutes {

NavigationRoute comparePrices(const CardID& cardID)
{
    return {std::string(comparePricesType), cardID.rawValue()};
}

NavigationRoute priceHistory(const CardID& cardID, const std::optional<CardVariantID>& variantID)
{
    std::string identifier = cardID.rawValue();
    if (variantID) {
        identifier += "|" + variantID->rawValue();
    }
    return {std::string(priceHistoryType), identifier};
}

HistoryTarget historyTarget(const NavigationRoute& route)
{
    // The first bar splits the string: "c1|v2" gives card "c1" and variant "v2", and "c1" alone
    // gives no variant. A card identifier must therefore hold no bar, while later bars stay in the
    // variant.
    const auto bar = route.identifier.find('|');
    if (bar == std::string::npos) {
        return {CardID(route.identifier), std::nullopt};
    }
    return {CardID(route.identifier.substr(0, bar)), CardVariantID(route.identifier.substr(bar + 1))};
}

} // namespace PricingDetailRoutes

void registerPricingDetailPages(NavigationPageRegistry& registry, std::optional<PricingScreenDependencies> dependencies,
                                ExternalLinkOpener openLink)
{
    // The factories keep their own copies of the dependencies and the opener, since they run after
    // this function has returned.
    registry.registerPage(std::string(PricingDetailRoutes::comparePricesType),
                          [dependencies, openLink](const NavigationRoute& route, QWidget* parent) -> QWidget* {
                              return new ComparePricesView(CardID(route.identifier), dependencies, openLink, parent);
                          });
    registry.registerPage(std::string(PricingDetailRoutes::priceHistoryType),
                          [dependencies](const NavigationRoute& route, QWidget* parent) -> QWidget* {
                              auto target = PricingDetailRoutes::historyTarget(route);
                              return new PriceHistoryView(std::move(target.cardID), std::move(target.variantID),
                                                          dependencies, parent);
                          });
}

} // namespace tessavane
