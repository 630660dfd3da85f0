/*
 * Runs the manifest coordinator's refresh end to end: a real HTTPS server, the curl transport and
 * a temporary storage folder. The fixture starts the server, and make() builds and activates a
 * coordinator whose completions queue in a manual dispatch, so a refresh finishes only when a test
 * calls runAll(). The tests then read the outcome from the snapshot, from the cache file on disk
 * and from the requests the servers counted.
 */
#include "foundation/network/curl_http_transport.h"
#include "models/trust_manifest/trust_manifest_fixture.h"
#include "services/trust_manifest/manual_dispatch.h"
#include "services/trust_manifest/trust_manifest_coordinator.h"
#include "services/trust_manifest/trust_manifest_paths.h"
#include "support/local_http_server.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::LocalHTTPResponse;
using testing::LocalHTTPServer;

// Differs from the bundled manifest in environment and release, so a snapshot showing "staging"
// can only come from the fetched copy and "production" from the bundled one.
std::string stagingManifest()
{
    nlohmann::json document = testing::validManifestJSON();
    document["environment"] = "staging";
    document["catalog"]["release"] = "r000777";
    return document.dump();
}

// The coordinator fetching from a local HTTPS server through the libcurl transport, the endpoint being an
// https override of the production one.
class TrustManifestOverHTTPSTest : public ::testing::Test {
protected:
    void SetUp() override { server.start(); }

    std::unique_ptr<TrustManifestCoordinator> make(const std::string& endpoint)
    {
        TrustManifestCoordinator::Configuration configuration;
        configuration.storageRoot = root.path();
        configuration.bundledBytes = testing::validManifestJSON().dump();
        configuration.endpoint = endpoint;
        // The transport gets the fixture's own dispatch, which is what lets runAll() drive the
        // answers of every coordinator made here.
        configuration.transport = TrustManifestTransport::live(http, dispatch.dispatch());
        auto coordinator = std::make_unique<TrustManifestCoordinator>(std::move(configuration));
        coordinator->activate();
        return coordinator;
    }

    testing::TemporaryDirectory root;
    LocalHTTPServer server{LocalHTTPServer::Scheme::https};
    // The client is given the local server's certificate authority file, so the HTTPS requests
    // verify against it.
    std::shared_ptr<HTTPTransport> http = std::make_shared<CurlHTTPTransport>(
        CurlHTTPTransport::Options{.certificateAuthorityFile = LocalHTTPServer::certificateAuthorityFile()});
    testing::ManualDispatch dispatch;
};

TEST_F(TrustManifestOverHTTPSTest, EachAnswerEndsInItsRecordedOutcome)
{
    LocalHTTPServer plain;
    plain.route("GET", "/manifest.json", LocalHTTPResponse::text(stagingManifest()));
    plain.start();
    // Each pair is the answer to /manifest.json and the error the snapshot must record, with
    // nullopt meaning the refresh succeeds. A redirect within HTTPS is followed, while one to
    // plain HTTP is an error even though its target would serve a good manifest.
    const std::pair<LocalHTTPResponse, std::optional<std::string>> cases[] = {
        {LocalHTTPResponse::redirect(plain.url("/manifest.json")), "final URL was not HTTPS"},
        {LocalHTTPResponse::text("", 304), "HTTP 304"},
        {LocalHTTPResponse::text("failed", 500), "HTTP 500"},
        {LocalHTTPResponse::redirect(server.url("/moved.json")), std::nullopt},
    };
    server.route("GET", "/moved.json", LocalHTTPResponse::text(stagingManifest()));
    for (const auto& [response, error] : cases) {
        // Empties the stored catalog folder first, so a file left by one case cannot decide the
        // next one's outcome.
        std::filesystem::remove_all(root.path() / "VellorCatalog");
        server.route("GET", "/manifest.json", response);
        auto coordinator = make(server.url("/manifest.json"));
        bool done = false;
        coordinator->refresh(false, [&done] { done = true; });
        // The callback holds a reference to this iteration's flag, so it has to run before the
        // iteration ends.
        dispatch.runAll();
        ASSERT_TRUE(done);
        EXPECT_EQ(coordinator->snapshot().lastRefreshError, error) << response.status;
        EXPECT_EQ(coordinator->snapshot().catalogChannel, error ? "production" : "staging") << response.status;
        EXPECT_EQ(std::filesystem::exists(TrustManifestPaths::cachedManifest(root.path())), !error);
    }
    // Zero requests show that the redirect to plain HTTP was refused before it was followed, not
    // after its answer arrived.
    EXPECT_EQ(plain.requestCount("/manifest.json"), 0U);
    const auto request = server.requests().front();
    EXPECT_EQ(request.method, "GET");
    for (const auto& header : request.headers) {
        EXPECT_TRUE(header.name == "host") << header.name << ": " << header.value;
    }
}

TEST_F(TrustManifestOverHTTPSTest, JoinedRequestsShareAFetchAndAForcedOneMakesItsOwn)
{
    server.route("GET", "/manifest.json", LocalHTTPResponse::text(stagingManifest()));
    auto coordinator = make(server.url("/manifest.json"));
    int finished = 0;
    // The first two calls share one fetch and the forced third makes another: three callbacks, two
    // requests.
    coordinator->refresh(false, [&finished] { ++finished; });
    coordinator->refresh(false, [&finished] { ++finished; });
    coordinator->refresh(true, [&finished] { ++finished; });
    dispatch.runAll();
    EXPECT_EQ(finished, 3);
    EXPECT_EQ(server.requestCount("/manifest.json"), 2U);
    EXPECT_EQ(coordinator->snapshot().source, "cache");
}

TEST_F(TrustManifestOverHTTPSTest, AClosedPortIsANetworkFailure)
{
    auto coordinator =
        make("https://127.0.0.1:" + std::to_string(LocalHTTPServer::unusedPort()) + "/release/manifest.json");
    coordinator->refresh(false);
    dispatch.runAll();
    EXPECT_EQ(coordinator->snapshot().lastRefreshError, "network");
}

} // namespace
} // namespace tessavane
