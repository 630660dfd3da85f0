/*
 * Builds the live fetch function, which returns a whole body from a file or over HTTP. The URL
 * policy is applied first, then the URL's kind picks readFile or one HTTP request. Both ways share
 * the same size limit and the same error, so callers need to handle a single kind of failure.
 */
#include "services/catalog_distribution/catalog_distribution_transport.h"

#include "foundation/network/http_transport.h"
#include "foundation/network/url_reference.h"
#include "models/catalog_distribution/catalog_channel_url_policy.h"
#include "models/catalog_distribution/catalog_distribution_error.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace tessavane {

namespace {

std::string readFile(const std::filesystem::path& path, std::uint64_t maximumBytes)
{
    std::error_code error;
    // False for a missing path and for a folder too, so neither is opened.
    if (!std::filesystem::is_regular_file(path, error)) {
        throw CatalogDistributionError::networkUnavailable();
    }
    const auto size = std::filesystem::file_size(path, error);
    // The size is tested before reading, so an oversized file is never loaded; a file of exactly
    // `maximumBytes` is accepted.
    if (error || size > maximumBytes) {
        throw CatalogDistributionError::networkUnavailable();
    }
    std::ifstream stream(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad()) {
        throw CatalogDistributionError::networkUnavailable();
    }
    return bytes;
}

std::string fetchLive(HTTPTransport& http, const CatalogDistributionTransport::Limits& limits,
                      const CancellationToken& cancellation, const std::string& url)
{
    // Applies to package and hash list URLs as well, since they go through this same function.
    if (!CatalogChannelURLPolicy::allowsChannel(url)) {
        throw CatalogDistributionError::networkUnavailable();
    }
    if (const auto path = URLReference::filePath(url)) {
        return readFile(*path, limits.maximumBodyBytes);
    }
    HTTPRequest request;
    request.url = url;
    request.redirects = HTTPRedirectPolicy::httpsOnly;
    request.connectTimeout = limits.connectTimeout;
    request.idleTimeout = limits.idleTimeout;
    request.totalTimeout = limits.totalTimeout;
    request.maximumBodyBytes = limits.maximumBodyBytes;
    try {
        auto response = http.send(request, cancellation);
        if (response.status < 200 || response.status > 299) {
            throw CatalogDistributionError::networkUnavailable();
        }
        // The body is a member, which a plain return would copy; the move spares a second copy of
        // a large package.
        return std::move(response.body);
    } catch (const CatalogDistributionError&) {
        throw;
    } catch (...) {
        throw CatalogDistributionError::networkUnavailable();
    }
}

} // namespace

CatalogDistributionTransport CatalogDistributionTransport::live(std::shared_ptr<HTTPTransport> http, Limits limits,
                                                                CancellationToken cancellation)
{
    // The function shares ownership of `http` and dereferences it untested, so `http` must not be
    // null.
    return CatalogDistributionTransport{
        [http = std::move(http), limits, cancellation = std::move(cancellation)](const std::string& url) {
            return fetchLive(*http, limits, cancellation, url);
        }};
}

} // namespace tessavane
