#pragma once

#include "foundation/concurrency/cancellation.h"
#include "foundation/logging/app_logger.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class HTTPTransport;
struct HTTPRequest;

// GET downloads through the shared transport, spaced at least `minimumInterval` apart: https only,
// redirects followed only to https and at most `maximumRedirects` times, bodies of at most `maximumBodyBytes`.
// Every request asks for JSON, offers gzip and deflate, names the product's user agent and gives up after 30 s
// without a byte or 60 s in all. Safe to call from several threads at once.
class HTTPClient {
public:
    static constexpr int maximumRedirects = 5;
    static constexpr std::uint64_t maximumBodyBytes = 32ULL * 1024 * 1024;
    static constexpr std::chrono::seconds idleTimeout{30};
    static constexpr std::chrono::seconds totalTimeout{60};

    using Clock = std::chrono::steady_clock;
    // Where the spacing reads the time and waits; the real clock and a sleep when left empty.
    struct Pacing {
        std::function<Clock::time_point()> now;
        std::function<void(Clock::duration)> sleep;
    };

    HTTPClient(std::shared_ptr<HTTPTransport> transport, std::chrono::milliseconds minimumInterval, Pacing pacing = {});

    // The body of a 2xx answer after up to four attempts under ProviderRetryPolicy, the spacing passed once before
    // the first. Failures as AppError: `offline` without a connection, `cancelled` through the token,
    // `apiUnavailable` (host) after repeated 5xx, `throttled` after repeated 429, `syncFailed` at once for any
    // other status (logged with its path and size). A URL error the policy does not repeat, or the last of those
    // it does, is rethrown unchanged (an address that is not https too, without a request).
    std::vector<std::uint8_t> getDataRetrying(const std::string& url, const CancellationToken& cancellation = {});

private:
    void waitForTurn();
    HTTPRequest request(const std::string& url) const;
    void pause(Clock::duration duration, const CancellationToken& cancellation);

    std::shared_ptr<HTTPTransport> m_transport;
    std::chrono::milliseconds m_minimumInterval;
    Pacing m_pacing;
    std::mutex m_mutex;
    std::optional<Clock::time_point> m_lastStart;
    AppLogger m_log{AppLogCategory::network};
};

} // namespace tessavane
