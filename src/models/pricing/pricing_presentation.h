#pragma once

#include "foundation/localization/localizable_resource.h"
#include "models/pricing/card_valuation.h"
#include "models/pricing/valuation_source_kind.h"

#include <string>

namespace tessavane::PricingPresentation {

// The label of where a value came from, resolved when shown.
LocalizableResource source(ValuationSourceKind kind);

// The value as one line in the current locale: an ambiguous valuation with both range ends as "low – high" in the
// native currency (else the valuation's), a valuation without an amount as the unavailable text, else the amount
// in the valuation's currency; every amount with two fraction digits.
std::string valueText(const CardValuation& valuation);

} // namespace tessavane::PricingPresentation
