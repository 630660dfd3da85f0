#pragma once

#include "models/pricing/pricing_failure_category.h"

namespace tessavane {

// A price request whose source failed, as the error a collector is shown: cancelled, offline, throttled, or the
// source unavailable.
[[noreturn]] void throwPricingFailure(PricingFailureCategory category);

} // namespace tessavane
