#pragma once

#include "foundation/time/iso8601.h"
#include "models/pricing/catalog_price_build_record.h"
#include "models/pricing/catalog_pricing_coverage.h"

#include <cstdint>
#include <optional>

namespace tessavane {

// What the screens show of the catalog price build: its record, the coverage and the hourly window.
struct CatalogPriceBuildSnapshot {
    CatalogPriceBuildRecord record;
    CatalogPricingCoverage coverage;
    // Items completed during the last hour, and the oldest of them.
    std::int64_t backgroundCompletionsInWindow = 0;
    std::optional<Timestamp> oldestBackgroundCompletionInWindow;
    // When the next item may start; the countdown of the status section.
    std::optional<Timestamp> nextAllowedAt;

    static CatalogPriceBuildSnapshot idle() { return {}; }

    friend bool operator==(const CatalogPriceBuildSnapshot&, const CatalogPriceBuildSnapshot&) = default;
};

} // namespace tessavane
