/*
 * Downloads a release artifact over the given transport, passes its progress to a pipe and turns
 * an unacceptable final URL or status into a CatalogReleaseFailure. The call blocks until the
 * transfer ends, and the download handle is the way to stop it from outside.
 */
#include "services/catalog_distribution/catalog_artifact_client.h"

#include "foundation/concurrency/cancellation.h"
#include "foundation/network/http_transport.h"
#include "models/catalog_distribution/catalog_release_failure.h"

#include <chrono>

namespace tessavane {
namespace {

bool isHTTPS(std::string_view url)
{
    const auto colon = url.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    // Schemes are case-insensitive, so "HTTPS:" passes as well; text without a colon has no scheme
    // and fails.
    std::string scheme(url.substr(0, colon));
    for (auto& character : scheme) {
        if (character >= 'A' && character <= 'Z') {
            character = static_cast<char>(character - 'A' + 'a');
        }
    }
    return scheme == "https";
}

} // namespace

CatalogArtifactClient CatalogArtifactClient::live(std::shared_ptr<HTTPTransport> transport)
{
    // Capturing the shared pointer keeps the transport alive as long as the returned client.
    return {.download = [transport](const std::string& url, const std::filesystem::path& destination,
                                    ProgressPipe& progress, DownloadHandle& handle) {
        CancellationToken cancellation;
        // Registered before the transfer starts, so the handle can stop it from the first byte.
        handle.setCanceler([cancellation] { cancellation.cancel(); });
        HTTPRequest request;
        request.url = url;
        request.redirects = HTTPRedirectPolicy::httpsOnly;
        request.idleTimeout = std::chrono::seconds(60);
        request.totalTimeout = std::chrono::seconds(3600);
        std::filesystem::create_directories(destination.parent_path());
        const auto response = transport->download(
            request, destination,
            [&progress](std::uint64_t received, std::optional<std::uint64_t> expected) {
                CatalogDownloadProgress value{.received = static_cast<std::int64_t>(received), .total = std::nullopt};
                // A missing or zero length leaves total empty, meaning the size is unknown.
                if (expected && *expected > 0) {
                    value.total = static_cast<std::int64_t>(*expected);
                }
                progress.send(value);
            },
            cancellation);
        // A refused redirect ends on its 3xx answer with the plain target as the final URL.
        if (!isHTTPS(response.finalURL)) {
            std::error_code ignored;
            std::filesystem::remove(destination, ignored);
            throw CatalogReleaseFailure(CatalogReleaseFailure::Kind::network);
        }
        if (response.status < 200 || response.status > 299) {
            throw CatalogReleaseFailure::http(response.status);
        }
    }};
}

} // namespace tessavane
