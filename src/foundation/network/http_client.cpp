#include "foundation/network/http_client.h"

#include "foundation/network/http_transport.h"

#include <thread>

namespace tessavane {

HTTPStatusError::HTTPStatusError(int status)
    : std::runtime_error("HTTP status " + std::to_string(status))
    , m_status(status)
{
}

HTTPClient::HTTPClient(std::shared_ptr<HTTPTransport> transport, std::chrono::milliseconds minimumInterval,
                       Pacing pacing)
    : m_transport(std::move(transport))
    , m_minimumInterval(minimumInterval)
    , m_pacing(std::move(pacing))
{
    if (!m_pacing.now) {
        m_pacing.now = [] { return Clock::now(); };
    }
    if (!m_pacing.sleep) {
        m_pacing.sleep = [](Clock::duration duration) { std::this_thread::sleep_for(duration); };
    }
}

std::vector<std::uint8_t> HTTPClient::getData(const std::string& url, const CancellationToken& cancellation)
{
    if (!url.starts_with("https://")) {
        throw URLError(URLErrorCode::unsupportedURL, "Only https downloads are allowed");
    }
    waitForTurn();
    cancellation.throwIfCancelled();
    HTTPRequest request;
    request.url = url;
    request.redirects = HTTPRedirectPolicy::httpsOnly;
    request.maximumRedirects = maximumRedirects;
    request.maximumBodyBytes = maximumBodyBytes;
    const auto response = m_transport->send(request, cancellation);
    if (response.status < 200 || response.status > 299) {
        throw HTTPStatusError(response.status);
    }
    return {response.body.begin(), response.body.end()};
}

void HTTPClient::waitForTurn()
{
    Clock::duration wait{0};
    {
        // Each caller reserves its start time under the lock and waits outside it.
        std::lock_guard lock(m_mutex);
        const auto now = m_pacing.now();
        auto start = now;
        if (m_lastStart && *m_lastStart + m_minimumInterval > now) {
            start = *m_lastStart + m_minimumInterval;
        }
        m_lastStart = start;
        wait = start - now;
    }
    if (wait > Clock::duration::zero()) {
        m_pacing.sleep(wait);
    }
}

} // namespace tessavane
