#pragma once

#include "data/providers/tcgdex/client/tcgdex_configuration.h"
#include "data/providers/tcgdex/client/tcgdex_sync_metrics.h"
#include "data/providers/tcgdex/scheduling/tcgdex_clock.h"
#include "data/providers/tcgdex/scheduling/tcgdex_request_class.h"
#include "data/providers/tcgdex/scheduling/tcgdex_request_observer.h"
#include "data/providers/tcgdex/scheduling/tcgdex_throttle_policy.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/network/http_transport.h"
#include "models/catalog/catalog_request_priority.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessavane {

// How often a request is tried: as configured, or once (pictures, which the artwork rules retry later; a failure then
// raises no cool-down for other requests, except the one a 429 asks for).
enum class TCGdexAttempts { configured, once };

// The one gate of every TCGdex request of the process, API and artwork alike: de-duplicates by key, spaces starts
// per lane and globally, honours a process-wide cool-down, limits concurrency with slots kept for interactive work,
// promotes waiting requests and retries failures.
//
// Callers block in fetch. The owner of a request runs its attempts on its own thread while joiners wait for the
// shared result. All state sits behind one mutex that is never held across a wait, a send or a callback; every
// rule is checked afresh after each wait.
class TCGdexRequestScheduler {
public:
    // Sends the prepared request and returns the HTTP answer (with its body), or throws: URLError for failures
    // without an answer, CatalogProviderError for the caller's own, CancellationError for cancellation.
    using Perform = std::function<HTTPResponse(const HTTPRequest& request, const CancellationToken& cancellation)>;

    // The longest cool-down one answer's "Retry-After" can impose on every request.
    static constexpr std::chrono::seconds maximumRetryAfterCooldown{120};
    static constexpr std::chrono::milliseconds slotPollInterval{25};
    static constexpr std::chrono::milliseconds trafficGatePollInterval{50};
    // Pacing reads only the latest start per lane, so the record of granted starts keeps just this many, newest
    // last: a process that runs for weeks keeps constant memory.
    static constexpr std::size_t recordedStartLimit = 1024;

    // Without a policy the configuration's throttle applies.
    TCGdexRequestScheduler(TCGdexConfiguration configuration, std::optional<TCGdexThrottlePolicy> policy,
                           std::shared_ptr<TCGdexClock> clock, std::shared_ptr<TCGdexRequestObserver> observer,
                           std::shared_ptr<TCGdexTrafficGate> trafficGate);
    // The default configuration with no-op observer and traffic gate.
    TCGdexRequestScheduler(TCGdexThrottlePolicy policy, std::shared_ptr<TCGdexClock> clock);
    ~TCGdexRequestScheduler();

    TCGdexRequestScheduler(const TCGdexRequestScheduler&) = delete;
    TCGdexRequestScheduler& operator=(const TCGdexRequestScheduler&) = delete;

    const TCGdexConfiguration& configuration() const { return m_configuration; }
    const TCGdexThrottlePolicy& policy() const { return m_policy; }

    // Fresh metrics stamped with the start and the five lane spacings; pacing state is left alone.
    void beginSyncSession();
    // Stamps the end and returns a copy.
    TCGdexSyncMetrics endSyncSession();
    TCGdexSyncMetrics currentMetrics() const;
    TCGdexSyncMetrics metrics() const { return currentMetrics(); }
    // Empty metrics without a start stamp.
    void resetMetrics();
    // The most recent granted starts (at most recordedStartLimit), oldest first.
    std::vector<TCGdexScheduledRequest> requestStarts() const;
    // The clock time before which nothing starts, if one was ever set.
    std::optional<double> cooldownUntil() const;

    // The body of the first 2xx answer, or the failure of the request (CatalogProviderError, or CancellationError
    // when cancelled while waiting). A request in flight under the same key (the URL when none) is joined instead.
    std::string fetch(const std::string& url, TCGdexRequestClass requestClass,
                      const std::optional<std::string>& dedupeKey, CatalogRequestPriority priority,
                      const Perform& perform, TCGdexAttempts attempts = TCGdexAttempts::configured);
    // Raises the priority of the request with the key while it waits for its slot; with none in flight, remembered
    // for the next fetch of the key. Never lowers a priority.
    void promote(const std::string& dedupeKey, CatalogRequestPriority priority);
    // Cancels every request in flight and forgets pending promotions; each gives its slot back as it unwinds.
    void cancelAll();
    // cancelAll for good, at quit: every later fetch fails at once as cancelled, so work still running sends
    // nothing more and waits out no retry.
    void close();

private:
    struct InflightRequest;

    std::string execute(const std::string& url, TCGdexRequestClass requestClass, InflightRequest& record,
                        const Perform& perform, TCGdexAttempts attempts);
    void acquireSlot(TCGdexRequestClass requestClass, InflightRequest& record);
    void releaseSlot(TCGdexRequestClass requestClass, const InflightRequest& record);
    void waitUntilAllowedToStart(TCGdexRequestClass requestClass, InflightRequest& record, const std::string& path);
    // With the mutex held; returns the clock time the delay ends at.
    double raiseCooldown(CatalogDuration delay);
    void promoteLocked(const std::string& dedupeKey, CatalogRequestPriority priority);

    TCGdexThrottlePolicy m_policy;
    std::shared_ptr<TCGdexClock> m_clock;
    TCGdexConfiguration m_configuration;
    std::shared_ptr<TCGdexRequestObserver> m_observer;
    std::shared_ptr<TCGdexTrafficGate> m_trafficGate;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::unordered_map<TCGdexSpacingLane, double> m_lastStartByLane;
    std::optional<double> m_lastGlobalStart;
    std::optional<double> m_cooldownUntil;
    bool m_closed = false;
    std::int64_t m_inFlightCount = 0;
    std::int64_t m_inFlightInteractive = 0;
    std::int64_t m_inFlightBackground = 0;
    std::unordered_map<TCGdexSpacingLane, std::int64_t> m_inFlightByLane;
    std::unordered_map<std::string, std::shared_ptr<InflightRequest>> m_inflightByKey;
    std::unordered_map<std::string, CatalogRequestPriority> m_pendingPromotions;
    std::deque<TCGdexScheduledRequest> m_recordedStarts;
    TCGdexSyncMetrics m_metrics;
};

} // namespace tessavane
