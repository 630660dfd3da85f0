/*
 * Runs the TCGdex clients end to end against an HTTP server on this machine, through the real curl
 * transport and the request scheduler. A test sets up routes, makes its calls, then compares
 * several views of what happened: the value or error returned, the requests the server saw, the
 * start times the scheduler recorded and the captured log lines. The scheduler uses the production
 * throttle policy with a test clock, so the waits checked here are those of the real policy. The
 * last test skips clients and scheduler and calls the transport directly.
 */
#include "data/providers/tcgdex/client/tcgdex_asset_client.h"
#include "data/providers/tcgdex/client/tcgdex_http_client.h"
#include "data/providers/tcgdex/scheduling/http_tcgdex_transport.h"
#include "data/providers/tcgdex/scheduling/tcgdex_network_metrics.h"
#include "data/providers/tcgdex/tcgdex_test_support.h"
#include "foundation/network/curl_http_transport.h"
#include "support/local_http_server.h"

#include <future>
#include <gtest/gtest.h>
#include <zlib.h>

namespace tessavane {
namespace {

using namespace std::chrono_literals;
using testing::LocalHTTPRequest;
using testing::LocalHTTPResponse;
using testing::LocalHTTPServer;
using testing::providerErrorOf;
using testing::TCGdexLogCapture;
using testing::TestTCGdexClock;

std::string gzipped(const std::string& text)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer in place of its own
    // wrapper, which is what "content-encoding: gzip" promises.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The single deflate call below must finish in one go, so the buffer has to hold the worst
    // case. compressBound() allows for the smaller zlib wrapper; the extra 32 bytes cover the gzip
    // one.
    std::string output(compressBound(static_cast<uLong>(text.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = static_cast<uInt>(output.size());
    deflate(&stream, Z_FINISH);
    // Cuts the buffer to the bytes really written; otherwise zero bytes would trail the gzip data.
    output.resize(stream.total_out);
    deflateEnd(&stream);
    return output;
}

// Plays its answers in order, the last one repeating.
LocalHTTPServer::Handler sequence(std::vector<LocalHTTPResponse> answers)
{
    // Shared, so that copies of the handler go on counting together, and atomic, so that calls
    // from several threads each take their own number.
    auto calls = std::make_shared<std::atomic<std::size_t>>(0);
    return [answers = std::move(answers), calls](const LocalHTTPRequest&) {
        // fetch_add returns the count before the call, so two answers are played as 0, 1, 1, 1.
        // The list needs at least one entry, because size() - 1 wraps around on an empty one.
        return answers[std::min(calls->fetch_add(1), answers.size() - 1)];
    };
}

LocalHTTPResponse answer(int status, std::vector<HTTPHeader> headers = {}, std::string body = "")
{
    auto response = LocalHTTPResponse::text(std::move(body), status);
    for (auto& header : headers) {
        // Appended to the headers that text() set, not put in their place.
        response.headers.push_back(std::move(header));
    }
    return response;
}

class TCGdexClientLocalServerTest : public ::testing::Test {
protected:
    void SetUp() override { server.start(); }

    // Builds a separate curl transport on each call; the timeout is in seconds. An empty function
    // leaves the reachability option unset.
    std::shared_ptr<TCGdexTransport> transport(double timeout = 20, std::function<bool()> reachable = {})
    {
        CurlHTTPTransport::Options options;
        options.isNetworkReachable = std::move(reachable);
        return std::make_shared<HTTPTCGdexTransport>(std::make_shared<CurlHTTPTransport>(std::move(options)), timeout);
    }

    LocalHTTPServer server;
    // Must stay declared before the scheduler, whose initializer uses it: members are initialized
    // in declaration order.
    std::shared_ptr<TestTCGdexClock> clock = std::make_shared<TestTCGdexClock>();
    std::shared_ptr<TCGdexRequestScheduler> scheduler =
        std::make_shared<TCGdexRequestScheduler>(TCGdexThrottlePolicy::production(), clock);
    TCGdexLogCapture log;
};

TEST_F(TCGdexClientLocalServerTest, PicturesComeFromTheConfiguredRootAndAFailingOneHoldsUpNoOther)
{
    server.route("GET", "/mirror/en/sv/sv03/125/high.webp", answer(500));
    server.route("GET", "/mirror/en/sv/sv03/126/high.webp", answer(200, {{"content-type", "image/webp"}}, "RIFF"));
    TCGdexAssetClient client(scheduler, transport(), TCGdexAssetRoot::parse(server.url("/mirror")));
    // The package recorded the picture host it was built against, on another port.
    const std::string recorded = "http://127.0.0.1:1/en/sv/sv03/";
    // The recorded host and port give way to the configured root, the path is kept, and the
    // picture kind adds the file name: "/en/sv/sv03/125" becomes
    // "/mirror/en/sv/sv03/125/high.webp".
    const auto failing = client.resolvedFetchURL(recorded + "125", CatalogArtworkKind::cardLarge);
    EXPECT_EQ(failing, server.url("/mirror/en/sv/sv03/125/high.webp"));

    EXPECT_EQ(providerErrorOf([&] { client.fetchData(failing, std::nullopt, CatalogRequestPriority::interactive); }),
              CatalogProviderError::server(500));
    // Tried once, and nothing waits behind it.
    EXPECT_EQ(server.requestCount("/mirror/en/sv/sv03/125/high.webp"), 1U);
    // A cooldown would sit in the scheduler, which other requests share, so one broken picture
    // would delay the next one.
    EXPECT_FALSE(scheduler->cooldownUntil());
    EXPECT_EQ(client.fetchData(client.resolvedFetchURL(recorded + "126", CatalogArtworkKind::cardLarge), std::nullopt,
                               CatalogRequestPriority::interactive),
              (std::vector<std::uint8_t>{'R', 'I', 'F', 'F'}));

    // The root's own origin outside its path is refused without a request, and logged once.
    const auto outside = server.url("/v2/en/cards/sv03-125");
    // Two attempts, since a single one could not show that the log line is not repeated.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(
            providerErrorOf([&] { client.fetchData(outside, std::nullopt, CatalogRequestPriority::interactive); }),
            CatalogProviderError::invalidRequest());
    }
    // A request for the refused address would appear here with a path under "/v2/".
    for (const auto& request : server.requests()) {
        EXPECT_TRUE(request.path.starts_with("/mirror/")) << request.path;
    }
    const auto messages = log.messages();
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const auto& line) { return line.find("picture-refused") != std::string::npos; }),
              1);
}

TEST_F(TCGdexClientLocalServerTest, RetriesTransientErrorsAndSendsOnlyItsHeaders)
{
    server.route("GET", "/v2/en/cards/swsh1-1",
                 sequence({answer(503), answer(503), answer(200, {{"content-type", "application/json"}}, "{}")}));
    TCGdexHTTPClient client(scheduler, transport());
    EXPECT_EQ(client.getData(server.url("/v2/en/cards/swsh1-1")), "{}");
    EXPECT_EQ(server.requestCount("/v2/en/cards/swsh1-1"), 3U);
    const auto retries = log.startingWith("[TCGdex] retry");
    ASSERT_EQ(retries.size(), 2U);
    // The log names the attempt about to be made, not the one that failed: two 503 answers give
    // 2/4 and 3/4, which makes two retries and three requests.
    EXPECT_NE(retries[0].find(" attempt=2/4 status=503 "), std::string::npos) << retries[0];
    EXPECT_NE(retries[1].find(" attempt=3/4 status=503 "), std::string::npos) << retries[1];
    EXPECT_EQ(client.currentMetrics().retries, 2);
    // The last request is itself a retry, so the header checks also show that retries carry the
    // same headers.
    const auto request = server.requests().back();
    EXPECT_EQ(request.header("accept"), "application/json");
    EXPECT_EQ(request.header("accept-encoding"), "gzip, deflate");
    EXPECT_EQ(request.header("user-agent"), "Tessavane/1.0 (catalog-sync)");
    // An allow list, so a header added anywhere on the way down to curl fails the test.
    for (const auto& header : request.headers) {
        EXPECT_TRUE(header.name == "accept" || header.name == "accept-encoding" || header.name == "user-agent" ||
                    header.name == "host")
            << header.name;
    }
}

TEST_F(TCGdexClientLocalServerTest, DecodesCompressedAnswers)
{
    // A long run of one letter shrinks to a few bytes, so a body passed on without decoding could
    // not match.
    const std::string document(4000, 'x');
    server.route("GET", "/v2/en/sets/base1", answer(200, {{"content-encoding", "gzip"}}, gzipped(document)));
    TCGdexHTTPClient client(scheduler, transport());
    EXPECT_EQ(client.getData(server.url("/v2/en/sets/base1")), document);
}

TEST_F(TCGdexClientLocalServerTest, RateLimitingHoldsEveryRequestForItsCappedWait)
{
    // The header's value in seconds, then the expected wait: 7 is used as it stands, while 86400
    // is cut to 120.
    const std::vector<std::pair<std::string, double>> cases{{"7", 7.0}, {"86400", 120.0}};
    for (const auto& [value, cooldown] : cases) {
        // Each round gets its own clock and scheduler, so the first cooldown cannot stretch the
        // second measurement and requestStarts() holds just this round's two entries.
        auto testClock = std::make_shared<TestTCGdexClock>();
        auto fresh = std::make_shared<TCGdexRequestScheduler>(TCGdexThrottlePolicy::production(), testClock);
        const std::string path = "/v2/en/cards/limited-" + value;
        server.route("GET", path, sequence({answer(429, {{"Retry-After", value}}), answer(200, {}, "ok")}));
        // Captures this round alone, so the count of one below holds in both rounds.
        TCGdexLogCapture capture;
        TCGdexHTTPClient client(fresh, transport());
        EXPECT_EQ(client.getData(server.url(path)), "ok");
        const auto starts = fresh->requestStarts();
        ASSERT_EQ(starts.size(), 2U);
        EXPECT_NEAR(starts[1].at - starts[0].at, cooldown, 1e-6) << value;
        ASSERT_EQ(capture.startingWith("[TCGdex] rate-limited").size(), 1U);
        EXPECT_NE(capture.startingWith("[TCGdex] rate-limited")[0].find(" status=429 retryAfter="), std::string::npos);
    }
}

TEST_F(TCGdexClientLocalServerTest, FinalStatusesEndAtOnce)
{
    server.route("GET", "/v2/en/cards/missing", answer(404));
    server.route("GET", "/v2/en/cards/odd", answer(501));
    // The target is a plain http address, so the redirect is not followed and the 302 itself
    // becomes the error.
    server.route("GET", "/v2/en/cards/moved", LocalHTTPResponse::redirect(server.url("/v2/en/cards/odd")));
    TCGdexHTTPClient client(scheduler, transport());
    const std::vector<std::pair<std::string, CatalogProviderError>> cases{
        {"/v2/en/cards/missing", CatalogProviderError::notFound()},
        {"/v2/en/cards/odd", CatalogProviderError::server(501)},
        // Redirects are followed to https only.
        {"/v2/en/cards/moved", CatalogProviderError::server(302)},
    };
    for (const auto& [path, error] : cases) {
        // The init-capture gives the lambda an ordinary variable in place of the structured
        // binding, which not every compiler lets a lambda capture.
        EXPECT_EQ(providerErrorOf([&, path = path] { client.getData(server.url(path)); }), error) << path;
        EXPECT_EQ(server.requestCount(path), 1U) << path;
    }
    // Comparing the whole list also shows that the 404 leaves no such line: a missing card is an
    // answer, not a failed request.
    EXPECT_EQ(log.startingWith("[TCGdex] request-failed"),
              (std::vector<std::string>{"[TCGdex] request-failed path=/v2/en/cards/odd status=501",
                                        "[TCGdex] request-failed path=/v2/en/cards/moved status=302"}));
}

TEST_F(TCGdexClientLocalServerTest, ATimedOutAttemptIsRetriedBehindTheUnreachableHostCooldown)
{
    auto slow = answer(200, {}, "slow");
    // Ten times the 0.3 s timeout below, so the first attempt is sure to run out before the answer
    // comes.
    slow.delay = 3000ms;
    server.route("GET", "/v2/en/cards/slow", sequence({slow, answer(200, {}, "fast")}));
    TCGdexHTTPClient client(scheduler, transport(0.3));
    EXPECT_EQ(client.getData(server.url("/v2/en/cards/slow")), "fast");
    const auto starts = scheduler->requestStarts();
    ASSERT_EQ(starts.size(), 2U);
    // The gap is read from the scheduler's recorded starts and matches the 2.0 seconds of backoff
    // in the log line.
    EXPECT_GE(starts[1].at - starts[0].at, 2.0);
    const auto retries = log.startingWith("[TCGdex] retry");
    ASSERT_EQ(retries.size(), 1U);
    EXPECT_NE(retries[0].find(" attempt=2/4 network=-1001 backoff=2.0 seconds"), std::string::npos) << retries[0];
    EXPECT_EQ(log.startingWith("[TCGdexNetwork] transport-failure url=" + server.url("/v2/en/cards/slow")).size(), 1U);
}

TEST_F(TCGdexClientLocalServerTest, WithoutANetworkTheRequestIsOfflineAtOnce)
{
    const auto url = "http://127.0.0.1:" + std::to_string(LocalHTTPServer::unusedPort()) + "/v2/en/cards/x";
    // The callback reports that there is no network, which turns the failed connection into
    // offline instead of a retry.
    TCGdexHTTPClient client(scheduler, transport(20, [] { return false; }));
    EXPECT_EQ(providerErrorOf([&] { client.getData(url); }), CatalogProviderError::offline());
    // The bracket and space in the prefix leave "[TCGdexNetwork]" lines out of this check.
    EXPECT_TRUE(log.startingWith("[TCGdex] ").empty());
    // The one attempt still passed through the scheduler; a retry would have added a second start.
    EXPECT_EQ(scheduler->requestStarts().size(), 1U);
}

TEST_F(TCGdexClientLocalServerTest, ConcurrentDownloadsOfOnePictureMakeOneRequest)
{
    auto picture = answer(200, {{"content-type", "image/webp"}}, "RIFFWEBP");
    // The delay keeps the first download under way when the second call arrives, so that there is
    // something to join.
    picture.delay = 200ms;
    server.route("GET", "/en/base/base1/4/high.webp", picture);
    TCGdexAssetClient client(scheduler, transport(), TCGdexAssetRoot::parse(server.url("/")));
    const auto url = server.url("/en/base/base1/4/high.webp");
    auto first = std::async(std::launch::async,
                            [&] { return client.fetchData(url, std::nullopt, CatalogRequestPriority::background); });
    // A different priority from the first call, which must not keep the two from sharing a
    // download.
    auto second = std::async(std::launch::async,
                             [&] { return client.fetchData(url, std::nullopt, CatalogRequestPriority::interactive); });
    // Both get() calls wait for their result, so the request count below is read after the
    // downloads have ended.
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(server.requestCount("/en/base/base1/4/high.webp"), 1U);
    EXPECT_EQ(server.requests().back().header("accept"), "image/*,application/octet-stream");
}

TEST_F(TCGdexClientLocalServerTest, TimingOfTheExchangeFeedsTheSummary)
{
    server.route("GET", "/v2/en/series", answer(200, {}, "[]"));
    const auto url = server.url("/v2/en/series?x=1");
    HTTPRequest request;
    request.url = url;
    const auto result = transport()->data(request, CancellationToken());
    // Both the response and its timing may be absent, and the lines below dereference them, so the
    // test has to stop here if either is.
    ASSERT_TRUE(result.response && result.response->timing);
    const auto summary = TCGdexNetworkMetrics::summary(
        {TCGdexTransactionMetrics::from(*result.response->timing, result.response->status)}, url);
    // The space after "series" shows that the query "?x=1" was dropped from the path.
    EXPECT_TRUE(summary.starts_with("path=/v2/en/series ")) << summary;
    EXPECT_NE(summary.find(" ttfb="), std::string::npos) << summary;
    EXPECT_TRUE(
        summary.ends_with(" status=200 remote=127.0.0.1:" + std::to_string(server.port()) + " protocol=http/1.1"))
        << summary;
}

} // namespace
} // namespace tessavane
