#pragma once

#include "models/collection/collection_item.h"

#include <optional>
#include <string>

namespace tessavane {

// An owned copy with what its sync record carries of the catalog: the names and the provider identity of its card.
struct CollectionItemSyncSource {
    CollectionItem item;
    std::string cardName;
    std::string setName;
    std::optional<std::string> collectorNumber;
    // card_variants.provider_variant_key of the copy's variant.
    std::optional<std::string> variantKey;
    std::optional<std::string> provider;
    std::optional<std::string> providerCardID;
    std::optional<std::string> setProviderID;
};

} // namespace tessavane
