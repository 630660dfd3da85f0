#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/pricing/catalog_price_build_status.h"

#include <cstdint>
#include <optional>

namespace tessavane {

// The one persisted progress record of the background catalog price build.
struct CatalogPriceBuildRecord {
    CatalogPriceBuildStatus status = CatalogPriceBuildStatus::idle;
    std::int64_t totalEligible = 0;
    std::int64_t completedCount = 0;
    std::int64_t remainingCount = 0;
    std::int64_t failedCount = 0;
    std::int64_t unavailableCount = 0;
    std::int64_t pricedCount = 0;
    std::int64_t missingCount = 0;
    std::optional<CardID> lastProcessedCardID;
    std::optional<CardVariantID> lastProcessedVariantID;
    std::optional<Timestamp> startedAt;
    std::optional<Timestamp> updatedAt;
    std::optional<Timestamp> completedAt;
    std::optional<Timestamp> lastPriceUpdateAt;
    std::optional<Timestamp> nextAllowedAt;

    // Status idle, every count 0, every identifier and date absent.
    static CatalogPriceBuildRecord idle() { return {}; }

    friend bool operator==(const CatalogPriceBuildRecord&, const CatalogPriceBuildRecord&) = default;
};

} // namespace tessavane
