#pragma once

#include "packages/tcgdex_provider/scheduling/tcgdex_transport.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace tessavane {

// The production transport over the foundation's HTTP transport: the prepared request is sent as given (its three
// headers, nothing else, no cookies), with the time-out as both the idle and the whole-exchange limit, redirects
// followed to https only and capped, gzip and deflate bodies decoded, and the body size capped. Without a network
// path it fails at once with the not-connected error instead of waiting. Failures are logged once and passed on.
class HTTPTCGdexTransport : public TCGdexTransport {
public:
    static constexpr int maximumRedirects = 5;
    static constexpr std::uint64_t maximumBodyBytes = 64ull * 1024 * 1024;

    // `isConnected` answers whether a network path is there; none means always.
    HTTPTCGdexTransport(std::shared_ptr<HTTPTransport> transport, double timeoutSeconds,
                        std::function<bool()> isConnected = {});

    TCGdexTransportResult data(const HTTPRequest& request, const CancellationToken& cancellation) override;

    double timeoutSeconds() const { return m_timeoutSeconds; }
    // "domain=... code=... description=..." and, for URL errors, " urlCode=...".
    static std::string describe(const std::exception& error);

private:
    std::shared_ptr<HTTPTransport> m_transport;
    double m_timeoutSeconds;
    std::function<bool()> m_isConnected;
};

} // namespace tessavane
