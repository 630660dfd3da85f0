#pragma once

#include "foundation/time/iso8601.h"
#include "models/pricing/catalog_price_build_snapshot.h"
#include "models/pricing/pricing_failure_category.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace tessavane {

// The limits of the catalog price build, so providers see a steady trickle.
struct CatalogPriceBuildPolicy {
    std::int64_t maxBackgroundUpdatesPerHour = 20;
    std::chrono::milliseconds minimumBackgroundSpacing{std::chrono::seconds(180)};
    // The attempt count at which a temporary failure becomes final.
    std::int64_t maxTemporaryAttempts = 5;
    // Page size of the missing-price list; the build itself does not read it.
    std::int64_t missingPageSize = 250;

    // How long a variant waits after its `attemptCount`-th failure of `category`: doubling from 15 minutes up to 4
    // hours for temporary faults, doubling from 5 minutes up to 30 for rate limits, nothing for final outcomes.
    static std::chrono::seconds retryDelay(std::int64_t attemptCount, PricingFailureCategory category);

    friend bool operator==(const CatalogPriceBuildPolicy&, const CatalogPriceBuildPolicy&) = default;
};

// What the build knows of its pace before it takes the next item.
struct CatalogPriceBuildPace {
    Timestamp now;
    // When the worker last began an item; absent after a start.
    std::optional<Timestamp> lastBackgroundStart;
    const CatalogPriceBuildSnapshot& snapshot;
};

// The wait before the next item: the spacing after the last start, the recorded pace and the hourly limit (until
// the oldest completion of the window is an hour old, plus 50 ms); none when the item may start now.
std::optional<std::chrono::milliseconds> catalogPriceBuildWait(const CatalogPriceBuildPolicy& policy,
                                                               const CatalogPriceBuildPace& pace);

} // namespace tessavane
