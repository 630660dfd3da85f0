/*
 * Pairs each marketplace with its product and price, then picks the link to offer. The choice
 * falls through from the product's own page to its stored search address and last to a search
 * built by MarketplaceLinks, so every comparison gets its destination from exactly one of the
 * three.
 */
#include "models/pricing/marketplace_comparison.h"

#include "models/pricing/marketplace_links.h"

#include <algorithm>

namespace tessavane {

std::vector<MarketplaceComparison> marketplaceComparisons(const std::vector<Marketplace>& marketplaces,
                                                          const std::vector<MarketplaceProduct>& products,
                                                          const std::vector<PriceSnapshot>& snapshots,
                                                          std::string_view searchText,
                                                          std::string_view webSearchEndpoint)
{
    std::vector<MarketplaceComparison> comparisons;
    comparisons.reserve(marketplaces.size());
    for (const auto& marketplace : marketplaces) {
        MarketplaceComparison comparison{.marketplace = marketplace};
        // The first match wins, so the caller's order decides when a marketplace has several
        // products.
        const auto product = std::ranges::find(products, marketplace.id, &MarketplaceProduct::marketplaceID);
        if (product != products.end()) {
            comparison.product = *product;
        }
        // No timestamps are compared: the snapshots must arrive newest first for this to be the
        // latest one.
        const auto snapshot = std::ranges::find(snapshots, marketplace.id, &PriceSnapshot::marketplaceID);
        if (snapshot != snapshots.end()) {
            comparison.latestSnapshot = *snapshot;
        }
        const auto& found = comparison.product;
        // Other match types keep their product in the comparison, but its page is not used as the
        // link.
        const bool mapped = found && (found->matchType == ProductMatchType::exact ||
                                      found->matchType == ProductMatchType::providerMapping);
        if (mapped && found->productURL && MarketplaceLinks::isOpenable(*found->productURL)) {
            comparison.destinationURL = *found->productURL;
            comparison.isExactMatch = true;
        } else if (found && found->searchURL && MarketplaceLinks::isOpenable(*found->searchURL)) {
            // Also reached by an exact match whose page is absent or not openable; isExactMatch
            // then stays false.
            comparison.destinationURL = *found->searchURL;
        } else {
            comparison.destinationURL = MarketplaceLinks::searchDestination(marketplace, searchText, webSearchEndpoint);
        }
        comparisons.push_back(std::move(comparison));
    }
    return comparisons;
}

} // namespace tessavane
