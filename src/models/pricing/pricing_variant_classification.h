#pragma once

#include <optional>
#include <string_view>

namespace tessavane {

// Pricing state of one print variant; stored as the case name.
enum class PricingVariantClassification {
    pending,
    priced,
    unavailable,
    failed,
};

std::string_view toString(PricingVariantClassification classification);
std::optional<PricingVariantClassification> pricingVariantClassificationFromString(std::string_view text);

} // namespace tessavane
