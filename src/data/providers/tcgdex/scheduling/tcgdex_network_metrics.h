#pragma once

#include "foundation/network/http_transport.h"

#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// The timestamps of one exchange of a request (one per redirect hop), in seconds on any common base.
struct TCGdexTransactionMetrics {
    std::optional<double> domainLookupStart;
    std::optional<double> domainLookupEnd;
    std::optional<double> connectStart;
    std::optional<double> connectEnd;
    std::optional<double> secureConnectionStart;
    std::optional<double> secureConnectionEnd;
    std::optional<double> requestStart;
    std::optional<double> responseStart;
    // Only when the answer was an HTTP response.
    std::optional<int> statusCode;
    std::optional<std::string> remoteAddress;
    std::optional<std::string> networkProtocolName;

    // The final exchange of a response as its transport timed it; the library cannot tell proxies apart.
    static TCGdexTransactionMetrics from(const HTTPTiming& timing, int statusCode);
};

namespace TCGdexNetworkMetrics {

// One line: "path=/v2/en/cards/swsh1-1 dns=0.012s connect=0.034s tls=0.051s ttfb=0.210s status=200 ..." for the
// last transaction; "path=? metrics=unavailable" without a URL and without transactions. Host and query never
// appear.
std::string summary(const std::vector<TCGdexTransactionMetrics>& transactions, const std::optional<std::string>& url);

} // namespace TCGdexNetworkMetrics

} // namespace tessavane
