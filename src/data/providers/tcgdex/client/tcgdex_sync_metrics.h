#pragma once

#include "data/providers/tcgdex/scheduling/tcgdex_throttle_policy.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace tessavane {

// Counters of one catalog sync session, filled by the scheduler; everyone else holds copies.
struct TCGdexSyncMetrics {
    using Instant = std::chrono::steady_clock::time_point;

    std::int64_t requestAttempts = 0;
    // Attempts that received an HTTP answer, whatever its status.
    std::int64_t successfulRequests = 0;
    std::int64_t retries = 0;
    std::int64_t rateLimitedCount = 0;
    std::int64_t transientServerErrors = 0;
    CatalogDuration totalLatency{0};
    CatalogDuration totalThrottleWait{0};
    std::int64_t maxObservedInFlight = 0;
    // Keyed by the class's metrics name.
    std::map<std::string, std::int64_t> requestsByClass;
    std::map<std::string, CatalogDuration> spacingByClass;
    std::optional<Instant> syncStartedAt;
    std::optional<Instant> syncFinishedAt;

    // Counts one attempt of the class and records its lane spacing.
    void recordAttempt(TCGdexRequestClass requestClass, const TCGdexThrottlePolicy& policy);
    // Zero unless both instants are set.
    CatalogDuration syncDuration() const;
    // The multi-line text headed "[TCGdex] Request metrics"; 20 lines for a new record.
    std::string formattedSummary() const;

    friend bool operator==(const TCGdexSyncMetrics&, const TCGdexSyncMetrics&) = default;
};

} // namespace tessavane
