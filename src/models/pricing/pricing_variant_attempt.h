#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/pricing/pricing_failure_category.h"
#include "models/pricing/pricing_variant_classification.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

// The stored outcome of the pricing attempts for one print variant (or for a card without variants).
struct PricingVariantAttempt {
    CardID cardID;
    std::optional<CardVariantID> variantID;
    PricingVariantClassification classification = PricingVariantClassification::pending;
    std::int64_t attemptCount = 0;
    std::optional<Timestamp> lastAttemptedAt;
    std::optional<Timestamp> nextEligibleAt;
    std::optional<PricingFailureCategory> failureCategory;
    bool retryEligible = true;
    std::optional<std::string> lastError;

    friend bool operator==(const PricingVariantAttempt&, const PricingVariantAttempt&) = default;
};

} // namespace tessavane
