/*
 * Checks the HTTP transport against a fake that records what it is sent, and checks the one-line
 * summaries made from request timings. The transport tests look at both directions: which limits
 * are put on the outgoing request, and how a failure is logged and then passed to the caller. The
 * metrics test needs no transport; it builds transactions by hand and compares the summary text.
 */
#include "data/providers/tcgdex/scheduling/http_tcgdex_transport.h"
#include "data/providers/tcgdex/scheduling/tcgdex_network_metrics.h"
#include "data/providers/tcgdex/tcgdex_test_support.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using namespace std::chrono_literals;
using testing::httpResponse;
using testing::TCGdexLogCapture;

// Answers every send with a scripted response or failure and keeps the request.
class FakeHTTPTransport : public HTTPTransport {
public:
    HTTPResponse send(const HTTPRequest& request, const CancellationToken&) override
    {
        // Recorded before the failure check, so requests that end in an error are kept too.
        sent.push_back(request);
        // A set failure takes precedence over the response. Neither is used up, so repeated sends
        // get the same answer.
        if (failure) {
            std::rethrow_exception(failure);
        }
        return response;
    }
    HTTPResponse download(const HTTPRequest&, const std::filesystem::path&, const HTTPProgressHandler&,
                          const CancellationToken&) override
    {
        // Throws so that a call to download instead of send cannot pass as a success.
        throw URLError(URLErrorCode::unsupportedURL, "not used");
    }

    HTTPResponse response;
    std::exception_ptr failure;
    std::vector<HTTPRequest> sent;
};

HTTPRequest preparedRequest()
{
    HTTPRequest request;
    request.url = "https://api.example.test/v2/en/cards/swsh1-1";
    request.headers = {{"Accept", "application/json"}, {"Accept-Encoding", "gzip, deflate"}, {"User-Agent", "UA"}};
    // Differs from the 20 seconds given to the transport in the tests, which makes it visible that
    // the transport replaces this limit.
    request.idleTimeout = 60s;
    return request;
}

TEST(HTTPTCGdexTransportTest, SendsTheRequestAsGivenWithItsOwnLimits)
{
    auto fake = std::make_shared<FakeHTTPTransport>();
    fake->response = httpResponse(200, "{}", {{"content-type", "application/json"}});
    HTTPTCGdexTransport transport(fake, 20);
    const auto result = transport.data(preparedRequest(), CancellationToken());
    EXPECT_EQ(result.body, "{}");
    ASSERT_TRUE(result.response);
    EXPECT_EQ(result.response->status, 200);
    ASSERT_EQ(fake->sent.size(), 1U);
    const auto& sent = fake->sent[0];
    EXPECT_EQ(sent.method, "GET");
    // Headers are compared as an ordered list, so adding, dropping or reordering one fails here.
    EXPECT_EQ(sent.headers, preparedRequest().headers);
    EXPECT_EQ(sent.idleTimeout, 20s);
    EXPECT_EQ(sent.totalTimeout, 20s);
    // Only an upper bound: the connect limit may be shorter than the total but must not outlast
    // it.
    EXPECT_LE(sent.connectTimeout, 20s);
    EXPECT_EQ(sent.redirects, HTTPRedirectPolicy::httpsOnly);
    EXPECT_EQ(sent.maximumRedirects, HTTPTCGdexTransport::maximumRedirects);
    EXPECT_EQ(sent.maximumBodyBytes, HTTPTCGdexTransport::maximumBodyBytes);
    EXPECT_TRUE(sent.decodeCompressedBodies);
}

TEST(HTTPTCGdexTransportTest, LogsEachFailureOnceAndPassesItOn)
{
    auto fake = std::make_shared<FakeHTTPTransport>();
    fake->failure = std::make_exception_ptr(URLError(URLErrorCode::timedOut, "The request timed out."));
    HTTPTCGdexTransport transport(fake, 20);
    auto request = preparedRequest();
    // With no URL the log line must show url=? and still be written.
    request.url.clear();
    TCGdexLogCapture log;
    try {
        transport.data(request, CancellationToken());
        // Fails the test if the transport swallows the error after logging it.
        ADD_FAILURE() << "no failure";
    } catch (const URLError& error) {
        EXPECT_EQ(error.code(), URLErrorCode::timedOut);
    }
    const auto lines = log.messages();
    ASSERT_EQ(lines.size(), 1U);
    // Only the start of the line is compared because the measured duration varies; "duration=0."
    // merely requires less than one second. The timeout's code, -1001, appears both as code and as
    // urlCode.
    EXPECT_TRUE(lines[0].starts_with("[TCGdexNetwork] transport-failure url=? domain=URLError code=-1001 "
                                     "description=The request timed out. urlCode=-1001 duration=0."))
        << lines[0];
    EXPECT_EQ(log.records()[0].level, AppLogLevel::error);
}

TEST(HTTPTCGdexTransportTest, DescribesErrorsWithTheirCodes)
{
    // An error that is not a URLError gets the domain Error and code 0, and has no urlCode part.
    EXPECT_EQ(HTTPTCGdexTransport::describe(std::runtime_error("odd")), "domain=Error code=0 description=odd");
    EXPECT_EQ(HTTPTCGdexTransport::describe(URLError(URLErrorCode::cannotConnectToHost, "refused")),
              "domain=URLError code=-1004 description=refused urlCode=-1004");
}

TEST(TCGdexNetworkMetricsTest, SummarisesTheLastTransaction)
{
    const std::string url = "https://api.example.test/v2/en/cards/swsh1-1?secret=1";
    // These are points in time, and the summary prints the gaps between them: connect is 0.046 -
    // 0.012 = 0.034, tls is 0.097 - 0.046 = 0.051 and ttfb is 0.31 - 0.1 = 0.210.
    HTTPTiming fresh{.nameLookupDone = 0.012,
                     .connectDone = 0.046,
                     .tlsDone = 0.097,
                     .requestStart = 0.1,
                     .responseStart = 0.31,
                     .remoteAddress = "192.0.2.7:443",
                     .protocolName = "h2"};
    // Has no lookup, connect or TLS times, so those parts are left out of the summary instead of
    // being printed as zero.
    HTTPTiming reused{.requestStart = 0.0, .responseStart = 0.05};
    TCGdexTransactionMetrics connecting;
    // A connect that started but has no end time is reported as connect=timeout.
    connecting.connectStart = 0.01;
    struct Case {
        std::vector<TCGdexTransactionMetrics> transactions;
        std::optional<std::string> url;
        std::string expected;
    };
    // With two transactions only the last is described, so the 302 and its connection times do not
    // appear. The query string is dropped from the path, and a missing URL prints as a question
    // mark.
    const std::vector<Case> cases{
        {{}, std::nullopt, "path=? metrics=unavailable"},
        {{}, url, "path=/v2/en/cards/swsh1-1 metrics=unavailable"},
        {{TCGdexTransactionMetrics::from(fresh, 200)},
         url,
         "path=/v2/en/cards/swsh1-1 dns=0.012s connect=0.034s tls=0.051s ttfb=0.210s status=200 "
         "remote=192.0.2.7:443 protocol=h2"},
        {{TCGdexTransactionMetrics::from(fresh, 302), TCGdexTransactionMetrics::from(reused, 200)},
         url,
         "path=/v2/en/cards/swsh1-1 ttfb=0.050s status=200"},
        {{connecting}, std::nullopt, "path=? connect=timeout"},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(TCGdexNetworkMetrics::summary(entry.transactions, entry.url), entry.expected);
    }
}

} // namespace
} // namespace tessavane
