#pragma once

#include "foundation/time/iso8601.h"

#include <cstdint>
#include <optional>

namespace tessavane {

// How much of the official catalog has a usable price, as the pricing page shows it.
struct CatalogPricingCoverage {
    std::int64_t eligibleCount = 0;
    std::int64_t pricedCount = 0;
    std::int64_t missingCount = 0;
    std::int64_t unavailableCount = 0;
    std::int64_t failedCount = 0;
    std::int64_t pendingCount = 0;
    std::optional<Timestamp> lastPriceUpdateAt;

    // Every count 0, no time.
    static CatalogPricingCoverage empty() { return {}; }

    friend bool operator==(const CatalogPricingCoverage&, const CatalogPricingCoverage&) = default;
};

} // namespace tessavane
