/*
 * Holds two fixed throttle policies and the lookups that turn a request's class and priority into
 * start spacings and a concurrency limit. Nothing here waits or counts; the results are plain
 * values read from the policy's fields. Spacing goes from class to lane to field, except where a
 * non-background priority selects the shorter interactive pair.
 */
#include "data/providers/tcgdex/scheduling/tcgdex_throttle_policy.h"

#include <algorithm>
#include <chrono>

namespace tessavane {

using std::chrono::milliseconds;

const TCGdexThrottlePolicy& TCGdexThrottlePolicy::production()
{
    // Built once on the first call, even with several threads calling, and shared by reference
    // until the process ends.
    static const TCGdexThrottlePolicy policy{
        .taxonomySpacing = milliseconds(500),
        .seriesSpacing = milliseconds(500),
        .setSpacing = milliseconds(2000),
        .cardSpacing = milliseconds(500),
        .otherSpacing = milliseconds(500),
        .globalMinimumStartInterval = milliseconds(500),
        .interactiveMinimumStartInterval = milliseconds(80),
        .interactiveOtherSpacing = milliseconds(80),
        .maximumConcurrentRequests = 2,
        .maximumConcurrentSetRequests = 1,
        .maximumConcurrentCardRequests = 2,
        .reservedInteractiveSlots = 1,
    };
    return policy;
}

const TCGdexThrottlePolicy& TCGdexThrottlePolicy::unthrottled()
{
    // The spacings left out keep their zero defaults, but the limits also default to zero and so
    // must be set here.
    static const TCGdexThrottlePolicy policy{
        .maximumConcurrentRequests = 8,
        .maximumConcurrentSetRequests = 8,
        .maximumConcurrentCardRequests = 8,
        .reservedInteractiveSlots = 0,
    };
    return policy;
}

CatalogDuration TCGdexThrottlePolicy::minimumSpacing(TCGdexRequestClass requestClass) const
{
    return minimumSpacing(spacingLane(requestClass));
}

CatalogDuration TCGdexThrottlePolicy::minimumSpacing(TCGdexSpacingLane lane) const
{
    switch (lane) {
    case TCGdexSpacingLane::taxonomy:
        return taxonomySpacing;
    case TCGdexSpacingLane::series:
        return seriesSpacing;
    case TCGdexSpacingLane::set:
        return setSpacing;
    case TCGdexSpacingLane::card:
        return cardSpacing;
    case TCGdexSpacingLane::other:
        return otherSpacing;
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // about an unhandled lane.
    return otherSpacing;
}

std::int64_t TCGdexThrottlePolicy::maximumConcurrent(TCGdexRequestClass requestClass) const
{
    switch (requestClass) {
    case TCGdexRequestClass::setList:
    case TCGdexRequestClass::setDetail:
        // The smaller limit wins, so a class never exceeds the global one: in production min(2, 1)
        // gives 1.
        return std::min(maximumConcurrentRequests, maximumConcurrentSetRequests);
    case TCGdexRequestClass::card:
        return std::min(maximumConcurrentRequests, maximumConcurrentCardRequests);
    case TCGdexRequestClass::taxonomy:
    case TCGdexRequestClass::series:
    case TCGdexRequestClass::other:
        return maximumConcurrentRequests;
    }
    return maximumConcurrentRequests;
}

TCGdexThrottlePolicy::Spacing TCGdexThrottlePolicy::spacing(TCGdexRequestClass requestClass,
                                                            CatalogRequestPriority priority) const
{
    // Both conditions must hold: in production a non-background request of class other gets 80 ms
    // twice, while a set request of equal priority keeps its lane spacing and the 500 ms global
    // interval.
    if (requestClass == TCGdexRequestClass::other && priority != CatalogRequestPriority::background) {
        return {interactiveOtherSpacing, interactiveMinimumStartInterval};
    }
    return {minimumSpacing(requestClass), globalMinimumStartInterval};
}

} // namespace tessavane
