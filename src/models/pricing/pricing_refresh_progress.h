#pragma once

#include "models/pricing/pricing_failure_category.h"

#include <cstdint>
#include <optional>

namespace tessavane {

// The tally of the price refresh run under way, or of the last one.
struct PricingRefreshProgress {
    bool isRunning = false;
    // Refreshes finished, whatever their outcome.
    std::int64_t completed = 0;
    std::int64_t total = 0;
    std::int64_t cardsUpdated = 0;
    std::int64_t cardsMissing = 0;
    std::int64_t errors = 0;
    // The card variants of the refreshes that failed (one for a card whose variants could not be read): what the
    // pricing page counts as failed once the run has marked them.
    std::int64_t failedVariants = 0;
    // Missing-price runs only: refreshes that consulted the primary, or a secondary, price source.
    std::int64_t primarySourceAttempts = 0;
    std::int64_t secondarySourceAttempts = 0;
    // Why the first failed refresh of the run failed; none while none has.
    std::optional<PricingFailureCategory> firstFailure;

    friend bool operator==(const PricingRefreshProgress&, const PricingRefreshProgress&) = default;
};

} // namespace tessavane
