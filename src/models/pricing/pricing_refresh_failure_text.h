#pragma once

#include "models/pricing/pricing_failure_category.h"

#include <cstdint>
#include <string>

namespace tessavane {

// What a collector reads when cards of a price refresh could not be refreshed.
namespace PricingRefreshFailureText {

// "7 card variants could not be refreshed": counted and named as the pricing page's failed prices are.
std::string title(std::int64_t failedVariants);
// Why, in one sentence, followed by how to try again.
std::string detail(PricingFailureCategory reason);

} // namespace PricingRefreshFailureText

} // namespace tessavane
