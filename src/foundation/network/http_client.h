#pragma once

#include "foundation/concurrency/cancellation.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessavane {

class HTTPTransport;

// An answer outside 200-299.
class HTTPStatusError : public std::runtime_error {
public:
    explicit HTTPStatusError(int status);

    int status() const { return m_status; }

private:
    int m_status;
};

// Plain GET downloads through the shared transport, spaced at least `minimumInterval` apart: https only,
// redirects followed only to https and at most `maximumRedirects` times, bodies of at most `maximumBodyBytes`.
// Safe to call from several threads at once.
class HTTPClient {
public:
    static constexpr int maximumRedirects = 5;
    static constexpr std::uint64_t maximumBodyBytes = 32ULL * 1024 * 1024;

    using Clock = std::chrono::steady_clock;
    // Where the spacing reads the time and waits; the real clock and a sleep when left empty.
    struct Pacing {
        std::function<Clock::time_point()> now;
        std::function<void(Clock::duration)> sleep;
    };

    HTTPClient(std::shared_ptr<HTTPTransport> transport, std::chrono::milliseconds minimumInterval, Pacing pacing = {});

    // The body of a 2xx answer. Throws URLError(unsupportedURL) for a URL that is not https, URLError for a failed
    // exchange (the transport's, body cap included) and HTTPStatusError for any other status.
    std::vector<std::uint8_t> getData(const std::string& url, const CancellationToken& cancellation = {});

private:
    void waitForTurn();

    std::shared_ptr<HTTPTransport> m_transport;
    std::chrono::milliseconds m_minimumInterval;
    Pacing m_pacing;
    std::mutex m_mutex;
    std::optional<Clock::time_point> m_lastStart;
};

} // namespace tessavane
