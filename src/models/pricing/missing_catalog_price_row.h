#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/pricing/pricing_failure_category.h"

#include <optional>
#include <string>

namespace tessavane {

// What the pricing page shows for a catalog target without a usable price; refreshing is set by the page itself.
enum class MissingPriceRowStatus {
    missing,
    neverChecked,
    refreshing,
    retryLater,
    noPriceAvailable,
    failed,
    priced,
};

// One catalog target (a print variant, or a card without variants) still without a usable price.
struct MissingCatalogPriceRow {
    CardID cardID;
    std::optional<CardVariantID> variantID;
    std::string title;
    std::string setName;
    std::string seriesName;
    std::optional<std::string> collectorNumber;
    std::string variantName;
    std::optional<Timestamp> lastAttemptAt;
    MissingPriceRowStatus status = MissingPriceRowStatus::neverChecked;
    std::optional<PricingFailureCategory> failureCategory;

    friend bool operator==(const MissingCatalogPriceRow&, const MissingCatalogPriceRow&) = default;
};

} // namespace tessavane
