#pragma once

#include "models/pricing/marketplace_product.h"
#include "models/pricing/price_snapshot.h"
#include "models/taxonomy/taxonomy_records.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// One marketplace as the card page offers it: the link to the card's exact product there, or to a search.
struct MarketplaceComparison {
    Marketplace marketplace;
    // The card's product at this marketplace, exact or not.
    std::optional<MarketplaceProduct> product;
    // The newest price of the card at this marketplace.
    std::optional<PriceSnapshot> latestSnapshot;
    std::string destinationURL;
    // The link leads to the card's own product page.
    bool isExactMatch = false;

    friend bool operator==(const MarketplaceComparison&, const MarketplaceComparison&) = default;
};

// One comparison per marketplace, in the marketplaces' order, each with the first product and the first snapshot
// of that marketplace. The link is the product's page when the product is an exact or provider-mapped match with a
// web address; otherwise the product's web search address, else a search for the text at the marketplace (or on the
// web search endpoint). Addresses that are not http or https are never offered.
std::vector<MarketplaceComparison> marketplaceComparisons(const std::vector<Marketplace>& marketplaces,
                                                          const std::vector<MarketplaceProduct>& products,
                                                          const std::vector<PriceSnapshot>& snapshots,
                                                          std::string_view searchText,
                                                          std::string_view webSearchEndpoint);

} // namespace tessavane
