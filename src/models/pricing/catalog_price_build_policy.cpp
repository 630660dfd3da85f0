/*
 * Works out how long the catalog price build holds back: for one variant after a failure, and for
 * the worker as a whole before its next item. Both results depend on the arguments alone, so the
 * caller supplies the attempt count or the current time and does the waiting itself.
 */
#include "models/pricing/catalog_price_build_policy.h"

#include <algorithm>

namespace tessavane {
namespace {

constexpr std::chrono::seconds catalogPriceBuildHourlyWindow(3600);
constexpr std::chrono::milliseconds catalogPriceBuildWindowMargin(50);

// Negative when `to` is the earlier time. The division drops the fraction, so 1.9 ms counts as 1.
std::chrono::milliseconds catalogPriceBuildMillisecondsBetween(Timestamp from, Timestamp to)
{
    return std::chrono::milliseconds(static_cast<std::int64_t>((to - from).count() / TimestampTicks(1'000'000)));
}

} // namespace

std::chrono::seconds CatalogPriceBuildPolicy::retryDelay(std::int64_t attemptCount, PricingFailureCategory category)
{
    switch (category) {
    case PricingFailureCategory::timeout:
    case PricingFailureCategory::connection:
    case PricingFailureCategory::server:
    case PricingFailureCategory::unknown: {
        // Counts 1 to 5 give 900, 1800, 3600, 7200 and 14400 seconds. The clamp holds higher
        // counts at the last step and keeps the shift from going negative at count 0.
        const auto exponent = std::clamp<std::int64_t>(attemptCount - 1, 0, 4);
        return std::chrono::seconds(900LL << exponent);
    }
    case PricingFailureCategory::rateLimited: {
        if (attemptCount < 0) {
            return std::chrono::seconds(0);
        }
        // Counts 0, 1 and 2 give 300, 600 and 1200 seconds; count 3 gives 2400, which the cap cuts
        // to 1800.
        const auto exponent = std::min<std::int64_t>(attemptCount, 3);
        return std::chrono::seconds(std::min<std::int64_t>(300LL << exponent, 1800));
    }
    case PricingFailureCategory::unavailable:
    case PricingFailureCategory::unsupported:
    case PricingFailureCategory::cancelled:
        break;
    }
    return std::chrono::seconds(0);
}

// The longest of the waits wins, they are not added up: 120 s left of the spacing and a recorded
// time 200 s away give 200 s.
std::optional<std::chrono::milliseconds> catalogPriceBuildWait(const CatalogPriceBuildPolicy& policy,
                                                               const CatalogPriceBuildPace& pace)
{
    std::chrono::milliseconds wait(0);
    if (pace.lastBackgroundStart) {
        const auto elapsed = catalogPriceBuildMillisecondsBetween(*pace.lastBackgroundStart, pace.now);
        if (elapsed < policy.minimumBackgroundSpacing) {
            wait = policy.minimumBackgroundSpacing - elapsed;
        }
    }
    const auto& next = pace.snapshot.nextAllowedAt ? pace.snapshot.nextAllowedAt : pace.snapshot.record.nextAllowedAt;
    if (next) {
        const auto untilNext = catalogPriceBuildMillisecondsBetween(pace.now, *next);
        if (untilNext.count() > 0 && untilNext >= wait) {
            wait = untilNext;
        }
    }
    // A full window whose oldest completion has no time sets no wait. With that completion 50
    // minutes old the wait is 600,050 ms.
    if (pace.snapshot.backgroundCompletionsInWindow >= policy.maxBackgroundUpdatesPerHour &&
        pace.snapshot.oldestBackgroundCompletionInWindow) {
        const auto untilWindowOpens =
            catalogPriceBuildMillisecondsBetween(pace.now, *pace.snapshot.oldestBackgroundCompletionInWindow +
                                                               catalogPriceBuildHourlyWindow) +
            catalogPriceBuildWindowMargin;
        wait = std::max(wait, untilWindowOpens);
    }
    if (wait.count() <= 0) {
        return std::nullopt;
    }
    return wait;
}

} // namespace tessavane
