/*
 * Downloads price-guide documents over HTTP and decodes them, repeating requests that may succeed
 * later. The public calls differ only in path and decoder and run through fetch, which checks the
 * URL, sends the request, sorts the outcome by status or exception and waits between attempts. The
 * options fixed at construction are the only shared state. The base URL can be resolved beforehand
 * from a deployment setting, under the same acceptance rule that fetch applies to the full URL.
 */
#include "data/providers/pricing/tcgplayer_guide_http_client.h"

#include "foundation/errors/app_error.h"
#include "foundation/logging/app_logger.h"
#include "foundation/network/http_transport.h"
#include "foundation/network/provider_retry_policy.h"
#include "foundation/network/url_reference.h"

#include <cmath>
#include <thread>

namespace tessavane {
namespace {

constexpr std::uint64_t tcgplayerGuideMaximumBodyBytes = 32ULL * 1024 * 1024;

// The attempt counts from zero: 400 ms after the first, 800 ms after the second. With three
// attempts the third is the last and has no wait after it.
std::chrono::milliseconds tcgplayerGuideBackoff(int attempt)
{
    return std::chrono::milliseconds(400) * (attempt + 1);
}

} // namespace

namespace TCGplayerGuideEndpoint {

bool isAcceptableRoot(std::string_view url)
{
    const auto scheme = URLReference::scheme(url);
    const auto host = URLReference::host(url);
    if (!scheme || !host || host->empty()) {
        return false;
    }
    return *scheme == "https" || (*scheme == "http" && URLReference::isLoopbackHost(*host));
}

std::string resolveRoot(const Lookup& lookup)
{
    auto root = std::string(defaultRoot);
    // An empty lookup is treated as an unset variable, since calling it would throw.
    if (const auto configured = lookup ? lookup(variable) : std::nullopt) {
        if (isAcceptableRoot(*configured)) {
            root = *configured;
        } else {
            AppLogger(AppLogCategory::pricing)
                .error("setting-ignored name=" + std::string(variable) + " reason=not-https-or-loopback");
        }
    }
    while (root.ends_with('/')) {
        root.pop_back();
    }
    return root;
}

} // namespace TCGplayerGuideEndpoint

TCGplayerGuideHTTPClient::TCGplayerGuideHTTPClient(Options options)
    : m_options(std::move(options))
{
    // Paths begin with a slash, so a trailing one here would give a double slash. The trim is
    // repeated because options need not come from resolveRoot.
    while (m_options.root.ends_with('/')) {
        m_options.root.pop_back();
    }
    if (!m_options.sleep) {
        m_options.sleep = [](std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); };
    }
}

std::vector<TCGplayerGuideGroup> TCGplayerGuideHTTPClient::groups(const CancellationToken& cancellation)
{
    return fetch("/groups", &TCGplayerGuideDocument::groups, cancellation);
}

std::vector<TCGplayerGuideProduct> TCGplayerGuideHTTPClient::products(std::int64_t groupID,
                                                                      const CancellationToken& cancellation)
{
    return fetch("/" + std::to_string(groupID) + "/products", &TCGplayerGuideDocument::products, cancellation);
}

std::vector<TCGplayerGuidePrice> TCGplayerGuideHTTPClient::prices(std::int64_t groupID,
                                                                  const CancellationToken& cancellation)
{
    return fetch("/" + std::to_string(groupID) + "/prices", &TCGplayerGuideDocument::prices, cancellation);
}

std::chrono::milliseconds TCGplayerGuideHTTPClient::retryAfterWait(std::optional<std::string_view> header)
{
    const auto seconds = ProviderRetryPolicy::retryAfterSeconds(header);
    if (!seconds || *seconds <= 0) {
        return defaultRetryAfter;
    }
    // Capped while still in seconds, so a huge header value cannot overflow the conversion: 500
    // becomes 120 and then 120000 ms, while 1.5 gives 1500 ms.
    const auto capped = std::min(*seconds, static_cast<double>(maximumRetryAfter.count()));
    return std::chrono::milliseconds(std::llround(capped * 1000));
}

template <typename Result>
Result TCGplayerGuideHTTPClient::fetch(const std::string& path, Result (*decode)(std::string_view),
                                       const CancellationToken& cancellation)
{
    const auto url = m_options.root + path;
    // The constructor accepts any root, so this check keeps a request from being sent to an
    // unacceptable one.
    if (!TCGplayerGuideEndpoint::isAcceptableRoot(url)) {
        throw URLError(URLErrorCode::unsupportedURL, "The price guide is read over https only");
    }
    HTTPRequest request;
    request.url = url;
    request.headers = {{"Accept", "application/json"}, {"User-Agent", "Tessavane"}};
    request.decodeCompressedBodies = true;
    request.redirects = HTTPRedirectPolicy::httpsOnly;
    request.totalTimeout = std::chrono::seconds(60);
    request.maximumBodyBytes = tcgplayerGuideMaximumBodyBytes;

    const int attempts = m_options.maximumAttempts;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const bool isLast = attempt + 1 >= attempts;
        try {
            cancellation.throwIfCancelled();
            const auto response = m_options.transport->send(request, cancellation);
            if (response.status == 429) {
                const auto retryAfter = retryAfterWait(response.header("retry-after"));
                if (isLast) {
                    throw AppError::throttled(std::chrono::duration<double>(retryAfter).count());
                }
                // The server's wait replaces the backoff; continue skips the one at the end of the
                // loop.
                wait(retryAfter, cancellation);
                continue;
            }
            // On the last attempt a 5xx falls through to apiUnavailable below.
            if (response.status >= 500 && response.status <= 599 && !isLast) {
                wait(tcgplayerGuideBackoff(attempt), cancellation);
                continue;
            }
            if (response.status >= 200 && response.status <= 299) {
                return decode(response.body);
            }
            // Any other status would answer the same again: one request is enough.
            throw AppError::apiUnavailable(providerName);
        } catch (const AppError&) {
            // These are final outcomes, such as those thrown above or by wait; the catch-all below
            // would otherwise repeat them.
            throw;
        } catch (const CancellationError&) {
            throw AppError::cancelled();
        } catch (...) {
            // A transport failure after cancelling counts as the cancellation, not as a failure to
            // repeat.
            if (cancellation.isCancelled()) {
                throw AppError::cancelled();
            }
            if (isLast) {
                throw;
            }
        }
        wait(tcgplayerGuideBackoff(attempt), cancellation);
    }
    // Reached only when maximumAttempts is zero or negative, as the last attempt otherwise returns
    // or throws.
    throw AppError::apiUnavailable(providerName);
}

void TCGplayerGuideHTTPClient::wait(std::chrono::milliseconds duration, const CancellationToken& cancellation) const
{
    // The token is checked only after the sleep returns, so a cancellation during a 429 wait can
    // take up to 120 s to show.
    m_options.sleep(duration);
    if (cancellation.isCancelled()) {
        throw AppError::cancelled();
    }
}

} // namespace tessavane
