#pragma once

#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/analytics/analytics_value_band.h"
#include "models/pricing/pricing_freshness.h"
#include "models/pricing/valuation_source_kind.h"

#include <optional>
#include <unordered_map>

namespace tessavane {

// The price of one owned copy as the valuation can use it.
struct UsableCurrentPrice {
    // None when the copy has no usable value.
    std::optional<Decimal> amount;
    std::optional<Timestamp> retrievedAt;
    PricingFreshness freshness = PricingFreshness::unknown;
    ValuationSourceKind source = ValuationSourceKind::unavailable;

    bool isPriced() const { return amount.has_value(); }
    bool isStale() const { return amount.has_value() && freshness == PricingFreshness::stale; }
    bool isInBand(AnalyticsValueBand band) const { return amount && contains(band, *amount); }

    friend bool operator==(const UsableCurrentPrice&, const UsableCurrentPrice&) = default;
};

using UsableCurrentPrices = std::unordered_map<CollectionItemID, UsableCurrentPrice>;

// The price filters of a collection query, judged on usable current prices.
struct UsablePriceFilter {
    bool pricedOnly = false;
    bool unpricedOnly = false;
    bool stalePriceOnly = false;
    std::optional<AnalyticsValueBand> valueBand;

    bool isEmpty() const { return !pricedOnly && !unpricedOnly && !stalePriceOnly && !valueBand; }
    // A copy passes when it meets every filter set; a copy without a usable price counts as unpriced.
    bool passes(const std::optional<UsableCurrentPrice>& price) const;
};

} // namespace tessavane
