/*
 * Runs whole fetches through the request scheduler, with scripted answers in place of the network
 * and a test clock in place of real waiting. Each answer or thrown error passes through the
 * scheduler, which either returns the body, retries after a cooldown or ends with an error. The
 * tests read the outcome from several sides: the returned or thrown value, the number of sends,
 * the start times, the log lines, the observer's events and the metrics. Most share one fixture,
 * so a table that reuses its scheduler also shares its observer and cooldown state.
 */
#include "data/providers/tcgdex/scheduling/tcgdex_request_scheduler.h"
#include "data/providers/tcgdex/tcgdex_test_support.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using namespace std::chrono_literals;
using testing::failure;
using testing::httpResponse;
using testing::providerErrorOf;
using testing::ScriptedPerform;
using testing::TCGdexLogCapture;
using testing::TestTCGdexClock;
using tcgdexRequestExecutionKind = CatalogProviderError::Kind;

// Writes each callback as one line of text, so a test can compare the order and content of events
// together. Request ids, response headers and bodies are ignored, and only the headers of the
// latest request are kept.
class RecordingObserver : public TCGdexRequestObserver {
public:
    void beginRequest(const UUID&, std::string_view method, std::string_view url,
                      const std::map<std::string, std::string>& headers, int attempt, int maximumAttempts,
                      std::string_view requestClass) override
    {
        events.push_back(fmt::format("begin {} {} {}/{} {}", method, url, attempt, maximumAttempts, requestClass));
        requestHeaders = headers;
    }
    void completeRequest(const UUID&, int statusCode, const std::map<std::string, std::string>&,
                         const std::optional<std::string>&) override
    {
        events.push_back(fmt::format("complete {}", statusCode));
    }
    void failRequest(const UUID&, const std::exception&) override { events.push_back("fail"); }

    std::vector<std::string> events;
    std::map<std::string, std::string> requestHeaders;
};

class TCGdexRequestExecutionTest : public ::testing::Test {
protected:
    // The clock and the observer must be declared before the scheduler, because members are
    // initialised in order and the scheduler's initialiser uses both.
    std::shared_ptr<TestTCGdexClock> clock = std::make_shared<TestTCGdexClock>();
    std::shared_ptr<RecordingObserver> observer = std::make_shared<RecordingObserver>();
    TCGdexRequestScheduler scheduler{TCGdexConfiguration::production("Tessavane/9.9 (test)"), std::nullopt, clock,
                                     observer, std::make_shared<NoOpTCGdexTrafficGate>()};
    TCGdexLogCapture log;
    const std::string url = "https://api.example.test/v2/en/cards/swsh1-1";

    // Every call asks for the same card URL at background priority, so tests differ only in the
    // scripted answers.
    std::string fetch(ScriptedPerform& perform)
    {
        return scheduler.fetch(url, TCGdexRequestClass::card, std::nullopt, CatalogRequestPriority::background,
                               perform.function());
    }
};

TEST_F(TCGdexRequestExecutionTest, SendsExactlyThreeHeadersAndReportsTheAttempt)
{
    ScriptedPerform perform({httpResponse(200, "{}")});
    EXPECT_EQ(fetch(perform), "{}");
    const auto& request = perform.requests.at(0);
    EXPECT_EQ(request.method, "GET");
    // The list is compared in order and in full, so an extra header fails the test as well as a
    // missing one.
    EXPECT_EQ(request.headers, (std::vector<HTTPHeader>{{"Accept", "application/json"},
                                                        {"Accept-Encoding", "gzip, deflate"},
                                                        {"User-Agent", "Tessavane/9.9 (test)"}}));
    // 1/4 means the first of at most four attempts. The observer is given the label Card, whereas
    // the metrics below count the same request under cards.
    EXPECT_EQ(observer->events, (std::vector<std::string>{"begin GET " + url + " 1/4 Card", "complete 200"}));
    EXPECT_EQ(observer->requestHeaders.at("User-Agent"), "Tessavane/9.9 (test)");
    const auto lines = log.startingWith("[TCGdex] request-complete");
    ASSERT_EQ(lines.size(), 1U);
    // bytes=2 is the length of the body {}. The duration varies, so the text before it and after
    // it is checked separately.
    EXPECT_TRUE(
        lines[0].starts_with("[TCGdex] request-complete path=/v2/en/cards/swsh1-1 status=200 bytes=2 duration="))
        << lines[0];
    EXPECT_TRUE(lines[0].ends_with("s attempt=1")) << lines[0];
    const auto metrics = scheduler.currentMetrics();
    EXPECT_EQ(metrics.successfulRequests, 1);
    EXPECT_EQ(metrics.retries, 0);
    EXPECT_EQ(metrics.requestsByClass.at("cards"), 1);
}

TEST_F(TCGdexRequestExecutionTest, TransientServerErrorsAreRetriedBehindAGrowingCooldown)
{
    ScriptedPerform perform({httpResponse(503), httpResponse(503), httpResponse(200, "body")});
    EXPECT_EQ(fetch(perform), "body");
    const auto retries = log.startingWith("[TCGdex] retry");
    ASSERT_EQ(retries.size(), 2U);
    // The line names the attempt that is about to start, so the first failure logs 2/4. The
    // decimals of the backoff are left open because a small extra delay is added to the full
    // second.
    EXPECT_TRUE(retries[0].starts_with("[TCGdex] retry path=/v2/en/cards/swsh1-1 attempt=2/4 status=503 backoff=1."))
        << retries[0];
    EXPECT_TRUE(retries[0].ends_with(" seconds")) << retries[0];
    EXPECT_TRUE(retries[1].starts_with("[TCGdex] retry path=/v2/en/cards/swsh1-1 attempt=3/4 status=503 backoff=2."))
        << retries[1];
    const auto metrics = scheduler.currentMetrics();
    EXPECT_EQ(metrics.transientServerErrors, 2);
    EXPECT_EQ(metrics.retries, 2);
    // Counts every request that got an answer, so the two 503 responses are included with the
    // final 200.
    EXPECT_EQ(metrics.successfulRequests, 3);
    const auto starts = scheduler.requestStarts();
    ASSERT_EQ(starts.size(), 3U);
    // The first wait is 1 second and the second is 2, each with up to a quarter of a second on
    // top.
    EXPECT_GE(starts[1].at - starts[0].at, 1.0);
    EXPECT_LE(starts[1].at - starts[0].at, 1.25);
    EXPECT_GE(starts[2].at - starts[1].at, 2.0);
    EXPECT_LE(starts[2].at - starts[1].at, 2.25);
}

TEST_F(TCGdexRequestExecutionTest, TheLastAttemptEndsWithoutARetry)
{
    // One scripted answer serves all four calls, because the script repeats its last entry.
    ScriptedPerform perform({httpResponse(500)});
    EXPECT_EQ(providerErrorOf([&] { fetch(perform); }), CatalogProviderError::server(500));
    EXPECT_EQ(perform.calls(), 4U);
    // Four attempts leave three gaps between them; the last failure is thrown without announcing
    // another try.
    EXPECT_EQ(log.startingWith("[TCGdex] retry").size(), 3U);
}

TEST_F(TCGdexRequestExecutionTest, RetryAfterRaisesACooldownOfAtMostTwoMinutes)
{
    // The first wait is honoured as given, while 86400 seconds, a whole day, is cut to 120.
    const std::vector<std::pair<std::string, double>> cases{{"7", 7.0}, {"86400", 120.0}};
    for (const auto& [value, cooldown] : cases) {
        // Each row gets a new clock and scheduler, so the cooldown left by one cannot delay the
        // other.
        auto testClock = std::make_shared<TestTCGdexClock>();
        TCGdexRequestScheduler fresh(TCGdexThrottlePolicy::production(), testClock);
        ScriptedPerform perform({httpResponse(429, "", {{"retry-after", value}}), httpResponse(200, "ok")});
        TCGdexLogCapture capture;
        EXPECT_EQ(fresh.fetch(url, TCGdexRequestClass::card, std::nullopt, CatalogRequestPriority::background,
                              perform.function()),
                  "ok");
        const auto starts = fresh.requestStarts();
        ASSERT_EQ(starts.size(), 2U);
        // The stored cooldown end and the actual second start are checked apart: the first shows
        // what was planned, the second that the retry really waited for it.
        EXPECT_NEAR(*fresh.cooldownUntil() - starts[0].at, cooldown, 1e-6) << value;
        EXPECT_NEAR(starts[1].at - starts[0].at, cooldown, 1e-6) << value;
        const auto lines = capture.startingWith("[TCGdex] rate-limited");
        ASSERT_EQ(lines.size(), 1U);
        // The log keeps the wait the server asked for, 86400.0 in the second row, next to the
        // shortened cooldown end that was applied.
        EXPECT_EQ(lines[0],
                  "[TCGdex] rate-limited path=/v2/en/cards/swsh1-1 attempt=1/4 status=429 retryAfter=" + value +
                      ".0 seconds globalCooldownUntil=" + TCGdexLog::decimalText(starts[0].at + cooldown));
        EXPECT_EQ(fresh.currentMetrics().rateLimitedCount, 1);
    }
}

TEST_F(TCGdexRequestExecutionTest, RateLimitingToTheEndCarriesTheLastWait)
{
    // Only the fourth answer names a wait, and 2.5 seconds must reach the caller as 2500
    // milliseconds. Fractions are therefore read, not cut off.
    ScriptedPerform withoutWait(
        {httpResponse(429), httpResponse(429), httpResponse(429), httpResponse(429, "", {{"retry-after", "2.5"}})});
    const auto error = providerErrorOf([&] { fetch(withoutWait); });
    EXPECT_EQ(error, CatalogProviderError::rateLimited(2500ms));
    const auto retries = log.startingWith("[TCGdex] retry");
    ASSERT_EQ(retries.size(), 3U);
    // After a 429 the retry line carries the number of the attempt that was just refused, 1/4, and
    // no status. After a 503 it carries the coming attempt and the status.
    EXPECT_TRUE(retries[0].starts_with("[TCGdex] retry path=/v2/en/cards/swsh1-1 attempt=1/4 backoff=1."))
        << retries[0];
}

TEST_F(TCGdexRequestExecutionTest, FinalStatusesFailAtOnce)
{
    struct Case {
        int status;
        CatalogProviderError error;
        bool logged;
    };
    // None of these is retried, not even 501, although 500 and 503 are. Statuses outside the 4xx
    // range, including 302 and 199, become server errors and are logged; the 4xx ones end quietly.
    const std::vector<Case> cases{
        {404, CatalogProviderError::notFound(), false},       {401, CatalogProviderError::unauthorized(), false},
        {403, CatalogProviderError::unauthorized(), false},   {400, CatalogProviderError::invalidRequest(), false},
        {418, CatalogProviderError::invalidRequest(), false}, {501, CatalogProviderError::server(501), true},
        {302, CatalogProviderError::server(302), true},       {199, CatalogProviderError::server(199), true},
    };
    for (const auto& entry : cases) {
        TCGdexLogCapture capture;
        // The second answer would turn a wrong retry into a success, which the error check and the
        // call count would both reveal.
        ScriptedPerform perform({httpResponse(entry.status), httpResponse(200)});
        EXPECT_EQ(providerErrorOf([&] { fetch(perform); }), entry.error) << entry.status;
        EXPECT_EQ(perform.calls(), 1U) << entry.status;
        const auto failures = capture.startingWith("[TCGdex] request-failed");
        EXPECT_EQ(failures, entry.logged
                                ? std::vector<std::string>{fmt::format(
                                      "[TCGdex] request-failed path=/v2/en/cards/swsh1-1 status={}", entry.status)}
                                : std::vector<std::string>{})
            << entry.status;
        // For the observer any received status is a completed request, even when the caller gets
        // an error.
        EXPECT_EQ(observer->events.back(), fmt::format("complete {}", entry.status));
    }
}

TEST_F(TCGdexRequestExecutionTest, ATimeOutIsRetriedAfterAtLeastTheUnreachableHostCooldown)
{
    ScriptedPerform perform(
        {failure(URLError(URLErrorCode::timedOut, "The request timed out.")), httpResponse(200, "late")});
    EXPECT_EQ(fetch(perform), "late");
    const auto starts = scheduler.requestStarts();
    ASSERT_EQ(starts.size(), 2U);
    // A first retry after a 503 waits a little over 1 second; after a timeout the wait is raised
    // to 2.
    EXPECT_GE(starts[1].at - starts[0].at, 2.0);
    EXPECT_EQ(log.startingWith("[TCGdex] request-failed"),
              std::vector<std::string>{"[TCGdex] request-failed path=/v2/en/cards/swsh1-1 domain=URLError "
                                       "code=-1001 description=The request timed out."});
    const auto retries = log.startingWith("[TCGdex] retry");
    ASSERT_EQ(retries.size(), 1U);
    // The backoff is exactly 2.0 here, so the whole line can be compared. A network code takes the
    // place of the status.
    EXPECT_EQ(retries[0], "[TCGdex] retry path=/v2/en/cards/swsh1-1 attempt=2/4 network=-1001 backoff=2.0 seconds");
    // Index 0 is the begin event, so the failure of the first attempt comes straight after it.
    EXPECT_EQ(observer->events[1], "fail");
}

TEST_F(TCGdexRequestExecutionTest, TransportFailuresThatAreNotRetried)
{
    struct Case {
        std::exception_ptr thrown;
        CatalogProviderError error;
        std::size_t errorLines;
        bool observed;
    };
    // Being offline and being cancelled have errors of their own and log nothing, while other
    // transport errors carry their description and log one line. A URLError with the cancelled
    // code counts as a transport error here, because the scheduler did not cancel anything itself.
    // An error that already is a CatalogProviderError passes through unchanged and is not reported
    // to the observer as a failure.
    const std::vector<Case> cases{
        {failure(URLError(URLErrorCode::notConnectedToInternet, "offline")), CatalogProviderError::offline(), 0, true},
        {failure(URLError(URLErrorCode::cancelled, "cancelled")),
         CatalogProviderError::transport("domain=URLError code=-999 description=cancelled"), 1, true},
        {failure(URLError(URLErrorCode::serverCertificateUntrusted, "untrusted")),
         CatalogProviderError::transport("domain=URLError code=-1202 description=untrusted"), 1, true},
        {failure(CatalogProviderError::transport("Missing HTTP response")),
         CatalogProviderError::transport("Missing HTTP response"), 0, false},
        {failure(CancellationError()), CatalogProviderError::cancelled(), 0, true},
    };
    for (const auto& entry : cases) {
        TCGdexLogCapture capture;
        // The observer is shared by all rows; clearing it makes sure the last event belongs to
        // this row.
        observer->events.clear();
        ScriptedPerform perform({entry.thrown, httpResponse(200)});
        EXPECT_EQ(providerErrorOf([&] { fetch(perform); }), entry.error) << entry.error.what();
        EXPECT_EQ(perform.calls(), 1U) << entry.error.what();
        // Counts all captured lines, not just failures, so a row with 0 also rules out a retry
        // line.
        EXPECT_EQ(capture.messages().size(), entry.errorLines) << entry.error.what();
        EXPECT_EQ(observer->events.back() == "fail", entry.observed) << entry.error.what();
    }
}

TEST_F(TCGdexRequestExecutionTest, OtherFailuresAreRetriedAndPassedOnUnchanged)
{
    ScriptedPerform perform({failure(std::runtime_error("odd"))});
    // The inner catch checks the text and then throws again, because the outer check still has to
    // see the exception and its type.
    EXPECT_THROW(
        {
            try {
                fetch(perform);
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "odd");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(perform.calls(), 4U);
    const auto retries = log.startingWith("[TCGdex] retry");
    ASSERT_EQ(retries.size(), 3U);
    // The waits double from 1 to 2 to 4 seconds, and this third line announces the last attempt.
    EXPECT_TRUE(retries[2].starts_with("[TCGdex] retry path=/v2/en/cards/swsh1-1 attempt=4/4 backoff=4."));
}

TEST_F(TCGdexRequestExecutionTest, OurOwnCancellationDuringASendIsACancelledRequest)
{
    const auto perform = [&](const HTTPRequest&, const CancellationToken& cancellation) -> HTTPResponse {
        // Cancels from inside the running send, so the token handed to that send must already be
        // cancelled when the call returns. The scheduler has to accept this call while a request
        // is under way.
        scheduler.cancelAll();
        EXPECT_TRUE(cancellation.isCancelled());
        throw URLError(URLErrorCode::cancelled, "cancelled");
    };
    // The same URLError is a transport error in the table above; it becomes cancelled here because
    // the scheduler's own cancellation came first.
    EXPECT_EQ(providerErrorOf([&] {
                  scheduler.fetch(url, TCGdexRequestClass::card, std::nullopt, CatalogRequestPriority::background,
                                  perform);
              }),
              CatalogProviderError::cancelled());
}

TEST_F(TCGdexRequestExecutionTest, AClosedSchedulerEndsARetryWaitAndSendsNothingMore)
{
    // An unreachable host: every attempt times out, and the scheduler closes while the first retry waits.
    ScriptedPerform perform({failure(URLError(URLErrorCode::timedOut, "The request timed out.")),
                             failure(URLError(URLErrorCode::timedOut, "The request timed out.")),
                             failure(URLError(URLErrorCode::timedOut, "The request timed out.")),
                             failure(URLError(URLErrorCode::timedOut, "The request timed out."))});
    // The hook runs when the scheduler starts to wait on the test clock, which places the close
    // exactly between the first failure and the first retry.
    clock->onSleep = [&](CatalogDuration) { scheduler.close(); };
    EXPECT_THROW(fetch(perform), CancellationError);
    // Three more timeouts are scripted but must stay unused, which shows that the retry loop ended
    // with the wait.
    EXPECT_EQ(perform.requests.size(), 1U);

    // Work still running after the quit asks again: refused before anything is sent.
    ScriptedPerform later({httpResponse(200, "{}")});
    EXPECT_EQ(providerErrorOf([&] { fetch(later); }), CatalogProviderError::cancelled());
    // The answer would have been a success, so an empty request list proves that the refusal came
    // before the send.
    EXPECT_TRUE(later.requests.empty());
}

} // namespace
} // namespace tessavane
