/*
 * Checks what the distribution transport fetches, what it refuses, and which manifest URL the
 * configuration chooses. Some tests run the live transport over curl against loopback servers and
 * temporary files; another puts RecordingTransport underneath to inspect the requests it builds.
 * Failures are expected as the single error networkUnavailable, which fetchRefusal turns from an
 * exception into a comparable value. The last test gives manifestURL its candidates directly and
 * then lets it read the process environment.
 */
#include "foundation/network/curl_http_transport.h"
#include "models/catalog_distribution/catalog_distribution_error.h"
#include "services/catalog_distribution/catalog_distribution_configuration.h"
#include "services/catalog_distribution/catalog_distribution_transport.h"
#include "support/local_http_server.h"
#include "support/scoped_environment_variable.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::LocalHTTPResponse;
using testing::LocalHTTPServer;

// Returns none when the fetch succeeds, so an unexpected success fails the comparison with an
// error. Exceptions of other types pass through and fail the test, which is how an unmapped
// failure shows up.
std::optional<CatalogDistributionError> fetchRefusal(const CatalogDistributionTransport& transport,
                                                     const std::string& url)
{
    try {
        transport.fetch(url);
    } catch (const CatalogDistributionError& error) {
        return error;
    }
    return std::nullopt;
}

CatalogDistributionTransport liveOverCurl()
{
    // The local HTTPS server's certificate is checked against this authority file; without it curl
    // would not accept the connection.
    return CatalogDistributionTransport::live(std::make_shared<CurlHTTPTransport>(
        CurlHTTPTransport::Options{.certificateAuthorityFile = LocalHTTPServer::certificateAuthorityFile()}));
}

TEST(CatalogDistributionTransportTest, ReturnsSuccessfulBodiesAndMapsEveryFailureToNetworkUnavailable)
{
    LocalHTTPServer plain;
    plain.route("GET", "/target", LocalHTTPResponse::text("plain body"));
    plain.start();
    LocalHTTPServer server(LocalHTTPServer::Scheme::https);
    server.route("GET", "/stable.json", LocalHTTPResponse::text(R"({"schemaVersion":1})"));
    server.route("GET", "/empty", LocalHTTPResponse::text(""));
    server.route("GET", "/missing", LocalHTTPResponse::text("gone", 404));
    server.route("GET", "/broken", LocalHTTPResponse::text("oops", 500));
    server.start();
    // Redirect targets name the port, known once the server runs.
    server.route("GET", "/hop1", LocalHTTPResponse::redirect(server.url("/hop2")));
    server.route("GET", "/hop2", LocalHTTPResponse::redirect(server.url("/stable.json")));
    // Leads from HTTPS to plain HTTP, which the transport must not follow.
    server.route("GET", "/downgrade", LocalHTTPResponse::redirect(plain.url("/target")));
    const auto transport = liveOverCurl();

    EXPECT_EQ(transport.fetch(server.url("/stable.json")), R"({"schemaVersion":1})");
    // An empty body with a success status is a result, not a failure.
    EXPECT_EQ(transport.fetch(server.url("/empty")), "");
    EXPECT_EQ(transport.fetch(server.url("/hop1")), R"({"schemaVersion":1})");
    // Fetching the target directly works, so the refusal of /downgrade below comes from the
    // redirect and not from the target server.
    EXPECT_EQ(transport.fetch(plain.url("/target")), "plain body");
    const auto unavailable = CatalogDistributionError::networkUnavailable();
    EXPECT_EQ(fetchRefusal(transport, server.url("/missing")), unavailable);
    EXPECT_EQ(fetchRefusal(transport, server.url("/broken")), unavailable);
    EXPECT_EQ(fetchRefusal(transport, server.url("/downgrade")), unavailable);
    // The one request is the direct fetch above: the refused redirect never reached the plain
    // server.
    EXPECT_EQ(plain.requestCount("/target"), 1U);
    EXPECT_EQ(fetchRefusal(transport, "https://127.0.0.1:" + std::to_string(LocalHTTPServer::unusedPort()) + "/x"),
              unavailable);
}

TEST(CatalogDistributionTransportTest, ReadsFileURLs)
{
    testing::TemporaryDirectory folder;
    // The space in the folder name makes the fetch below depend on "%20" being decoded in the file
    // URL's path.
    testing::writeFile(folder / "channel dir/stable.json", "channel bytes");
    const auto transport = liveOverCurl();

    EXPECT_EQ(transport.fetch("file://" + folder.path().string() + "/channel%20dir/stable.json"), "channel bytes");
    EXPECT_EQ(fetchRefusal(transport, "file://" + folder.path().string() + "/absent.json"),
              CatalogDistributionError::networkUnavailable());
}

// Answers every send with status 200 and "ok" and keeps the request, so a test can tell what was
// sent and, by the count, whether anything was sent at all.
class RecordingTransport : public HTTPTransport {
public:
    HTTPResponse send(const HTTPRequest& request, const CancellationToken&) override
    {
        requests.push_back(request);
        return {.status = 200, .finalURL = request.url, .headers = {}, .body = "ok"};
    }
    HTTPResponse download(const HTTPRequest&, const std::filesystem::path&, const HTTPProgressHandler&,
                          const CancellationToken&) override
    {
        throw URLError(URLErrorCode::unsupportedURL, "not used");
    }

    std::vector<HTTPRequest> requests;
};

TEST(CatalogDistributionTransportTest, SendsWithItsOwnTimeOutsAndOnlyToAllowedURLs)
{
    auto http = std::make_shared<RecordingTransport>();
    CatalogDistributionTransport::Limits limits;
    // Four different values, so limits that were swapped on their way into the request would be
    // noticed.
    limits.connectTimeout = std::chrono::milliseconds(1'000);
    limits.idleTimeout = std::chrono::milliseconds(2'000);
    limits.totalTimeout = std::chrono::milliseconds(3'000);
    limits.maximumBodyBytes = 4'000;
    const auto transport = CatalogDistributionTransport::live(http, limits);

    EXPECT_EQ(transport.fetch("https://mirror.example/stable.json"), "ok");
    ASSERT_EQ(http->requests.size(), 1U);
    // Refers into the vector, so it is valid only until the next recorded request, which may move
    // the elements. The checks on it end before the next fetch that gets through.
    const auto& request = http->requests.front();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.redirects, HTTPRedirectPolicy::httpsOnly);
    EXPECT_EQ(request.connectTimeout, limits.connectTimeout);
    EXPECT_EQ(request.idleTimeout, limits.idleTimeout);
    EXPECT_EQ(request.totalTimeout, limits.totalTimeout);
    EXPECT_EQ(request.maximumBodyBytes, 4'000U);

    const auto defaults = CatalogDistributionTransport::Limits{};
    EXPECT_GT(defaults.idleTimeout.count(), 0);
    EXPECT_GT(defaults.totalTimeout.count(), 0);

    // Plain HTTP to a remote host, another scheme, a URL without a scheme and a mail address are
    // all turned away before the HTTP transport is called, as the final count of two requests
    // shows.
    for (const char* refused : {"http://mirror.example/stable.json", "ftp://mirror.example/stable.json", "stable.json",
                                "mailto:catalog@example.test"}) {
        EXPECT_EQ(fetchRefusal(transport, refused), CatalogDistributionError::networkUnavailable()) << refused;
    }
    // Plain HTTP is accepted for the local machine, unlike for the remote host above.
    EXPECT_EQ(transport.fetch("http://localhost:8080/stable.json"), "ok");
    EXPECT_EQ(http->requests.size(), 2U);
}

TEST(CatalogDistributionConfigurationTest, TheEnvironmentComesFirstWhenItHoldsAURL)
{
    using CatalogDistributionConfiguration::manifestURL;
    const std::string bundled = "https://mirror.example/channel/stable.json";
    const std::string environment = "file:///srv/channel/stable.json";
    // A usable environment value wins. An empty one or one that is no URL falls back to the
    // bundled URL, and an empty bundled value counts as none.
    EXPECT_EQ(manifestURL(environment, bundled), environment);
    EXPECT_EQ(manifestURL(std::string(), bundled), bundled);
    EXPECT_EQ(manifestURL(std::string("not a url"), bundled), bundled);
    EXPECT_EQ(manifestURL(std::nullopt, std::string()), std::nullopt);
    EXPECT_EQ(manifestURL(std::nullopt, std::nullopt), std::nullopt);
    // Plain HTTP to a remote host is accepted at this stage; it is the transport that refuses to
    // fetch it.
    EXPECT_EQ(manifestURL(std::string("http://mirror.example/stable.json"), std::nullopt),
              "http://mirror.example/stable.json");

    testing::ScopedEnvironmentVariable variable("TESSAVANE_CATALOG_MANIFEST_URL", environment);
    // Without arguments the function looks up the variable itself, so it has to be set before this
    // call.
    EXPECT_EQ(manifestURL(), environment);
}

} // namespace
} // namespace tessavane
