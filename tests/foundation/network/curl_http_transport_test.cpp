/*
 * Runs the libcurl transport against local HTTP and HTTPS servers and checks the answers, the
 * requests that reach the server and the error codes. A test registers answers with route, sends
 * through send, stream or download, then reads back what the server recorded. Statuses such as 404
 * come back as responses, while failures of the exchange are thrown as URLError, which errorCode
 * turns into a number to compare. Tests of the first fixture run once per scheme; redirects,
 * downloads and the mapping of libcurl results have their own.
 */
#include "foundation/network/curl_http_transport.h"
#include "support/local_http_server.h"
#include "support/test_environment.h"

#include <algorithm>
#include <atomic>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace tessavane {
namespace {

using testing::LocalHTTPRequest;
using testing::LocalHTTPResponse;
using testing::LocalHTTPServer;
using Scheme = LocalHTTPServer::Scheme;
using namespace std::chrono_literals;

// Long enough that only the client's limits end a wait; the server cuts it short when it stops.
constexpr auto longWait = 10s;

// Adds the test servers' certificate authority; a transport built without it refuses their
// certificates, as UntrustedCertificateIsRefused shows.
CurlHTTPTransport::Options trustingTestServers()
{
    return {.certificateAuthorityFile = LocalHTTPServer::certificateAuthorityFile()};
}

// Runs the call and returns the code of the URLError it throws. If nothing is thrown the test is
// marked as failed at once, so the returned 0 can't pass for a result. Exceptions of other types
// go through to the caller.
int errorCode(const std::function<void()>& call)
{
    try {
        call();
    } catch (const URLError& error) {
        return error.code();
    }
    ADD_FAILURE() << "no URLError";
    return 0;
}

std::string lowercased(std::string text)
{
    // The parameter is unsigned char because tolower is undefined for most negative values, which
    // a plain char may hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Names are taken as the server recorded them and compared with lowercase ones in the tests. A set
// holds each name once, so a repeated header isn't seen here.
std::set<std::string> headerNames(const LocalHTTPRequest& request)
{
    std::set<std::string> names;
    for (const auto& header : request.headers) {
        names.insert(header.name);
    }
    return names;
}

// Each test runs over plain HTTP and over TLS. The server is declared first, so it outlives the
// transport and any connection the transport keeps open.
class CurlHTTPTransportTest : public ::testing::TestWithParam<Scheme> {
protected:
    void SetUp() override { server.start(); }

    LocalHTTPServer server{GetParam()};
    CurlHTTPTransport transport{trustingTestServers()};
};

INSTANTIATE_TEST_SUITE_P(Schemes, CurlHTTPTransportTest, ::testing::Values(Scheme::http, Scheme::https),
                         [](const auto& info) { return info.param == Scheme::http ? "http" : "https"; });

TEST_P(CurlHTTPTransportTest, ReportsStatusFinalURLLowercaseHeadersAndBody)
{
    LocalHTTPResponse answer = LocalHTTPResponse::text("payload", 203);
    answer.headers.push_back({"X-Release-ID", "r000123"});
    server.route("GET", "/resource", answer);

    const auto response = transport.send({.url = server.url("/resource?x=1")});
    EXPECT_EQ(response.status, 203);
    EXPECT_EQ(response.finalURL, server.url("/resource?x=1"));
    EXPECT_EQ(response.header("x-release-id"), "r000123");
    EXPECT_EQ(response.body, "payload");

    // An error status is an answer, not a failure.
    EXPECT_EQ(transport.send({.url = server.url("/missing")}).status, 404);
}

// A 200 body goes to the consumer piece by piece and leaves the response's body empty; a 401 body
// goes the other way, into the response, and the consumer isn't called.
TEST_P(CurlHTTPTransportTest, AStreamedBodyArrivesInPiecesAndIsNeverHeldWhole)
{
    LocalHTTPResponse chunked = LocalHTTPResponse::text(std::string(200'000, 'a') + "end");
    // 200,003 bytes in chunks of 16,384 make 13 chunks. Without a Content-Length the transport
    // can't know the size beforehand, so the cap of 50,000 below has to be applied while bytes
    // arrive.
    chunked.chunkBytes = 16'384;
    chunked.omitContentLength = true;
    server.route("GET", "/feed", chunked);
    server.route("GET", "/refused", LocalHTTPResponse::text(R"({"error":"unauthorized"})", 401));

    std::string received;
    std::size_t pieces = 0;
    const auto consume = [&](std::string_view piece) {
        received += piece;
        ++pieces;
    };
    const auto streamed = transport.stream({.url = server.url("/feed")}, consume);
    EXPECT_EQ(streamed.status, 200);
    EXPECT_TRUE(streamed.body.empty());
    EXPECT_EQ(received, std::string(200'000, 'a') + "end");
    // Only more than one piece is required, since libcurl decides how the bytes are split between
    // calls.
    EXPECT_GT(pieces, 1u);

    // Another answer keeps its body for the caller's error handling.
    received.clear();
    const auto refused = transport.stream({.url = server.url("/refused")}, consume);
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(refused.body, R"({"error":"unauthorized"})");
    EXPECT_TRUE(received.empty());

    // The cap counts what was streamed, and a consumer's exception ends the exchange and comes out.
    EXPECT_EQ(errorCode([&] {
                  transport.stream({.url = server.url("/feed"), .maximumBodyBytes = 50'000}, [](std::string_view) {});
              }),
              URLErrorCode::dataLengthExceedsMaximum);
    EXPECT_THROW(
        transport.stream({.url = server.url("/feed")}, [](std::string_view) { throw std::runtime_error("enough"); }),
        std::runtime_error);
}

// Libcurl adds headers of its own by default, such as Accept, and the sets are compared whole, so
// one extra name fails. Host is expected on each request and Content-Length where there is a body.
TEST_P(CurlHTTPTransportTest, SendsExactlyTheCallersHeaders)
{
    struct Case {
        std::string method;
        std::vector<HTTPHeader> headers;
        std::string body;
        std::set<std::string> expectedNames;
    };
    const std::vector<Case> cases = {
        {"GET", {}, "", {"host"}},
        {"GET", {{"If-None-Match", "\"abc\""}}, "", {"host", "if-none-match"}},
        {"POST", {{"Content-Type", "application/json"}}, "{}", {"host", "content-length", "content-type"}},
        // Large bodies must not bring an Expect header, and a body without a type must not get a form type.
        {"POST", {}, std::string(200'000, 'x'), {"host", "content-length"}},
        {"PATCH", {{"Authorization", "Bearer t"}}, "{\"a\":1}", {"host", "content-length", "authorization"}},
        {"DELETE", {}, "", {"host"}},
    };
    server.route("GET", "/echo", LocalHTTPResponse::text("ok"));
    server.route("POST", "/echo", LocalHTTPResponse::text("ok"));
    server.route("PATCH", "/echo", LocalHTTPResponse::text("ok"));
    server.route("DELETE", "/echo", LocalHTTPResponse::text("ok"));
    for (const auto& testCase : cases) {
        server.clearRequests();
        transport.send({.method = testCase.method,
                        .url = server.url("/echo"),
                        .headers = testCase.headers,
                        .body = testCase.body});
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, testCase.method);
        EXPECT_EQ(headerNames(requests[0]), testCase.expectedNames) << testCase.method;
        EXPECT_EQ(requests[0].body, testCase.body);
        for (const auto& header : testCase.headers) {
            EXPECT_EQ(requests[0].header(lowercased(header.name)), header.value);
        }
    }
}

// Each row pairs a server behaviour with the client limits it runs under. Waits on the server last
// 10 seconds and the timeouts set here at most 1, so a timeout comes from the client.
TEST_P(CurlHTTPTransportTest, FailuresMapOntoURLErrorCodes)
{
    struct Case {
        std::string name;
        LocalHTTPResponse answer;
        HTTPRequest request;
        int expected;
    };
    LocalHTTPResponse lateAnswer = LocalHTTPResponse::text("late");
    lateAnswer.delay = longWait;
    // The 100-byte body comes in pieces of 10 with a 10-second gap. Used with a cap of 50, it has
    // delivered too little to pass the cap by count, so the error must come from the announced
    // length of 100.
    LocalHTTPResponse stallingBody = LocalHTTPResponse::text(std::string(100, 'x'));
    stallingBody.chunkBytes = 10;
    stallingBody.chunkInterval = longWait;
    LocalHTTPResponse unannouncedLargeBody = LocalHTTPResponse::text(std::string(1000, 'x'));
    unannouncedLargeBody.omitContentLength = true;
    LocalHTTPResponse droppedConnection = LocalHTTPResponse::text(std::string(1000, 'x'));
    droppedConnection.dropConnection = true;

    const std::vector<Case> cases = {
        {"total", lateAnswer, {.totalTimeout = 150ms}, URLErrorCode::timedOut},
        {"idle before the answer", lateAnswer, {.idleTimeout = 150ms}, URLErrorCode::timedOut},
        {"idle inside the body", stallingBody, {.idleTimeout = 150ms}, URLErrorCode::timedOut},
        // Refused from the announced length, before the stalled body could time out.
        {"announced body over the cap",
         stallingBody,
         {.idleTimeout = 1s, .maximumBodyBytes = 50},
         URLErrorCode::dataLengthExceedsMaximum},
        {"streamed body over the cap",
         unannouncedLargeBody,
         {.maximumBodyBytes = 999},
         URLErrorCode::dataLengthExceedsMaximum},
        {"connection dropped", droppedConnection, {}, URLErrorCode::networkConnectionLost},
    };
    // Copied because the table is const and the URL is filled in here. The same path is routed
    // anew for each row, so the latest answer must replace the one before.
    for (auto testCase : cases) {
        server.route("GET", "/failing", testCase.answer);
        testCase.request.url = server.url("/failing");
        EXPECT_EQ(errorCode([&] { transport.send(testCase.request); }), testCase.expected) << testCase.name;
    }

    // The cap is inclusive: 999 bytes pass under a cap of 999, while the streamed row above fails
    // with 1000.
    LocalHTTPResponse exactlyAtCap = LocalHTTPResponse::text(std::string(999, 'x'));
    exactlyAtCap.omitContentLength = true;
    server.route("GET", "/at-cap", exactlyAtCap);
    EXPECT_EQ(transport.send({.url = server.url("/at-cap"), .maximumBodyBytes = 999}).body.size(), 999u);
}

TEST_P(CurlHTTPTransportTest, CancellationStopsAWaitingRequest)
{
    LocalHTTPResponse lateAnswer = LocalHTTPResponse::text("late");
    lateAnswer.delay = longWait;
    server.route("GET", "/slow", lateAnswer);

    CancellationToken token;
    // The thread gets a copy of the token, and cancelling it must reach the request that was given
    // the original, so copies share one state. The answer would take 10 seconds; the cancel comes
    // after about 50 ms.
    std::thread canceller([token] {
        std::this_thread::sleep_for(50ms);
        token.cancel();
    });
    EXPECT_EQ(errorCode([&] { transport.send({.url = server.url("/slow")}, token); }), URLErrorCode::cancelled);
    canceller.join();

    // Already cancelled: nothing is sent.
    server.clearRequests();
    // The same token is still cancelled. The record was cleared just before, so a count of 0 means
    // the second call didn't reach the server.
    EXPECT_EQ(errorCode([&] { transport.send({.url = server.url("/slow")}, token); }), URLErrorCode::cancelled);
    EXPECT_EQ(server.requestCount("/slow"), 0u);
}

// A refused connection alone means cannotConnectToHost. The reachability check changes that only
// when it is present and returns false; a null function counts as no check.
TEST_P(CurlHTTPTransportTest, RefusedConnectionConsultsReachability)
{
    const std::string prefix = GetParam() == Scheme::http ? "http" : "https";
    const std::string url = prefix + "://127.0.0.1:" + std::to_string(LocalHTTPServer::unusedPort()) + "/";
    struct Case {
        std::function<bool()> reachability;
        int expected;
    };
    const std::vector<Case> cases = {
        {nullptr, URLErrorCode::cannotConnectToHost},
        {[] { return true; }, URLErrorCode::cannotConnectToHost},
        {[] { return false; }, URLErrorCode::notConnectedToInternet},
    };
    for (const auto& testCase : cases) {
        // The check is fixed at construction, hence one transport per row. The connection is
        // refused before any TLS handshake, so no certificate authority is given for https either.
        CurlHTTPTransport checked({.isNetworkReachable = testCase.reachability});
        EXPECT_EQ(errorCode([&] { checked.send({.url = url}); }), testCase.expected);
    }
}

// Four threads make five calls each on one shared transport: 20 different targets. Each answer
// repeats its request's target, so a mixed-up response shows as a mismatch.
TEST_P(CurlHTTPTransportTest, ConcurrentCallsEachGetTheirOwnAnswer)
{
    server.route("GET", "/echo-path",
                 [](const LocalHTTPRequest& request) { return LocalHTTPResponse::text(request.target); });
    std::atomic<int> mismatches = 0;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread) {
        // thread is captured by value because the loop goes on changing it while the threads run.
        threads.emplace_back([&, thread] {
            for (int call = 0; call < 5; ++call) {
                const std::string target = "/echo-path?t=" + std::to_string(thread) + "&c=" + std::to_string(call);
                if (transport.send({.url = server.url(target)}).body != target) {
                    ++mismatches;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(server.requestCount("/echo-path"), 20u);
}

// The timing holds connectDone only when the call opened a connection, and tlsDone likewise for a
// handshake. Over plain HTTP the tlsDone check holds without any reuse, so the https run is the
// one that tests it.
TEST_P(CurlHTTPTransportTest, LaterCallsReuseTheFirstCallsConnectionAndTLSSession)
{
    server.route("GET", "/ping", LocalHTTPResponse::text("pong"));
    const auto first = transport.send({.url = server.url("/ping")});
    ASSERT_TRUE(first.timing.has_value());
    EXPECT_TRUE(first.timing->connectDone.has_value());
    for (int call = 0; call < 3; ++call) {
        const auto later = transport.send({.url = server.url("/ping")});
        ASSERT_TRUE(later.timing.has_value());
        EXPECT_FALSE(later.timing->connectDone.has_value()) << "call " << call << " connected again";
        EXPECT_FALSE(later.timing->tlsDone.has_value()) << "call " << call << " handshook again";
    }
}

TEST(CurlHTTPTransportTLSTest, UntrustedCertificateIsRefused)
{
    LocalHTTPServer server(Scheme::https);
    server.route("GET", "/", LocalHTTPResponse::text("secret"));
    server.start();
    // Built without the test authority, so the server's certificate has no trusted issuer. The
    // request must fail rather than return the body.
    CurlHTTPTransport systemTrustOnly;
    EXPECT_EQ(errorCode([&] { systemTrustOnly.send({.url = server.url("/")}); }),
              URLErrorCode::serverCertificateUntrusted);
}

// Three servers let a redirect leave https for http, or pass from one http server to another.
class CurlHTTPTransportRedirectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        secure.start();
        plain.start();
        otherPlain.start();
    }

    LocalHTTPServer secure{Scheme::https};
    LocalHTTPServer plain{Scheme::http};
    LocalHTTPServer otherPlain{Scheme::http};
    CurlHTTPTransport transport{trustingTestServers()};
};

// Three redirects lie between hop3 and final: caps of 3 and 5 reach it, 2 fails on the third. A
// cap of 0 is an error too, unlike HTTPRedirectPolicy::none, which hands back the redirect itself.
TEST_F(CurlHTTPTransportRedirectTest, HTTPSRedirectsAreFollowedUpToTheCap)
{
    // /hop3 -> /hop2 (relative) -> /hop1 (absolute) -> /final
    secure.route("GET", "/hop3", LocalHTTPResponse::redirect("/hop2", 301));
    secure.route("GET", "/hop2", LocalHTTPResponse::redirect(secure.url("/hop1"), 307));
    // Without a leading slash the target resolves against the folder of /hop1, giving /final.
    secure.route("GET", "/hop1", LocalHTTPResponse::redirect("final", 302));
    secure.route("GET", "/final", LocalHTTPResponse::text("arrived"));

    struct Case {
        int cap;
        std::optional<int> expectedError;
    };
    for (const auto& testCase : std::vector<Case>{{3, std::nullopt}, {5, std::nullopt}, {2, -1007}, {0, -1007}}) {
        const HTTPRequest request{.url = secure.url("/hop3"), .maximumRedirects = testCase.cap};
        if (testCase.expectedError) {
            EXPECT_EQ(errorCode([&] { transport.send(request); }), *testCase.expectedError) << testCase.cap;
            continue;
        }
        const auto response = transport.send(request);
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.finalURL, secure.url("/final"));
        EXPECT_EQ(response.body, "arrived");
    }
}

TEST_F(CurlHTTPTransportRedirectTest, RedirectToPlainHTTPIsNotFollowedUnderHTTPSOnly)
{
    const std::string target = plain.url("/target");
    secure.route("GET", "/start", LocalHTTPResponse::redirect(target));
    plain.route("GET", "/target", LocalHTTPResponse::text("plain"));

    struct Case {
        HTTPRedirectPolicy policy;
        int expectedStatus;
        std::string expectedFinalURL;
        std::size_t expectedPlainRequests;
    };
    // Under httpsOnly the redirect is returned as the answer, yet finalURL names the target that
    // wasn't requested; under none it stays the start URL. A caller can thus learn where the
    // unfollowed redirect pointed.
    const std::vector<Case> cases = {
        {HTTPRedirectPolicy::httpsOnly, 302, target, 0},
        {HTTPRedirectPolicy::none, 302, secure.url("/start"), 0},
        {HTTPRedirectPolicy::any, 200, target, 1},
    };
    for (const auto& testCase : cases) {
        plain.clearRequests();
        const auto response = transport.send({.url = secure.url("/start"), .redirects = testCase.policy});
        EXPECT_EQ(response.status, testCase.expectedStatus);
        EXPECT_EQ(response.finalURL, testCase.expectedFinalURL);
        EXPECT_EQ(plain.requestCount("/target"), testCase.expectedPlainRequests);
    }
}

// A 303 turns the POST into a GET, so the body and its Content-Type go while Authorization stays
// on the same server. The 307 then leads to the other server, where Authorization must be gone.
TEST_F(CurlHTTPTransportRedirectTest, FollowedRedirectsKeepCredentialsOnTheirHostAndTurnSeeOtherIntoGET)
{
    plain.route("POST", "/submit", LocalHTTPResponse::redirect("/same-host", 303));
    plain.route("GET", "/same-host", LocalHTTPResponse::redirect(otherPlain.url("/elsewhere"), 307));
    otherPlain.route("GET", "/elsewhere", LocalHTTPResponse::text("done"));

    const auto response = transport.send({.method = "POST",
                                          .url = plain.url("/submit"),
                                          .headers = {{"Authorization", "Bearer t"}, {"Content-Type", "text/plain"}},
                                          .body = "secret body",
                                          .redirects = HTTPRedirectPolicy::any});
    EXPECT_EQ(response.body, "done");

    const auto sameHost = plain.requests();
    ASSERT_EQ(sameHost.size(), 2u);
    EXPECT_EQ(sameHost[1].method, "GET");
    EXPECT_EQ(sameHost[1].body, "");
    EXPECT_EQ(sameHost[1].header("authorization"), "Bearer t");
    EXPECT_EQ(sameHost[1].header("content-type"), std::nullopt);

    const auto otherHost = otherPlain.requests();
    ASSERT_EQ(otherHost.size(), 1u);
    EXPECT_EQ(otherHost[0].header("authorization"), std::nullopt);
}

// Asking for decoding sends Accept-Encoding and unpacks the gzip answer; the content-encoding
// header still says gzip, so it doesn't tell a caller that the body is packed. Unasked, no such
// request header is sent and the text comes as it is.
TEST_F(CurlHTTPTransportRedirectTest, CompressedBodiesAreDecodedOnlyWhenAsked)
{
    const std::string text(4000, 'a');
    plain.route("GET", "/text", LocalHTTPResponse::text(text));

    const auto decoded = transport.send({.url = plain.url("/text"), .decodeCompressedBodies = true});
    EXPECT_EQ(decoded.body, text);
    EXPECT_EQ(decoded.header("content-encoding"), "gzip");
    EXPECT_NE(plain.requests().back().header("accept-encoding"), std::nullopt);

    const auto raw = transport.send({.url = plain.url("/text")});
    EXPECT_EQ(raw.body, text);
    EXPECT_EQ(raw.header("content-encoding"), std::nullopt);
    EXPECT_EQ(plain.requests().back().header("accept-encoding"), std::nullopt);
}

class CurlHTTPTransportDownloadTest : public ::testing::Test {
protected:
    void SetUp() override { server.start(); }

    LocalHTTPServer server{Scheme::https};
    CurlHTTPTransport transport{trustingTestServers()};
    testing::TemporaryDirectory folder;
    // Initialised from folder, so it must be declared after it.
    std::filesystem::path destination = folder / "download.bin";
};

TEST_F(CurlHTTPTransportDownloadTest, StreamsToTheFileWithProgress)
{
    std::string body;
    // The pattern repeats every 251 bytes, which doesn't divide the 8192-byte chunk: each chunk
    // starts 160 further into it (8192 - 32 * 251), so a lost or swapped chunk changes the file.
    // Zero bytes and newlines occur too.
    for (int index = 0; index < 64 * 1024; ++index) {
        body.push_back(static_cast<char>(index % 251));
    }
    LocalHTTPResponse answer;
    answer.body = body;
    answer.chunkBytes = 8 * 1024;
    answer.chunkInterval = 2ms;
    server.route("GET", "/package.zip", LocalHTTPResponse::redirect("/files/package.zip"));
    server.route("GET", "/files/package.zip", answer);

    std::vector<std::pair<std::uint64_t, std::optional<std::uint64_t>>> reports;
    const auto response = transport.download({.url = server.url("/package.zip")}, destination,
                                             [&](std::uint64_t received, std::optional<std::uint64_t> expected) {
                                                 reports.emplace_back(received, expected);
                                             });
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.finalURL, server.url("/files/package.zip"));
    EXPECT_EQ(response.body, "");
    EXPECT_EQ(testing::readFile(destination), body);
    ASSERT_GE(reports.size(), 2u);
    // Pairs compare by received bytes first, so a falling count would break the order.
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    EXPECT_EQ(reports.back().first, body.size());
    EXPECT_EQ(reports.back().second, body.size());
}

// The cases share one destination and check it each time, so a partial file left by one isn't
// hidden by the next.
TEST_F(CurlHTTPTransportDownloadTest, FailuresLeaveNoFile)
{
    LocalHTTPResponse slowBody;
    slowBody.body = std::string(10'000, 'x');
    slowBody.chunkBytes = 1000;
    slowBody.chunkInterval = 200ms;
    server.route("GET", "/slow", slowBody);
    LocalHTTPResponse dropped;
    dropped.body = std::string(10'000, 'x');
    dropped.dropConnection = true;
    server.route("GET", "/dropped", dropped);
    LocalHTTPResponse tooLarge;
    tooLarge.body = std::string(10'000, 'x');
    // No length is announced, so the cap of 5000 is passed in the middle of the transfer.
    tooLarge.omitContentLength = true;
    tooLarge.chunkBytes = 1000;
    server.route("GET", "/too-large", tooLarge);

    CancellationToken token;
    // Cancels from inside the progress callback, once bytes have arrived; the body comes in ten
    // 1000-byte chunks, 200 ms apart, so most of it is still to come.
    const auto cancelOnFirstBytes = [token](std::uint64_t, std::optional<std::uint64_t>) { token.cancel(); };
    EXPECT_EQ(
        errorCode([&] { transport.download({.url = server.url("/slow")}, destination, cancelOnFirstBytes, token); }),
        URLErrorCode::cancelled);
    EXPECT_FALSE(std::filesystem::exists(destination));

    EXPECT_EQ(errorCode([&] { transport.download({.url = server.url("/dropped")}, destination); }),
              URLErrorCode::networkConnectionLost);
    EXPECT_FALSE(std::filesystem::exists(destination));

    EXPECT_EQ(errorCode([&] {
                  transport.download({.url = server.url("/too-large"), .maximumBodyBytes = 5000}, destination);
              }),
              URLErrorCode::dataLengthExceedsMaximum);
    EXPECT_FALSE(std::filesystem::exists(destination));

    // An error status is an answer: its body comes back and no file is made.
    const auto missing = transport.download({.url = server.url("/missing")}, destination);
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, "not found");
    EXPECT_FALSE(std::filesystem::exists(destination));
}

// Checks the translation alone, including results the tests above do not provoke, such as an
// unresolved host. Three codes for a broken transfer share networkConnectionLost. No reachability
// check is involved, so CURLE_COULDNT_CONNECT is plainly cannotConnectToHost.
TEST(CurlHTTPTransportMappingTest, LibcurlResultsMapOntoURLErrorCodes)
{
    const std::vector<std::pair<CURLcode, int>> cases = {
        {CURLE_OPERATION_TIMEDOUT, URLErrorCode::timedOut},
        {CURLE_COULDNT_RESOLVE_HOST, URLErrorCode::cannotFindHost},
        {CURLE_COULDNT_CONNECT, URLErrorCode::cannotConnectToHost},
        {CURLE_PARTIAL_FILE, URLErrorCode::networkConnectionLost},
        {CURLE_RECV_ERROR, URLErrorCode::networkConnectionLost},
        {CURLE_GOT_NOTHING, URLErrorCode::networkConnectionLost},
        {CURLE_ABORTED_BY_CALLBACK, URLErrorCode::cancelled},
        {CURLE_SSL_CONNECT_ERROR, URLErrorCode::secureConnectionFailed},
        {CURLE_PEER_FAILED_VERIFICATION, URLErrorCode::serverCertificateUntrusted},
        {CURLE_UNSUPPORTED_PROTOCOL, URLErrorCode::unsupportedURL},
        {CURLE_URL_MALFORMAT, URLErrorCode::badURL},
        {CURLE_WEIRD_SERVER_REPLY, URLErrorCode::badServerResponse},
    };
    for (const auto& [curlCode, expected] : cases) {
        EXPECT_EQ(CurlHTTPTransport::urlErrorCode(curlCode), expected) << curlCode;
    }
}

TEST(CurlHTTPTransportMappingTest, OnlyHTTPAndHTTPSAreRequested)
{
    CurlHTTPTransport transport;
    // Libcurl can read file URLs itself, so the refusal must come from limiting it to http and
    // https.
    EXPECT_EQ(errorCode([&] { transport.send({.url = "file:///etc/hostname"}); }), URLErrorCode::unsupportedURL);
}

} // namespace
} // namespace tessavane
