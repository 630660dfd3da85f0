#pragma once

#include "foundation/decimal/decimal.h"
#include "foundation/time/iso8601.h"
#include "models/pricing/pricing_page_tab.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

// What the pricing page narrows its lists to. An absent name keeps every row; the empty variant name keeps the rows
// without a variant.
struct PricingPageFilters {
    PricingStatusFilter status = PricingStatusFilter::all;
    std::optional<std::string> setName;
    std::optional<std::string> seriesName;
    std::optional<std::string> variantName;

    // A name filter is set.
    bool hasNameFilter() const { return setName || seriesName || variantName; }

    friend bool operator==(const PricingPageFilters&, const PricingPageFilters&) = default;
};

// The counters and values of the pricing page's metric row.
struct PricingPageMetrics {
    std::int64_t collectionPricedCount = 0;
    std::int64_t collectionMissingCount = 0;
    std::int64_t catalogPricedCount = 0;
    std::int64_t catalogMissingCount = 0;
    std::int64_t catalogFailedCount = 0;
    std::int64_t catalogUnavailableCount = 0;
    // The collection's value; none when no row has one.
    std::optional<Decimal> catalogValue;
    std::string currency = "USD";
    std::optional<Timestamp> lastUpdated;

    friend bool operator==(const PricingPageMetrics&, const PricingPageMetrics&) = default;
};

// Why the pricing page's current list has no rows.
enum class PricingPageEmptyKind {
    noCollection,
    noPricing,
    noMissingCatalogPrices,
    failedOnly,
    unavailableOnly,
    noFilterMatches,
    noMissingCollectionPrices,
};

} // namespace tessavane
