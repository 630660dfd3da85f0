/*
 * Sends one prepared request through the shared HTTP transport under fixed limits and returns the
 * body apart from the rest of the response. Each call adjusts its own copy of the request, so the
 * caller's stays as it was and may be used again for a retry. A failure is logged with its domain
 * and code and then passed up, where the scheduler sorts it by type. The factory at the end builds
 * the whole chain over libcurl.
 */
#include "data/providers/tcgdex/scheduling/http_tcgdex_transport.h"

#include "data/providers/tcgdex/client/tcgdex_log.h"
#include "foundation/network/curl_http_transport.h"
#include "models/catalog_ingest/catalog_provider_error.h"

#include <chrono>
#include <fmt/format.h>
#include <utility>

namespace tessavane {
namespace {

// Cuts off what lies below a millisecond instead of rounding: 1.5 s becomes 1500 ms, 0.0004 s
// becomes 0.
std::chrono::milliseconds transportMilliseconds(double seconds)
{
    return std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000));
}

} // namespace

HTTPTCGdexTransport::HTTPTCGdexTransport(std::shared_ptr<HTTPTransport> transport, double timeoutSeconds)
    : m_transport(std::move(transport))
    , m_timeoutSeconds(timeoutSeconds)
{
}

TCGdexTransportResult HTTPTCGdexTransport::data(const HTTPRequest& request, const CancellationToken& cancellation)
{
    const auto start = std::chrono::steady_clock::now();
    try {
        auto sent = request;
        sent.method = "GET";
        sent.body.clear();
        sent.redirects = HTTPRedirectPolicy::httpsOnly;
        sent.maximumRedirects = maximumRedirects;
        sent.idleTimeout = transportMilliseconds(m_timeoutSeconds);
        sent.totalTimeout = transportMilliseconds(m_timeoutSeconds);
        // The request's own connect limit stands unless it is longer than the whole exchange may
        // last: with a 10 s time-out, 30 s comes down to 10 s.
        sent.connectTimeout = std::min(sent.connectTimeout, sent.totalTimeout);
        sent.maximumBodyBytes = maximumBodyBytes;
        sent.decodeCompressedBodies = true;
        auto response = m_transport->send(sent, cancellation);
        TCGdexTransportResult result;
        result.body = std::move(response.body);
        // A moved-from string has an unspecified value; clearing it makes sure the response
        // travels on without a body.
        response.body.clear();
        result.response = std::move(response);
        return result;
    } catch (const std::exception& error) {
        const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        TCGdexLog::error("[TCGdexNetwork] transport-failure url=" + (request.url.empty() ? "?" : request.url) + " " +
                         describe(error) + " duration=" + TCGdexLog::elapsedText(elapsed));
        // A bare throw keeps the error's dynamic type; throwing `error` by name would slice it to
        // std::exception.
        throw;
    }
}

std::string HTTPTCGdexTransport::describe(const std::exception& error)
{
    if (const auto* urlError = dynamic_cast<const URLError*>(&error)) {
        return fmt::format("domain=URLError code={} description={} urlCode={}", urlError->code(), urlError->what(),
                           urlError->code());
    }
    if (dynamic_cast<const CancellationError*>(&error) != nullptr) {
        return fmt::format("domain=Cancellation code=0 description={}", error.what());
    }
    return fmt::format("domain=Error code=0 description={}", error.what());
}

std::shared_ptr<TCGdexTransport> makeProductionTCGdexTransport(double timeoutSeconds,
                                                               std::function<bool()> isNetworkReachable)
{
    CurlHTTPTransport::Options options;
    options.isNetworkReachable = std::move(isNetworkReachable);
    return std::make_shared<HTTPTCGdexTransport>(std::make_shared<CurlHTTPTransport>(std::move(options)),
                                                 timeoutSeconds);
}

} // namespace tessavane
