#pragma once

#include "foundation/decimal/decimal.h"
#include "models/pricing/collection_pricing_ledger.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// What the coverage of a valuation summary counts: owned items, not copies. Stored as its raw value.
enum class PricingCoverageMethod {
    uniqueItems,
};

std::string_view toString(PricingCoverageMethod value);
// Exact, case-sensitive text only; any other text gives none.
std::optional<PricingCoverageMethod> pricingCoverageMethodFromString(std::string_view text);

// The collection's value as the home dashboard shows it.
struct CollectionValuationSummary {
    std::optional<Decimal> estimatedValue;
    std::optional<Decimal> costBasis;
    std::optional<Decimal> unrealizedChange;
    // A fraction of the cost basis.
    std::optional<Decimal> unrealizedPercent;
    std::string currency;
    std::int64_t uniqueItems = 0;
    std::int64_t valuedUniqueItems = 0;
    std::int64_t missingUniqueItems = 0;
    // valuedUniqueItems ÷ uniqueItems, between 0 and 1; none without items.
    std::optional<Decimal> coveragePercent;
    PricingCoverageMethod coverageMethod = PricingCoverageMethod::uniqueItems;

    // The ledger's value and counts; no cost basis and so no gain.
    static CollectionValuationSummary fromLedger(const CollectionPricingSummary& summary);

    friend bool operator==(const CollectionValuationSummary&, const CollectionValuationSummary&) = default;
};

} // namespace tessavane
