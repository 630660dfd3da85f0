#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/pricing/product_match_type.h"

#include <optional>
#include <string>

namespace tessavane {

// Where one card (and variant) is found on one marketplace.
struct MarketplaceProduct {
    MarketplaceProductID id;
    std::optional<CardID> cardID;
    // None for a card-level mapping.
    std::optional<CardVariantID> cardVariantID;
    MarketplaceID marketplaceID;
    std::optional<std::string> providerProductID;
    // Absolute URL texts.
    std::optional<std::string> productURL;
    std::optional<std::string> searchURL;
    ProductMatchType matchType = ProductMatchType::unknown;
    std::optional<Timestamp> lastVerifiedAt;

    friend bool operator==(const MarketplaceProduct&, const MarketplaceProduct&) = default;
};

} // namespace tessavane
