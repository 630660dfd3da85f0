#pragma once

#include "foundation/decimal/decimal.h"
#include "foundation/time/iso8601.h"
#include "models/pricing/pricing_freshness.h"
#include "models/pricing/valuation_source_kind.h"

#include <optional>
#include <string>

namespace tessavane {

// Where a value came from: the amount in the preferred currency with its native amount, source, freshness,
// price range and conversion.
struct CardValuation {
    std::optional<Decimal> amount;
    std::string currency;
    std::optional<Decimal> nativeAmount;
    std::optional<std::string> nativeCurrency;
    ValuationSourceKind source = ValuationSourceKind::unavailable;
    std::optional<std::string> dataSource;
    std::optional<std::string> marketplaceName;
    PricingFreshness freshness = PricingFreshness::unknown;
    std::optional<Timestamp> providerUpdatedAt;
    std::optional<Timestamp> retrievedAt;
    std::optional<Decimal> low;
    std::optional<Decimal> mid;
    std::optional<Decimal> high;
    std::optional<Decimal> rangeLow;
    std::optional<Decimal> rangeHigh;
    bool isAmbiguous = false;
    // The market amount of a graded copy that is not valued from it.
    std::optional<Decimal> rawMarketReference;
    bool usesConversion = false;
    std::optional<Timestamp> conversionRateTimestamp;

    friend bool operator==(const CardValuation&, const CardValuation&) = default;
};

} // namespace tessavane
