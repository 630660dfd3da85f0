/*
 * Fetches a URL over https and returns the body bytes, retrying failures that may pass and turning
 * several others into AppError values. A call first reserves a start time, which keeps calls on
 * one client at least the minimum interval apart, then sends the same request in a loop until it
 * gets a usable answer or a failure that ends the call. ProviderRetryPolicy decides on transient
 * statuses and URL errors, while unknown exceptions follow a fixed schedule here. Concurrent
 * callers share the last start time, guarded by a mutex.
 */
#include "foundation/network/http_client.h"

#include "foundation/errors/app_error.h"
#include "foundation/network/http_transport.h"
#include "foundation/network/provider_retry_policy.h"
#include "foundation/network/url_reference.h"
#include "foundation/storage/product_brand.h"

#include <algorithm>
#include <thread>

namespace tessavane {
namespace {

// Total tries for exceptions the policy does not handle; for statuses and URL errors the policy
// itself decides when to stop.
constexpr int httpClientAttempts = 4;

// Checks only the URL the caller gave. Redirect targets are held to the same rule by the httpsOnly
// policy set in request().
void httpClientRequireHTTPS(const std::string& url)
{
    if (!url.starts_with("https://")) {
        throw URLError(URLErrorCode::unsupportedURL, "Only https downloads are allowed");
    }
}

// What a transient status ends the call with once no attempt is left; the wait it names is the one waited.
AppError httpClientTransientFailure(int status, std::optional<double> retryAfter, const std::string& provider)
{
    if (status != 429) {
        return AppError::apiUnavailable(provider);
    }
    if (retryAfter) {
        retryAfter = std::min(*retryAfter, static_cast<double>(ProviderRetryPolicy::maximumRetryAfter.count()));
    }
    return AppError::throttled(retryAfter);
}

} // namespace

HTTPClient::HTTPClient(std::shared_ptr<HTTPTransport> transport, std::chrono::milliseconds minimumInterval,
                       Pacing pacing)
    : m_transport(std::move(transport))
    , m_minimumInterval(minimumInterval)
    , m_pacing(std::move(pacing))
{
    // Either hook may be left empty and then gets the real clock or a real thread sleep, so later
    // code can call both without checking.
    if (!m_pacing.now) {
        m_pacing.now = [] { return Clock::now(); };
    }
    if (!m_pacing.sleep) {
        m_pacing.sleep = [](Clock::duration duration) { std::this_thread::sleep_for(duration); };
    }
}

std::vector<std::uint8_t> HTTPClient::getDataRetrying(const std::string& url, const CancellationToken& cancellation)
{
    httpClientRequireHTTPS(url);
    // Taken once per call: retries are spaced by pause() alone and reserve no new turn.
    waitForTurn();
    cancellation.throwIfCancelled();
    const auto host = URLReference::host(url).value_or(std::string());
    const auto path = URLReference::path(url).value_or("/");
    const auto provider = host.empty() ? std::string("unknown") : host;
    const auto outgoing = request(url);
    for (int attempt = 0;; ++attempt) {
        HTTPResponse response;
        try {
            response = m_transport->send(outgoing, cancellation);
        } catch (const URLError& error) {
            // Checked before the retry policy, because a cancelled transfer also arrives as a
            // URLError and must not be sent again.
            if (cancellation.isCancelled()) {
                throw AppError::cancelled();
            }
            if (error.code() == URLErrorCode::notConnectedToInternet) {
                throw AppError::offline();
            }
            const auto decision = ProviderRetryPolicy::decision(error, attempt);
            if (!decision.shouldRetry) {
                throw;
            }
            pause(decision.delay, cancellation);
            continue;
        } catch (const AppError&) {
            // Listed ahead of the catch-all below, which would otherwise retry it.
            throw;
        } catch (const CancellationError&) {
            throw AppError::cancelled();
        } catch (...) {
            // A failure of the transfer the policy does not know: a short, growing pause.
            if (attempt + 1 >= httpClientAttempts) {
                throw;
            }
            pause(std::chrono::milliseconds(200) * (attempt + 1), cancellation);
            continue;
        }

        if (response.status >= 200 && response.status <= 299) {
            return {response.body.begin(), response.body.end()};
        }
        if (!ProviderRetryPolicy::isTransientStatus(response.status)) {
            // A status a retry would not change ends the call after its one request.
            m_log.error("[CATALOG] GET " + path + " status=" + std::to_string(response.status) +
                        " bytes=" + std::to_string(response.body.size()));
            throw AppError::syncFailed("Catalog service returned HTTP " + std::to_string(response.status) + " for " +
                                       path + ".");
        }
        const auto retryAfter = ProviderRetryPolicy::retryAfterSeconds(response.header("retry-after"));
        const auto decision = ProviderRetryPolicy::decision(response.status, attempt, retryAfter);
        if (!decision.shouldRetry) {
            const auto failure = httpClientTransientFailure(response.status, retryAfter, provider);
            m_log.error("GET " + path + " failed after retries", failure);
            throw failure;
        }
        m_log.notice("Transient " + std::to_string(response.status) + " from " + host);
        try {
            pause(decision.delay, cancellation);
        } catch (const CancellationError&) {
            throw AppError::cancelled();
        }
    }
}

HTTPRequest HTTPClient::request(const std::string& url) const
{
    HTTPRequest request;
    request.url = url;
    request.headers = {{"Accept", "application/json"}, {"User-Agent", ProductBrand::httpUserAgent()}};
    // Offers "gzip, deflate" and decodes what comes back.
    request.decodeCompressedBodies = true;
    request.redirects = HTTPRedirectPolicy::httpsOnly;
    request.maximumRedirects = maximumRedirects;
    request.maximumBodyBytes = maximumBodyBytes;
    request.idleTimeout = idleTimeout;
    request.totalTimeout = totalTimeout;
    return request;
}

// A zero or negative duration skips the sleep but not the cancellation check. That check comes
// after the sleep, so a cancellation during the wait stops the next request.
void HTTPClient::pause(Clock::duration duration, const CancellationToken& cancellation)
{
    if (duration > Clock::duration::zero()) {
        m_pacing.sleep(duration);
    }
    cancellation.throwIfCancelled();
}

void HTTPClient::waitForTurn()
{
    Clock::duration wait{0};
    {
        // Each caller reserves its start time under the lock and waits outside it.
        std::lock_guard lock(m_mutex);
        const auto now = m_pacing.now();
        auto start = now;
        // With an interval of 100 ms, three callers arriving together at time 0 on an unused
        // client get starts at 0, 100 and 200. A caller arriving at 500 starts at once, because
        // unused time is not saved up.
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
