#pragma once

#include "models/pricing/pricing_failure_category.h"

#include <cstdint>
#include <string>

namespace tessavane {

// What a collector reads when cards of a price refresh could not be refreshed.
namespace PricingRefreshFailureText {

// "6 cards could not be refreshed".
std::string title(std::int64_t failedCards);
// Why, in one sentence, followed by how to try again.
std::string detail(PricingFailureCategory reason);

} // namespace PricingRefreshFailureText

} // namespace tessavane
