/*
 * Runs HTTPClient::getDataRetrying with the sleep replaced by a callback, so no test really pauses
 * between requests. The pacing test uses a stub transport and a hand-moved clock; the fixture
 * tests send through CurlHTTPTransport, mostly to a local HTTPS server. They compare the error a
 * call ends with against the number of requests the server saw, the pauses requested and the lines
 * logged. Those records belong to the fixture and build up during a test, so loops over several
 * cases either reset them or count across the whole run.
 */
#include "foundation/errors/app_error.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/network/http_client.h"
#include "foundation/storage/product_brand.h"
#include "support/captured_log.h"
#include "support/local_http_server.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::LocalHTTPResponse;
using testing::LocalHTTPServer;
using namespace std::chrono_literals;

TEST(HTTPClientPacingTest, SpacesRequestsByTheMinimumInterval)
{
    class EmptyTransport : public HTTPTransport {
    public:
        HTTPResponse send(const HTTPRequest&, const CancellationToken&) override { return {.status = 200}; }
        HTTPResponse download(const HTTPRequest&, const std::filesystem::path&, const HTTPProgressHandler&,
                              const CancellationToken&) override
        {
            return {};
        }
    };
    // Time moves only where the test adds to it. The recorded sleeps do not advance it, so
    // consecutive requests see the same instant.
    auto now = HTTPClient::Clock::time_point{} + 1h;
    std::vector<HTTPClient::Clock::duration> waits;
    HTTPClient client(std::make_shared<EmptyTransport>(), 20ms,
                      {.now = [&] { return now; }, .sleep = [&](auto duration) { waits.push_back(duration); }});
    client.getDataRetrying("https://example.invalid/a");
    client.getDataRetrying("https://example.invalid/b");
    now += 5ms;
    client.getDataRetrying("https://example.invalid/c");
    now += 1s;
    client.getDataRetrying("https://example.invalid/d");
    // With the first request at 0, later ones are due 20ms apart. The second is due at 20ms and
    // waits 20ms; the third is due at 40ms but asks at 5ms, which leaves 35ms. The fourth comes a
    // second later, past its turn, and must not sleep at all: even a zero-length sleep would add
    // an entry here.
    EXPECT_EQ(waits, (std::vector<HTTPClient::Clock::duration>{20ms, 35ms}));
}

// A server answering each path with its scripted statuses in turn, the last one repeated.
class HTTPClientRetryTest : public ::testing::Test {
protected:
    void SetUp() override { server.start(); }

    // The answers must not be empty, because size() - 1 would wrap around and index past the end.
    // Two answers are served as 0, 1, 1, 1. The count is held through a shared_ptr so that copies
    // of the handler advance the same one. Tests script one path repeatedly and rely on the newer
    // route, with its count back at zero, taking over.
    void script(const std::string& path, std::vector<LocalHTTPResponse> answers)
    {
        server.route("GET", path, [answers, served = std::make_shared<std::size_t>(0)](const auto&) {
            return answers[std::min((*served)++, answers.size() - 1)];
        });
    }

    // The pacing interval is 0ms so that the waits hold only pauses between retries. The sleep
    // callback captures the fixture, so a client must not outlive it.
    HTTPClient client(std::shared_ptr<HTTPTransport> through = nullptr)
    {
        return HTTPClient(through ? through : transport, 0ms,
                          {.sleep = [this](HTTPClient::Clock::duration wait) { waits.push_back(wait); }});
    }

    // Hands back a copy of the expected exception for comparison. Another std::exception is
    // reported and rethrown, and a call that returns normally ends in a logic_error, so a test
    // never continues without a real Error.
    template <typename Error> Error failureOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const Error& error) {
            return error;
        } catch (const std::exception& other) {
            ADD_FAILURE() << "unexpected failure: " << other.what();
            throw;
        }
        ADD_FAILURE() << "the call did not fail";
        throw std::logic_error("no failure");
    }

    static LocalHTTPResponse withRetryAfter(int status, std::string value)
    {
        auto response = LocalHTTPResponse::text("wait", status);
        response.headers.push_back({"Retry-After", std::move(value)});
        return response;
    }

    LocalHTTPServer server{LocalHTTPServer::Scheme::https};
    // The local server's own authority file lets curl verify its HTTPS certificate.
    std::shared_ptr<HTTPTransport> transport = std::make_shared<CurlHTTPTransport>(
        CurlHTTPTransport::Options{.certificateAuthorityFile = LocalHTTPServer::certificateAuthorityFile()});
    std::vector<HTTPClient::Clock::duration> waits;
    testing::CapturedLog log;
};

TEST_F(HTTPClientRetryTest, AStatusARetryWouldNotChangeEndsAfterOneLoggedRequest)
{
    for (const int status : {404, 401, 403, 501}) {
        script("/x", {LocalHTTPResponse::text("nothing here", status)});
        server.clearRequests();
        auto http = client();
        // The query carries a key that must appear in neither the error nor the log; both give the
        // bare path.
        const auto error = failureOf<AppError>([&] { http.getDataRetrying(server.url("/x?key=secret")); });
        EXPECT_EQ(error, AppError::syncFailed("Catalog service returned HTTP " + std::to_string(status) + " for /x."));
        EXPECT_EQ(server.requestCount("/x"), 1u) << status;
    }
    // The log is not cleared in the loop, so it holds one line per status in loop order. The 12
    // bytes are the length of "nothing here".
    EXPECT_EQ(log.messages(), (std::vector<std::string>{
                                  "[CATALOG] GET /x status=404 bytes=12", "[CATALOG] GET /x status=401 bytes=12",
                                  "[CATALOG] GET /x status=403 bytes=12", "[CATALOG] GET /x status=501 bytes=12"}));
    EXPECT_TRUE(waits.empty());
}

TEST_F(HTTPClientRetryTest, ATransientStatusIsRepeatedAfterThePolicysWait)
{
    script("/x", {LocalHTTPResponse::text("busy", 503), LocalHTTPResponse::text("body")});
    auto http = client();
    const auto body = http.getDataRetrying(server.url("/x"));
    EXPECT_EQ(std::string(body.begin(), body.end()), "body");
    EXPECT_EQ(server.requestCount("/x"), 2u);
    EXPECT_EQ(waits, (std::vector<HTTPClient::Clock::duration>{250ms}));
    // A call that recovers leaves just the line for the failed attempt, which names the host and
    // not the path.
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"Transient 503 from 127.0.0.1"}));
}

TEST_F(HTTPClientRetryTest, RepeatedTransientStatusesEndWithTheirErrorAfterFourRequests)
{
    // Four requests are one first try and three retries, hence three waits per row. Without a
    // Retry-After, 502 doubles from 250ms while 429 grows by a second each time. A usable header
    // replaces that growth: 5 gives 5s every time, and 86400 is cut to 120s both in the waits and
    // in the error. The value "inf" counts as no header.
    const struct {
        LocalHTTPResponse answer;
        std::vector<HTTPClient::Clock::duration> waits;
        AppError error;
    } cases[] = {
        {LocalHTTPResponse::text("down", 502), {250ms, 500ms, 1s}, AppError::apiUnavailable("127.0.0.1")},
        {LocalHTTPResponse::text("slow", 429), {1s, 2s, 3s}, AppError::throttled(std::nullopt)},
        {withRetryAfter(429, "5"), {5s, 5s, 5s}, AppError::throttled(5.0)},
        {withRetryAfter(429, "86400"), {120s, 120s, 120s}, AppError::throttled(120.0)},
        {withRetryAfter(429, "inf"), {1s, 2s, 3s}, AppError::throttled(std::nullopt)},
    };
    for (const auto& testCase : cases) {
        script("/x", {testCase.answer});
        server.clearRequests();
        waits.clear();
        auto http = client();
        EXPECT_EQ(failureOf<AppError>([&] { http.getDataRetrying(server.url("/x")); }), testCase.error);
        EXPECT_EQ(server.requestCount("/x"), 4u);
        EXPECT_EQ(waits, testCase.waits);
    }
    // Unlike the waits, the log runs on through the loop, so five final lines mean one for each
    // case.
    const auto messages = log.messages();
    EXPECT_EQ(
        std::count_if(messages.begin(), messages.end(),
                      [](const std::string& message) { return message.starts_with("GET /x failed after retries"); }),
        5);
}

TEST_F(HTTPClientRetryTest, NetworkFailuresAreRepeatedOnlyWhenBrief)
{
    auto refused = client();
    const auto unreachable = "https://127.0.0.1:" + std::to_string(LocalHTTPServer::unusedPort()) + "/x";
    EXPECT_EQ(failureOf<URLError>([&] { refused.getDataRetrying(unreachable); }).code(),
              URLErrorCode::cannotConnectToHost);
    // Connection failures follow a shorter schedule than statuses, rising by 200ms per attempt.
    EXPECT_EQ(waits, (std::vector<HTTPClient::Clock::duration>{200ms, 400ms, 600ms}));

    waits.clear();
    // The address is the same as before, so only the reachability callback can turn the failure
    // into offline, which is final and gets no retry.
    auto offline = client(std::make_shared<CurlHTTPTransport>(
        CurlHTTPTransport::Options{.certificateAuthorityFile = LocalHTTPServer::certificateAuthorityFile(),
                                   .isNetworkReachable = [] { return false; }}));
    EXPECT_EQ(failureOf<AppError>([&] { offline.getDataRetrying(unreachable); }), AppError::offline());
    EXPECT_TRUE(waits.empty());
    EXPECT_TRUE(log.messages().empty());
}

TEST_F(HTTPClientRetryTest, AddressesAndBodiesStayWithinTheirBoundsThroughTheRetries)
{
    server.route("GET", "/to-http", LocalHTTPResponse::redirect("http://127.0.0.1:1/x"));
    server.route("GET", "/large", LocalHTTPResponse::text(std::string(HTTPClient::maximumBodyBytes + 1, 'x')));
    auto http = client();
    // Plain http is refused even for the loopback address and the server's own port, so encryption
    // is required whatever the host.
    for (const std::string& url :
         {std::string("http://example.com/x"), "http://127.0.0.1:" + std::to_string(server.port()) + "/x",
          std::string("ftp://example.com/x")}) {
        EXPECT_EQ(failureOf<URLError>([&] { http.getDataRetrying(url); }).code(), URLErrorCode::unsupportedURL);
    }
    EXPECT_EQ(failureOf<AppError>([&] { http.getDataRetrying(server.url("/to-http")); }).kind(),
              AppError::Kind::syncFailed);
    EXPECT_EQ(failureOf<URLError>([&] { http.getDataRetrying(server.url("/large")); }).code(),
              URLErrorCode::dataLengthExceedsMaximum);
    // One request each for the redirect and the oversized body: neither failure is retried, and
    // the refused addresses added nothing.
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(HTTPClientRetryTest, EveryRequestAsksForJSONWithTheProductsUserAgent)
{
    script("/x", {LocalHTTPResponse::text("body")});
    auto http = client();
    http.getDataRetrying(server.url("/x"));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    for (const auto& request : requests) {
        EXPECT_EQ(request.header("accept"), "application/json");
        EXPECT_EQ(request.header("accept-encoding"), "gzip, deflate");
        EXPECT_EQ(request.header("user-agent"), ProductBrand::httpUserAgent());
    }
}

TEST_F(HTTPClientRetryTest, ACancelledCallEndsAsCancelledWithoutAnotherAttempt)
{
    script("/x", {LocalHTTPResponse::text("busy", 503)});
    CancellationToken cancellation;
    // Cancelling from inside the sleep places the cancellation between two attempts. The server
    // would go on answering 503, so a client that ignored the token would show up as a second
    // request.
    HTTPClient http(transport, 0ms, {.sleep = [&](HTTPClient::Clock::duration) { cancellation.cancel(); }});
    EXPECT_EQ(failureOf<AppError>([&] { http.getDataRetrying(server.url("/x"), cancellation); }),
              AppError::cancelled());
    EXPECT_EQ(server.requestCount("/x"), 1u);
}

} // namespace
} // namespace tessavane
