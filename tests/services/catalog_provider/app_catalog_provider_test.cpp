/*
 * Checks the layer that puts a catalog source behind the application's own interface: every
 * failure of the source has to come out as an application error, while answers, metrics calls and
 * request priorities have to pass through. A fake source throws whatever exception a test stores
 * in it and records the priority of card requests; a derived fake adds the metrics interface. The
 * last test covers the traffic gate, which has no coordinator passed to it and follows the lookup
 * count shared by the whole process, so that test has to leave the count at zero.
 */
#include "foundation/concurrency/cancellation.h"
#include "foundation/network/http_transport.h"
#include "models/catalog_ingest/catalog_provider_error.h"
#include "services/catalog_distribution/interactive_lookup_coordinator.h"
#include "services/catalog_provider/app_catalog_provider.h"
#include "services/catalog_provider/catalog_app_error.h"
#include "services/catalog_provider/interactive_lookup_traffic_gate.h"

#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>

namespace tessavane {
namespace {

using namespace std::chrono_literals;

// A source that throws the failure it is given from every fetch and records the priority of card requests.
class ThrowingSource : public CatalogProvider {
public:
    std::string sourceName() const override { return "fake"; }
    // A language code, which the provider has to turn into its own language value; a test below
    // expects French from it.
    std::string language() const override { return "fr"; }
    CatalogTaxonomy fetchTaxonomy() override { return fail<CatalogTaxonomy>(); }
    std::vector<CatalogIngestSeries> fetchSeries() override { return fail<std::vector<CatalogIngestSeries>>(); }
    std::vector<CatalogIngestSet> fetchSetBriefs() override { return fail<std::vector<CatalogIngestSet>>(); }
    CatalogIngestSetWithCards fetchSet(const std::string&) override { return fail<CatalogIngestSetWithCards>(); }
    // Answers with the requested id and ignores any stored failure. Only the overload with a
    // priority throws.
    CatalogIngestCard fetchCard(const std::string& providerID) override
    {
        CatalogIngestCard card;
        card.providerID = providerID;
        return card;
    }
    CatalogIngestCard fetchCard(const std::string& providerID, CatalogRequestPriority priority) override
    {
        // Recorded before the failure is thrown, so a failed request leaves its priority behind as
        // well.
        priorities.push_back(priority);
        if (failure) {
            std::rethrow_exception(failure);
        }
        return fetchCard(providerID);
    }
    using CatalogProvider::fetchCard;

    // Gives every fetch the return type it needs without building a value. A failure must be
    // stored first, because std::rethrow_exception requires a pointer that is not null.
    template <typename Result> Result fail() { std::rethrow_exception(failure); }

    std::exception_ptr failure;
    std::vector<CatalogRequestPriority> priorities;
};

TEST(AppCatalogProviderTest, ThrowsEveryFailureOfTheSourceAsTheApplicationsError)
{
    // The shared answer for failures that have no closer match, such as a server error, a broken
    // transport, a refused authorization, a timeout or an unknown exception type.
    const auto catalog = AppError::apiUnavailable("catalog");
    // Each row pairs what the source throws with what the caller must catch. A rate limit of 2500
    // ms becomes 2.5 seconds, and one without a delay keeps its delay empty. An error that already
    // belongs to the application passes through unchanged, so the locked database keeps its
    // detail. Decoding and unsupported data both count as a malformed response, and both kinds of
    // cancellation end in the same cancelled error.
    const struct {
        std::exception_ptr failure;
        AppError expected;
    } cases[] = {
        {std::make_exception_ptr(CatalogProviderError::notFound()), AppError::notFound("catalog")},
        {std::make_exception_ptr(CatalogProviderError::server(503)), catalog},
        {std::make_exception_ptr(CatalogProviderError::rateLimited(2500ms)), AppError::throttled(2.5)},
        {std::make_exception_ptr(CatalogProviderError::rateLimited(std::nullopt)), AppError::throttled(std::nullopt)},
        {std::make_exception_ptr(CatalogProviderError::transport("reset")), catalog},
        {std::make_exception_ptr(CatalogProviderError::invalidRequest()), catalog},
        {std::make_exception_ptr(CatalogProviderError::unauthorized()), catalog},
        {std::make_exception_ptr(CatalogProviderError::decoding("keyNotFound path=.name")),
         AppError::malformedProviderResponse("catalog")},
        {std::make_exception_ptr(CatalogProviderError::unsupportedData("x")),
         AppError::malformedProviderResponse("catalog")},
        {std::make_exception_ptr(CatalogProviderError::syncFailed("stopped")), AppError::syncFailed("stopped")},
        {std::make_exception_ptr(CatalogProviderError::offline()), AppError::offline()},
        {std::make_exception_ptr(CatalogProviderError::cancelled()), AppError::cancelled()},
        {std::make_exception_ptr(AppError::database("locked")), AppError::database("locked")},
        {std::make_exception_ptr(CancellationError()), AppError::cancelled()},
        {std::make_exception_ptr(URLError(URLErrorCode::notConnectedToInternet, "offline")), AppError::offline()},
        {std::make_exception_ptr(URLError(URLErrorCode::timedOut, "slow")), catalog},
        {std::make_exception_ptr(std::runtime_error("other")), catalog},
    };
    auto source = std::make_shared<ThrowingSource>();
    AppCatalogProvider provider(source);
    // One provider serves all rows, so a failure must not change how the next one is translated.
    for (const auto& testCase : cases) {
        source->failure = testCase.failure;
        try {
            // German is requested although the source reports French; the failure of the source
            // still has to arrive, translated.
            provider.fetchSetBriefs(CatalogLanguage::german);
            // Reports the row and lets the loop continue, where FAIL would return and hide the
            // remaining rows.
            ADD_FAILURE() << "nothing thrown for " << testCase.expected.debugDescription();
        } catch (const AppError& error) {
            EXPECT_EQ(error, testCase.expected) << error.debugDescription();
        }
    }
}

TEST(AppCatalogProviderTest, PassesAnswersThroughAndDoesNothingForASourceWithoutMetrics)
{
    auto source = std::make_shared<ThrowingSource>();
    AppCatalogProvider provider(source);

    EXPECT_EQ(provider.sourceName(), "fake");
    EXPECT_EQ(provider.catalogLanguage(), CatalogLanguage::french);
    EXPECT_EQ(provider.fetchCard("swsh1-1").providerID, "swsh1-1");
    // This source lacks the metrics interface, so the three calls must do nothing, and the reads
    // after them must give an empty summary and default metrics.
    provider.beginCatalogSyncSession();
    provider.logSyncMetrics();
    provider.cancelPendingRequests();
    EXPECT_EQ(provider.currentMetricsSummary(), "");
    EXPECT_EQ(provider.currentSyncMetrics(), CatalogProviderSyncMetrics{});
}

// Adds the metrics interface to the same source and keeps the names of the calls, so a test can
// check their order as well as their arrival.
class MeteredSource : public ThrowingSource, public CatalogProviderMetricsReporting {
public:
    void beginCatalogSyncSession() override { calls.push_back("begin"); }
    std::string currentMetricsSummary() override { return "[TCGdex] Request metrics"; }
    // Only two values are named; the other fields keep their defaults, and the expected value in
    // the test is built the same way.
    CatalogProviderSyncMetrics currentSyncMetrics() override { return {.successfulRequests = 3, .retries = 1}; }
    void logSyncMetrics() override { calls.push_back("log"); }
    void cancelPendingRequests() override { calls.push_back("cancel"); }

    std::vector<std::string> calls;
};

TEST(AppCatalogProviderTest, ForwardsMetricsToASourceThatKeepsThem)
{
    auto source = std::make_shared<MeteredSource>();
    AppCatalogProvider provider(source);

    provider.beginCatalogSyncSession();
    provider.logSyncMetrics();
    provider.cancelPendingRequests();
    EXPECT_EQ(source->calls, (std::vector<std::string>{"begin", "log", "cancel"}));
    EXPECT_EQ(provider.currentMetricsSummary(), "[TCGdex] Request metrics");
    EXPECT_EQ(provider.currentSyncMetrics(), (CatalogProviderSyncMetrics{.successfulRequests = 3, .retries = 1}));
}

TEST(AppCatalogProviderTest, InteractiveDisplayFetchAsksForInteractivePriority)
{
    auto source = std::make_shared<ThrowingSource>();
    AppCatalogProvider provider(source);

    // The caller names no priority. The helper has to supply the interactive one, and the single
    // recorded entry also shows that the source was asked just once.
    EXPECT_EQ(fetchCardForInteractiveDisplay(provider, "base1-4").providerID, "base1-4");
    EXPECT_EQ(source->priorities, std::vector{CatalogRequestPriority::interactive});
}

TEST(InteractiveLookupTrafficGateTest, DefersBackgroundWorkWhileALookupIsInProgress)
{
    // This object is shared by the whole process, so a lookup left open here would make later
    // tests see deferred background work.
    auto& coordinator = InteractiveLookupCoordinator::shared();
    InteractiveLookupTrafficGate gate;
    // Stops the test at once if an earlier user left a lookup open, since every later check
    // assumes a start at zero.
    ASSERT_FALSE(gate.shouldDeferBackgroundSync());

    coordinator.beginInteractiveLookup();
    EXPECT_TRUE(gate.shouldDeferBackgroundSync());
    coordinator.endInteractiveLookup();
    EXPECT_FALSE(gate.shouldDeferBackgroundSync());

    // Ending more lookups than were begun leaves the count at zero, so the next one still counts.
    coordinator.endInteractiveLookup();
    coordinator.beginInteractiveLookup();
    EXPECT_TRUE(gate.shouldDeferBackgroundSync());
    // Matches the begin above and brings the shared count back to zero for whatever runs next.
    coordinator.endInteractiveLookup();
    EXPECT_FALSE(gate.shouldDeferBackgroundSync());
}

} // namespace
} // namespace tessavane
