#pragma once

#include "models/pricing/missing_catalog_price_row.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessavane {

// One page of unpriced catalog targets with the option lists of the page's name filters.
struct CatalogMissingPricePage {
    std::vector<MissingCatalogPriceRow> rows;
    std::int64_t totalCount = 0;
    std::vector<std::string> setNames;
    std::vector<std::string> seriesNames;
    std::vector<std::string> variantNames;

    friend bool operator==(const CatalogMissingPricePage&, const CatalogMissingPricePage&) = default;
};

// Which unpriced targets the page lists.
enum class MissingPriceStatusFilter {
    allUnpriced,
    neverChecked,
    failed,
    unavailable,
    unpricedNotFailed,
};

} // namespace tessavane
