#pragma once

#include "models/pricing/collection_pricing_ledger.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane::HomePricingDisplay {

// The value card's figure in the current locale: empty until pricing has loaded; the "no pricing" text when
// nothing owned is priced; otherwise the collection's value (0 for an empty collection) with two fraction digits.
std::string valueText(const CollectionPricingSummary& summary, std::int64_t totalOwned, bool loaded);
// "87.5% priced": the share of owned items with a price, one fraction digit; none until pricing has loaded or
// while nothing is owned.
std::optional<std::string> coverageText(const CollectionPricingSummary& summary, bool loaded);

} // namespace tessavane::HomePricingDisplay
