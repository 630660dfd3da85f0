#pragma once

#include "foundation/ids/typed_id.h"

#include <vector>

namespace tessavane {

// The next card of the catalog price build and the variants of it still to price.
struct CatalogPriceBuildWorkItem {
    CardID cardID;
    std::vector<CardVariantID> variantIDs;

    friend bool operator==(const CatalogPriceBuildWorkItem&, const CatalogPriceBuildWorkItem&) = default;
};

} // namespace tessavane
