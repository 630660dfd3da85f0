#pragma once

#include "foundation/ids/typed_id.h"
#include "models/catalog/card_variant.h"

#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// What a price provider is asked: one card with the facts a provider needs to find it.
struct PricingRequest {
    CardID cardID;
    // The card's identifier at the catalog provider.
    std::string providerCardID;
    std::string name;
    std::string setName;
    std::optional<std::string> collectorNumber;
    std::optional<std::string> rarityName;
    std::optional<std::string> language;
    std::vector<CardVariant> variants;

    friend bool operator==(const PricingRequest&, const PricingRequest&) = default;
};

} // namespace tessavane
