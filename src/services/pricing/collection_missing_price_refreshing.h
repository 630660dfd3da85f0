#pragma once

#include "models/pricing/pricing_refresh_progress.h"

namespace tessavane {

// The refresh of the owned items without a usable price, as the pricing page starts and follows it.
class CollectionMissingPriceRefreshing {
public:
    virtual ~CollectionMissingPriceRefreshing() = default;

    // Blocks until the run, or the run already in flight it joins, ends; throws what the run failed with.
    virtual void refreshMissingCollection() = 0;
    // Cheap to read from any thread.
    virtual PricingRefreshProgress progress() const = 0;
};

} // namespace tessavane
