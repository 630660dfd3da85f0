#pragma once

#include "data/providers/tcgdex/scheduling/tcgdex_request_class.h"
#include "models/catalog/catalog_request_priority.h"
#include "models/catalog_ingest/catalog_provider_error.h"

#include <cstdint>
#include <utility>

namespace tessavane {

// The spacing between request starts and the concurrency limits the scheduler enforces.
struct TCGdexThrottlePolicy {
    CatalogDuration taxonomySpacing{0};
    CatalogDuration seriesSpacing{0};
    CatalogDuration setSpacing{0};
    CatalogDuration cardSpacing{0};
    CatalogDuration otherSpacing{0};
    // Between the starts of any two requests.
    CatalogDuration globalMinimumStartInterval{0};
    // Replace the global interval and the lane spacing for interactive requests of class other.
    CatalogDuration interactiveMinimumStartInterval{0};
    CatalogDuration interactiveOtherSpacing{0};
    std::int64_t maximumConcurrentRequests = 0;
    std::int64_t maximumConcurrentSetRequests = 0;
    std::int64_t maximumConcurrentCardRequests = 0;
    // Global slots background requests may never take.
    std::int64_t reservedInteractiveSlots = 0;

    struct Spacing {
        CatalogDuration classSpacing;
        CatalogDuration globalSpacing;

        friend bool operator==(const Spacing&, const Spacing&) = default;
    };

    static const TCGdexThrottlePolicy& production();
    static const TCGdexThrottlePolicy& unthrottled();

    CatalogDuration minimumSpacing(TCGdexRequestClass requestClass) const;
    CatalogDuration minimumSpacing(TCGdexSpacingLane lane) const;
    std::int64_t maximumConcurrent(TCGdexRequestClass requestClass) const;
    Spacing spacing(TCGdexRequestClass requestClass, CatalogRequestPriority priority) const;

    friend bool operator==(const TCGdexThrottlePolicy&, const TCGdexThrottlePolicy&) = default;
};

} // namespace tessavane
