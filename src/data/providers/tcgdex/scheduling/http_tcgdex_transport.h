#pragma once

#include "data/providers/tcgdex/scheduling/tcgdex_transport.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace tessavane {

// The production transport over the foundation's HTTP transport: the prepared request is sent as given (its three
// headers, nothing else, no cookies), with the time-out as both the idle and the whole-exchange limit, redirects
// followed to https only and capped, gzip and deflate bodies decoded, and the body size capped. It never waits for
// connectivity: the HTTP transport's reachability check turns an unreachable host into the not-connected error at
// once. Failures are logged once and passed on unchanged.
class HTTPTCGdexTransport : public TCGdexTransport {
public:
    static constexpr int maximumRedirects = 5;
    static constexpr std::uint64_t maximumBodyBytes = 64ull * 1024 * 1024;

    HTTPTCGdexTransport(std::shared_ptr<HTTPTransport> transport, double timeoutSeconds);

    TCGdexTransportResult data(const HTTPRequest& request, const CancellationToken& cancellation) override;

    double timeoutSeconds() const { return m_timeoutSeconds; }
    // "domain=... code=... description=..." and, for URL errors, " urlCode=...".
    static std::string describe(const std::exception& error);

private:
    std::shared_ptr<HTTPTransport> m_transport;
    double m_timeoutSeconds;
};

// The production transport with the given time-out, over libcurl. `isNetworkReachable`, when given, turns a host
// that cannot be reached while the network is down into the not-connected error.
std::shared_ptr<TCGdexTransport> makeProductionTCGdexTransport(double timeoutSeconds,
                                                               std::function<bool()> isNetworkReachable = {});

} // namespace tessavane
