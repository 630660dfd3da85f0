#pragma once

#include "foundation/time/iso8601.h"
#include "models/pricing/catalog_missing_price_page.h"
#include "models/pricing/catalog_missing_price_sort.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

// One request for a page of catalog targets without a usable price.
struct CatalogMissingPriceQuery {
    CatalogMissingPriceSort sort = CatalogMissingPriceSort::titleAscending;
    MissingPriceStatusFilter filter = MissingPriceStatusFilter::allUnpriced;
    std::int64_t limit = 25;
    std::int64_t offset = 0;
    Timestamp now{};
    // Trimmed by the query; a blank search finds every row.
    std::optional<std::string> search;
    std::optional<std::string> setName;
    std::optional<std::string> seriesName;
    std::optional<std::string> variantName;
    // The name lists depend on the filter alone: a keystroke reuses those it has.
    bool includesNames = true;

    friend bool operator==(const CatalogMissingPriceQuery&, const CatalogMissingPriceQuery&) = default;
};

} // namespace tessavane
