/*
 * Runs card refreshes through a pricing request coordinator, from scripted providers to the rows
 * left in the fixture's SQLite database. The fixture wires three providers, a repository and a
 * lookup tracker into the coordinator, and its clock is a plain member that a test moves by hand.
 * Tests script what the primary and gap-fill sources answer, then compare the result, the
 * providers' call counts and the stored attempts. The two threaded tests hold the primary source
 * at a gate until a second caller has joined, so the overlap does not depend on timing.
 */
#include "data/database/statement_values.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "data/support/catalog_fixture.h"
#include "foundation/errors/app_error.h"
#include "foundation/network/http_transport.h"
#include "models/pricing/pricing_variant_attempt.h"
#include "services/catalog_distribution/interactive_lookup_coordinator.h"
#include "services/pricing/pricing_request_coordinator.h"
#include "services/pricing/pricing_test_providers.h"
#include "support/caught_failure.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>
#include <thread>

namespace tessavane::testing {
namespace {

namespace Keys = CatalogFixtureKeys;
using namespace std::chrono_literals;

const CardVariantID coordinatorCharizardHolo("card.tcgdex.base1-4.variant.holo");
const CardVariantID coordinatorCharizardFirstEdition("card.tcgdex.base1-4.variant.first_edition");
// Two hours after the retrieval time that pricingTestQuote stamps on its quotes, and a month after
// the one storeCanonicalPrice writes. Expected cool-down ends are computed from this instant.
const Timestamp coordinatorNow = *ISO8601::date("2026-06-01T12:00:00.000Z");

class PricingRequestCoordinatorTest : public ::testing::Test {
protected:
    // The shared pointer gets a deleter that does nothing, because the catalog fixture owns the
    // database; the default deleter would destroy it a second time.
    PricingRequestCoordinatorTest()
        : database(std::shared_ptr<SQLiteDatabase>(&catalog.database(), [](SQLiteDatabase*) {}))
        , repository(std::make_shared<SQLitePricingRepository>(database))
    {
    }

    // Builds a coordinator around fresh providers and replaces the three provider members. After a
    // second call the members count only the newer coordinator's requests, so counts for an
    // earlier one must be read first. The repository and lookup tracker are shared by all
    // coordinators of a test.
    std::unique_ptr<PricingRequestCoordinator> coordinator(ScriptedPricingProvider::Answer primary,
                                                           ScriptedPricingProvider::Answer gapFill = {})
    {
        tcgdex = std::make_shared<ScriptedPricingProvider>("pp-tcgdex", std::move(primary));
        guide = std::make_shared<ScriptedPricingProvider>("pp-tcgplayer-guide", std::move(gapFill));
        priceCharting = std::make_shared<ScriptedPricingProvider>("pp-pricecharting");
        // The id list names the primary source first and the gap-fill source second; the third
        // provider is registered but not listed, and the tests expect it to stay unasked. The
        // clock lambda reads the member at each call, so a later change to it reaches a
        // coordinator already built.
        return std::make_unique<PricingRequestCoordinator>(
            std::vector<std::shared_ptr<PricingProvider>>{tcgdex, guide, priceCharting}, repository,
            std::vector<std::string>{"pp-tcgdex", "pp-tcgplayer-guide"}, &lookups, [this] { return now; });
    }

    // The table name is pasted into the SQL text, so pass fixed table names.
    std::int64_t count(const std::string& table)
    {
        return catalog.database().scalarInt("SELECT COUNT(*) FROM " + table + ";");
    }

    // Stores a price as if an earlier refresh had found it, without involving a provider. Leaving
    // out the variant stores a price for the card as a whole.
    void storeCanonicalPrice(const std::string& card, const std::optional<CardVariantID>& variant)
    {
        // Static, so ids keep counting up across calls and fixtures: the first row is
        // coordinator-price-1, the next coordinator-price-2.
        static int next = 0;
        catalog.database().run(
            "INSERT INTO price_snapshots (id, card_id, card_variant_id, marketplace_id, currency, retrieved_at, "
            "market_text) VALUES (?, ?, ?, 'mkt-tcgplayer', 'USD', '2026-05-01T00:00:00.000Z', '4.5');",
            [&](SQLiteStatement& statement) {
                bindAll(statement, "coordinator-price-" + std::to_string(++next), card, variant);
            });
    }

    // Must stay the first member: the constructor takes the database from it, then builds the
    // repository on that. Members are destroyed in reverse order, so the catalog also outlives
    // both.
    CatalogFixture catalog;
    std::shared_ptr<SQLiteDatabase> database;
    std::shared_ptr<SQLitePricingRepository> repository;
    // Shows whether a fetch is still registered: it should ask background sync to wait while one
    // runs and stop asking once the fetch ends, even by cancellation.
    InteractiveLookupCoordinator lookups;
    Timestamp now = coordinatorNow;
    // The providers are null until coordinator() has been called.
    std::shared_ptr<ScriptedPricingProvider> tcgdex;
    std::shared_ptr<ScriptedPricingProvider> guide;
    std::shared_ptr<ScriptedPricingProvider> priceCharting;
};

// Makes a script that gives the same quotes and reason on every call, whatever card or variant is
// asked for. Both are captured by value, so the script can outlive the arguments.
ScriptedPricingProvider::Answer coordinatorAnswers(std::vector<NormalizedMarketQuote> quotes,
                                                   std::optional<std::string> reason = std::nullopt)
{
    return [quotes = std::move(quotes), reason](const PricingRequest&, const PricingRequestContext&) {
        return PricingAcquisitionResult{quotes, reason};
    };
}

TEST_F(PricingRequestCoordinatorTest, CardThatCannotBePricedIsUnsupportedAndWritesNothing)
{
    // The provider has a quote ready for the first card, so zero calls and zero rows show that the
    // card was refused before any provider was reached.
    auto subject = coordinator(coordinatorAnswers({pricingTestQuote(Keys::userPikachu, std::nullopt, "3")}));
    for (const auto& card : {CardID(Keys::userPikachu), CardID("card.unknown")}) {
        const auto result = subject->refreshCard(card, std::nullopt, PricingNetworkSource::manualRefresh);
        EXPECT_EQ(result.failure, PricingFailureCategory::unsupported);
        EXPECT_EQ(result.errorDescription, "Card is not available for pricing");
        EXPECT_FALSE(result.consultedPrimarySource || result.consultedSecondarySource);
    }
    EXPECT_EQ(tcgdex->calls(), 0);
    EXPECT_EQ(count("price_snapshots"), 0);
    EXPECT_EQ(count("pricing_variant_status"), 0);
    EXPECT_EQ(lookups.shouldDeferBackgroundSync(), false);
}

TEST_F(PricingRequestCoordinatorTest, PrimarySourceThatPricesEveryTargetLeavesGapFillUnasked)
{
    // These quotes cover both variants of the card, which leaves no gap for the second provider to
    // fill.
    auto subject = coordinator(coordinatorAnswers({pricingTestQuote(Keys::charizard, "holo", "310.5"),
                                                   pricingTestQuote(Keys::charizard, "first_edition", "980")}));
    const auto result = subject->refreshCard(Keys::charizard, std::nullopt, PricingNetworkSource::matchConfirmation);

    EXPECT_EQ(result.insertedCount, 2);
    EXPECT_EQ(result.quoteCount, 2);
    EXPECT_EQ(result.pricedVariantIDs,
              (std::unordered_set<CardVariantID>{coordinatorCharizardHolo, coordinatorCharizardFirstEdition}));
    EXPECT_TRUE(result.unavailableVariantIDs.empty());
    EXPECT_FALSE(result.failure);
    EXPECT_TRUE(result.consultedPrimarySource);
    EXPECT_FALSE(result.consultedSecondarySource);
    EXPECT_EQ(guide->calls(), 0);
    EXPECT_EQ(priceCharting->calls(), 0);
    // An assertion that stops the test, since the next line indexes the first context.
    ASSERT_EQ(tcgdex->contexts().size(), 1U);
    EXPECT_EQ(tcgdex->contexts()[0].source, PricingNetworkSource::matchConfirmation);
    EXPECT_FALSE(lookups.shouldDeferBackgroundSync());
}

// Each row gives a source, a skip set and whether both variants already have prices, then the
// calls expected. Stored prices make a plain refresh ask nobody, while a manual refresh still asks
// the primary but has no gap to fill. With no prices, a refresh goes on to gap fill and a catalog
// build stops after the primary. Skipping the primary does not stop gap fill.
TEST_F(PricingRequestCoordinatorTest, WhichProvidersAreAskedFollowsSourceSkipsAndStoredPrices)
{
    const struct {
        const char* what;
        PricingNetworkSource source;
        PricingRequestCoordinator::SkipSet skipped;
        bool canonicalStored;
        int primaryCalls;
        int gapFillCalls;
    } cases[] = {
        {"refresh with canonical prices", PricingNetworkSource::refresh, {}, true, 0, 0},
        {"manual refresh with canonical prices", PricingNetworkSource::manualRefresh, {}, true, 1, 0},
        {"refresh without prices", PricingNetworkSource::refresh, {}, false, 1, 1},
        {"catalog build without prices", PricingNetworkSource::catalogBuild, {}, false, 1, 0},
        {"both canonical skipped", PricingNetworkSource::refresh, {"pp-tcgdex", "pp-tcgplayer-guide"}, false, 0, 0},
        {"primary skipped", PricingNetworkSource::manualRefresh, {"pp-tcgdex"}, false, 0, 1},
    };
    for (const auto& entry : cases) {
        // The cases share one database; without this the third case would still find the prices
        // stored by the second.
        catalog.database().execute("DELETE FROM price_snapshots;");
        if (entry.canonicalStored) {
            storeCanonicalPrice(Keys::charizard, coordinatorCharizardHolo);
            storeCanonicalPrice(Keys::charizard, coordinatorCharizardFirstEdition);
        }
        // An empty script makes a provider find nothing without failing. Building anew for each
        // case also starts the call counts at zero.
        auto subject = coordinator({});
        const auto result = subject->refreshCard(Keys::charizard, std::nullopt, entry.source, entry.skipped);
        EXPECT_EQ(tcgdex->calls(), entry.primaryCalls) << entry.what;
        EXPECT_EQ(guide->calls(), entry.gapFillCalls) << entry.what;
        EXPECT_EQ(priceCharting->calls(), 0) << entry.what;
        EXPECT_EQ(result.consultedPrimarySource, entry.primaryCalls > 0) << entry.what;
        EXPECT_EQ(result.consultedSecondarySource, entry.gapFillCalls > 0) << entry.what;
        EXPECT_FALSE(result.failure) << entry.what;
        // Whatever was asked, the sets come from the stored prices.
        EXPECT_EQ(result.pricedVariantIDs.size(), entry.canonicalStored ? 2U : 0U) << entry.what;
        // Both variants count as unavailable even when the skip set kept every provider from being
        // asked, because no failure was recorded.
        EXPECT_EQ(result.unavailableVariantIDs.size(), entry.canonicalStored ? 0U : 2U) << entry.what;
    }
}

// A failing primary does not end the refresh: gap fill is still asked and its price stored, yet
// the result keeps the primary's timeout and message. Here holo is priced at 300 while first
// edition gets nothing.
TEST_F(PricingRequestCoordinatorTest, PrimaryFailureIsKeptWhenGapFillPrices)
{
    auto subject = coordinator(
        [](const PricingRequest&, const PricingRequestContext&) -> PricingAcquisitionResult {
            throw URLError(URLErrorCode::timedOut, "The request timed out.");
        },
        coordinatorAnswers({pricingTestQuote(Keys::charizard, "holo", "300")}));
    const auto result = subject->refreshCard(Keys::charizard, std::nullopt, PricingNetworkSource::refresh);

    EXPECT_EQ(result.failure, PricingFailureCategory::timeout);
    EXPECT_EQ(result.errorDescription, "The request timed out.");
    EXPECT_EQ(result.insertedCount, 1);
    EXPECT_EQ(result.pricedVariantIDs, std::unordered_set<CardVariantID>{coordinatorCharizardHolo});
    // With a failure recorded, a variant still without a price is in neither set.
    EXPECT_TRUE(result.unavailableVariantIDs.empty());
    EXPECT_TRUE(result.consultedPrimarySource && result.consultedSecondarySource);
}

TEST_F(PricingRequestCoordinatorTest, CardWithoutVariantsIsCheckedAtCardLevel)
{
    auto subject = coordinator({});
    const auto unpriced = subject->refreshCard(Keys::raichu, std::nullopt, PricingNetworkSource::refresh);
    // With no variants to name, the card itself is reported as unavailable under an empty variant
    // id.
    EXPECT_EQ(unpriced.unavailableVariantIDs, std::unordered_set<CardVariantID>{CardVariantID(std::string())});
    EXPECT_EQ(guide->calls(), 1);

    storeCanonicalPrice(Keys::raichu, std::nullopt);
    const auto priced = subject->refreshCard(Keys::raichu, std::nullopt, PricingNetworkSource::refresh);
    // The card-level price satisfies the check, but there is no variant id to list, so both sets
    // are empty. The call count below is still the one from the first refresh.
    EXPECT_TRUE(priced.unavailableVariantIDs.empty() && priced.pricedVariantIDs.empty());
    EXPECT_EQ(tcgdex->calls(), 1);
}

TEST_F(PricingRequestCoordinatorTest, GapFillReasonCoolsTheVariantDownAndACanonicalPriceClearsIt)
{
    // Captured by reference, so the same provider can start finding a price halfway through the
    // test.
    bool prices = false;
    auto subject = coordinator({}, [&](const PricingRequest&, const PricingRequestContext&) {
        return prices ? PricingAcquisitionResult{{pricingTestQuote(Keys::charizard, "holo", "305")}, std::nullopt}
                      : PricingAcquisitionResult{{}, "no_market_listing"};
    });
    const auto unlisted =
        subject->refreshCard(Keys::charizard, coordinatorCharizardHolo, PricingNetworkSource::matchConfirmation);
    // A reason returned by the provider is passed on as the description but is not a failure; only
    // the stored attempt marks the variant as unavailable.
    EXPECT_EQ(unlisted.errorDescription, "no_market_listing");
    EXPECT_FALSE(unlisted.failure);
    const auto row = repository->pricingVariantAttempt(Keys::charizard, coordinatorCharizardHolo);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->classification, PricingVariantClassification::unavailable);
    EXPECT_EQ(row->lastError, "no_market_listing");

    // A match confirmation obeys the cool-down; a manual refresh asks anyway.
    subject->refreshCard(Keys::charizard, coordinatorCharizardHolo, PricingNetworkSource::matchConfirmation);
    EXPECT_EQ(guide->calls(), 1);
    prices = true;
    subject->refreshCard(Keys::charizard, coordinatorCharizardHolo, PricingNetworkSource::manualRefresh);
    EXPECT_EQ(guide->calls(), 2);
    // The clock has not moved, so the attempt did not expire: storing the holo price is what
    // removed it.
    EXPECT_FALSE(repository->pricingVariantAttempt(Keys::charizard, coordinatorCharizardHolo));
}

// An exception from gap fill is stored under the reason code provider_unavailable and classed as
// failed, not unavailable. That gives the short cool-down of 900 seconds, so the next try is due
// at 12:15.
TEST_F(PricingRequestCoordinatorTest, GapFillFailureRecordsProviderUnavailable)
{
    auto subject = coordinator({}, [](const PricingRequest&, const PricingRequestContext&) -> PricingAcquisitionResult {
        throw AppError::apiUnavailable("tcgplayer");
    });
    const auto result =
        subject->refreshCard(Keys::charizard, coordinatorCharizardHolo, PricingNetworkSource::manualRefresh);
    EXPECT_EQ(result.failure, PricingFailureCategory::server);
    EXPECT_EQ(result.errorDescription, "provider_unavailable");
    const auto row = repository->pricingVariantAttempt(Keys::charizard, coordinatorCharizardHolo);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->classification, PricingVariantClassification::failed);
    EXPECT_EQ(row->nextEligibleAt, coordinatorNow + 900s);
}

TEST_F(PricingRequestCoordinatorTest, RecordingUnavailabilityWritesReasonsWithTheirCoolDowns)
{
    auto subject = coordinator({});
    subject->recordUnavailability("no_market_price", Keys::charizard, coordinatorCharizardHolo);
    auto row = repository->pricingVariantAttempt(Keys::charizard, coordinatorCharizardHolo);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->attemptCount, 1);
    EXPECT_EQ(row->classification, PricingVariantClassification::unavailable);
    EXPECT_EQ(row->failureCategory, PricingFailureCategory::unavailable);
    EXPECT_TRUE(row->retryEligible);
    // A missing market price waits a full day: recorded at noon on 1 June, it is due again at noon
    // on 2 June.
    EXPECT_EQ(row->nextEligibleAt, coordinatorNow + 86'400s);

    subject->recordUnavailability("provider_unavailable", Keys::charizard, coordinatorCharizardFirstEdition);
    // The second attempt comes inside the first one's cool-down. It raises the count on the same
    // row and restarts the wait from the later time, giving 12:01 plus 15 minutes, or 12:16, not
    // 12:15.
    now = coordinatorNow + 60s;
    subject->recordUnavailability("provider_unavailable", Keys::charizard, coordinatorCharizardFirstEdition);
    row = repository->pricingVariantAttempt(Keys::charizard, coordinatorCharizardFirstEdition);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->attemptCount, 2);
    EXPECT_EQ(row->classification, PricingVariantClassification::failed);
    EXPECT_EQ(row->failureCategory, PricingFailureCategory::server);
    EXPECT_EQ(row->lastError, "provider_unavailable");
    EXPECT_EQ(row->nextEligibleAt, coordinatorNow + 60s + 900s);

    // No reason, no variant, or a variant already priced: nothing is written.
    storeCanonicalPrice(Keys::pikachuBase, CardVariantID("card.tcgdex.base1-58.variant.normal"));
    subject->recordUnavailability("timeout", Keys::raichu, CardVariantID("v-1"));
    subject->recordUnavailability("no_market_price", Keys::raichu, std::nullopt);
    subject->recordUnavailability("no_market_price", Keys::pikachuBase,
                                  CardVariantID("card.tcgdex.base1-58.variant.normal"));
    // The two rows are holo and first edition; the repeated first edition attempt updated its row
    // and the last three calls added none.
    EXPECT_EQ(count("pricing_variant_status"), 2);
}

TEST_F(PricingRequestCoordinatorTest, CoolDownHoldsOnlyForReasonsStillAhead)
{
    auto subject = coordinator({});
    subject->recordUnavailability("no_market_listing", Keys::charizard, coordinatorCharizardHolo);
    EXPECT_TRUE(subject->gapFillCoolingDown(Keys::charizard, coordinatorCharizardHolo));
    EXPECT_FALSE(subject->gapFillCoolingDown(Keys::charizard, std::nullopt));
    // Exactly the stored end time: the cool-down is over at that instant, not just after it.
    now = coordinatorNow + 86'400s;
    EXPECT_FALSE(subject->gapFillCoolingDown(Keys::charizard, coordinatorCharizardHolo));

    // This attempt is not due for another hour, but its last error is a message and not a reason
    // code such as no_market_listing, so it does not hold gap fill back.
    PricingVariantAttempt described;
    described.cardID = Keys::charizard;
    described.variantID = coordinatorCharizardFirstEdition;
    described.classification = PricingVariantClassification::failed;
    described.nextEligibleAt = now + 3600s;
    described.lastError = "The request timed out.";
    repository->upsertPricingVariantAttempt(described);
    EXPECT_FALSE(subject->gapFillCoolingDown(Keys::charizard, coordinatorCharizardFirstEdition));
}

// The joiner names another variant and another source, yet shares the running fetch because the
// card and the skip set match.
TEST_F(PricingRequestCoordinatorTest, ConcurrentRequestsForOneCardAndSkipSetShareOneFetch)
{
    PricingTestGate gate;
    auto subject = coordinator([&](const PricingRequest&, const PricingRequestContext&) {
        gate.enterAndWait();
        return PricingAcquisitionResult{{pricingTestQuote(Keys::charizard, "holo", "301")}, std::nullopt};
    });
    PricingCardFetchResult first;
    std::thread starter(
        [&] { first = subject->refreshCard(Keys::charizard, std::nullopt, PricingNetworkSource::manualRefresh); });
    // The first fetch must be inside the provider before the second thread starts, so that it is
    // certain which caller joins.
    gate.waitUntilEntered();
    EXPECT_TRUE(lookups.shouldDeferBackgroundSync());
    PricingCardFetchResult joined;
    std::thread joiner([&] {
        joined =
            subject->refreshCard(Keys::charizard, coordinatorCharizardFirstEdition, PricingNetworkSource::catalogBuild);
    });
    // Releasing the gate earlier could let the fetch finish before the second caller arrives. That
    // caller would then start its own fetch, and the provider would be called twice.
    while (subject->waitingCallers(Keys::charizard) < 2) {
        std::this_thread::yield();
    }
    gate.release();
    // Both threads must be joined before their results are read, since each writes a local
    // variable of this test.
    starter.join();
    joiner.join();

    EXPECT_EQ(tcgdex->calls(), 1);
    // The joiner asked for first edition but receives the whole shared result, including the
    // inserted holo price.
    EXPECT_EQ(joined, first);
    EXPECT_EQ(first.insertedCount, 1);
    EXPECT_EQ(subject->waitingCallers(Keys::charizard), 0U);
    EXPECT_FALSE(lookups.shouldDeferBackgroundSync());
}

TEST_F(PricingRequestCoordinatorTest, ACancelledFetchReachesEachJoinedCallerAsAnErrorOfItsOwn)
{
    PricingTestGate gate;
    auto subject = coordinator([&](const PricingRequest&, const PricingRequestContext&) -> PricingAcquisitionResult {
        gate.enterAndWait();
        throw CancellationError();
    });
    // Each caller keeps the error it caught: callers handed one shared error object would hold equal pointers.
    const auto caughtBy = [&] {
        return testing::caughtFailure(
            [&] { subject->refreshCard(Keys::charizard, std::nullopt, PricingNetworkSource::manualRefresh); });
    };
    std::exception_ptr first;
    std::thread starter([&] { first = caughtBy(); });
    gate.waitUntilEntered();
    std::exception_ptr joined;
    std::thread joiner([&] { joined = caughtBy(); });
    ASSERT_TRUE(waitUntil([&] { return subject->waitingCallers(Keys::charizard) == 2; }));
    gate.release();
    starter.join();
    joiner.join();

    EXPECT_EQ(tcgdex->calls(), 1);
    // Exception pointers are equal when they refer to the same object, so this shows that each
    // caller was given a separate one. It also fails if neither caller caught anything, as two
    // null pointers are equal.
    EXPECT_NE(first, joined);
    for (const auto& failure : {first, joined}) {
        try {
            // Checked first because rethrowing a null exception pointer is undefined. An error of
            // another type is not caught below and fails the test.
            ASSERT_TRUE(failure) << "the cancellation did not reach a caller";
            std::rethrow_exception(failure);
        } catch (const AppError& error) {
            EXPECT_EQ(error, AppError::cancelled());
        }
    }
}

// Covers two ways to cancel. When the token is cancelled while the provider answers normally, the
// coordinator has to notice it and the caller sees a CancellationError. When the provider itself
// throws, the caller sees an AppError of kind cancelled.
TEST_F(PricingRequestCoordinatorTest, CancellationEndsTheFetchForEveryCallerAndFreesTheKey)
{
    CancellationToken cancellation;
    auto subject = coordinator([&](const PricingRequest&, const PricingRequestContext& context) {
        // The user cancels while the primary source answers; the next provider is not asked.
        context.cancellation.cancel();
        return PricingAcquisitionResult{};
    });
    EXPECT_THROW(
        subject->refreshCard(Keys::charizard, std::nullopt, PricingNetworkSource::manualRefresh, {}, cancellation),
        CancellationError);
    // These checks belong before the next coordinator is built, which replaces the provider that
    // guide points to.
    EXPECT_EQ(guide->calls(), 0);
    EXPECT_EQ(subject->waitingCallers(Keys::charizard), 0U);
    EXPECT_FALSE(lookups.shouldDeferBackgroundSync());

    auto throwing = coordinator([](const PricingRequest&, const PricingRequestContext&) -> PricingAcquisitionResult {
        throw CancellationError();
    });
    try {
        throwing->refreshCard(Keys::charizard, std::nullopt, PricingNetworkSource::manualRefresh);
        FAIL() << "expected a cancellation";
    } catch (const AppError& error) {
        EXPECT_EQ(error.kind(), AppError::Kind::cancelled);
    }
}

TEST_F(PricingRequestCoordinatorTest, DefaultAcquisitionReportsQuotesWithoutReason)
{
    // The last argument routes the call to the base class's acquisitionResult. The script does
    // supply a reason, but only its quotes pass through quotes(), so the reason is lost and the
    // result equals an empty one.
    ScriptedPricingProvider plain("pp-tcgdex", coordinatorAnswers({}, "no_market_price"), true);
    const PricingRequest request{};
    EXPECT_EQ(plain.acquisitionResult(request, {}), PricingAcquisitionResult{});
}

} // namespace
} // namespace tessavane::testing
