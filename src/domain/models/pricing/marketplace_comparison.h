#pragma once

#include "domain/models/pricing/price_snapshot.h"
#include "domain/models/taxonomy/taxonomy_records.h"

#include <optional>
#include <string>

namespace tessavane {

// One marketplace as the card page offers it: the link to the card's exact product there, or to a search.
struct MarketplaceComparison {
    Marketplace marketplace;
    // The newest price of the card at this marketplace.
    std::optional<PriceSnapshot> latestSnapshot;
    std::string destinationURL;
    // The link leads to the card's own product page.
    bool isExactMatch = false;

    friend bool operator==(const MarketplaceComparison&, const MarketplaceComparison&) = default;
};

} // namespace tessavane
