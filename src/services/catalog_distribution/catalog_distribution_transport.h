#pragma once

#include "foundation/concurrency/cancellation.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tessavane {

class HTTPTransport;

// Fetches a whole body for the catalog channel road: the channel document, its hash list and packages. Any other
// fetch (a stub returning fixed bytes) can take the live one's place.
struct CatalogDistributionTransport {
    using Fetch = std::function<std::string(const std::string& url)>;

    // Limits of the live transport. libcurl has no time-outs of its own, and a stalled server must not hold up the
    // launch chain that waits on the channel refresh.
    struct Limits {
        std::chrono::milliseconds connectTimeout{15'000};
        // Longest wait without any byte moving.
        std::chrono::milliseconds idleTimeout{30'000};
        // Longest time for a whole fetch, a package included.
        std::chrono::milliseconds totalTimeout{1'800'000};
        // Packages are held in memory whole; nothing larger is accepted.
        std::uint64_t maximumBodyBytes = 1ULL << 30;
    };

    Fetch fetch;

    // One GET through `http`: status 200 to 299 gives the body; https for any host, plain http only for a loopback
    // host, redirects followed only to https; a file URL is read from disk. Every failure, a refused URL included,
    // throws CatalogDistributionError::networkUnavailable. A cancelled `cancellation` ends a request at once, as a
    // failure, so whoever goes away does not wait out its time-outs.
    static CatalogDistributionTransport live(std::shared_ptr<HTTPTransport> http, Limits limits,
                                             CancellationToken cancellation = {});
    static CatalogDistributionTransport live(std::shared_ptr<HTTPTransport> http, CancellationToken cancellation = {})
    {
        return live(std::move(http), {}, std::move(cancellation));
    }
};

} // namespace tessavane
