#pragma once

#include "foundation/ids/typed_id.h"
#include "models/pricing/pricing_failure_category.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

namespace tessavane {

// What one card's price request did, as every caller that joined it receives it. A card without variants stands
// in the variant sets as the variant with the empty identifier.
struct PricingCardFetchResult {
    CardID cardID;
    // New observations stored, summed over every provider answer.
    std::int64_t insertedCount = 0;
    // Quotes the providers returned, stored or not.
    std::int64_t quoteCount = 0;
    std::unordered_set<CardVariantID> pricedVariantIDs;
    // Variants still without a usable price; filled only when no provider failure was recorded.
    std::unordered_set<CardVariantID> unavailableVariantIDs;
    // The last provider failure handled; a later success does not clear it.
    std::optional<PricingFailureCategory> failure;
    std::optional<std::string> errorDescription;
    bool consultedPrimarySource = false;
    bool consultedSecondarySource = false;

    friend bool operator==(const PricingCardFetchResult&, const PricingCardFetchResult&) = default;
};

} // namespace tessavane
