#pragma once

#include "foundation/ids/typed_id.h"
#include "models/taxonomy/taxonomy_records.h"

#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// One print variant of a card with its attributes, as the catalog source reported it.
struct CardVariant {
    CardVariantID id;
    CardID cardID;
    std::optional<std::string> provider;
    std::optional<std::string> providerVariantKey;
    std::string displayName;
    // Catalog ingestion marks the first variant it writes for a card.
    bool isDefault = false;
    std::vector<VariantAttribute> attributes;

    friend bool operator==(const CardVariant&, const CardVariant&) = default;
};

} // namespace tessavane
