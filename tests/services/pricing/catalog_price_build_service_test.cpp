/*
 * Drives CatalogPriceBuildService against a SQLite catalog fixture, with a scripted refresh
 * callback and a hand-moved clock, so pacing, retries and status changes can be checked to the
 * millisecond without real waiting. Most tests price the whole catalog except one or two chosen
 * cards, start the build and join its worker before they look at the outcome. The build asks the
 * callback for a card, records the outcome through the repository and sleeps on the clock, and the
 * tests then compare stored rows, the in-memory snapshot, recorded waits and posted notifications.
 * The closing test checks the system clock alone, with real stop tokens.
 */
#include "data/database/statement_values.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "data/stores/collection/usable_price_sql.h"
#include "data/support/catalog_fixture.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "services/catalog_distribution/interactive_lookup_coordinator.h"
#include "services/pricing/catalog_price_build_service.h"
#include "services/pricing/pricing_request_coordinator.h"
#include "services/pricing/pricing_test_providers.h"
#include "support/captured_log.h"

#include <algorithm>
#include <condition_variable>
#include <gtest/gtest.h>

namespace tessavane::testing {
namespace {

namespace Keys = CatalogFixtureKeys;
using namespace std::chrono_literals;

// Expected times in the tests are offsets from this instant, which is also where a new test clock
// begins. The parse result is dereferenced as the constant is initialized, so the text must stay a
// date that the parser accepts.
const Timestamp priceBuildStart = *ISO8601::date("2026-06-01T12:00:00.000Z");
// The outcome test reports the holo as priced and leaves the first edition without a price, so one
// refresh shows both how a row is cleared and how a failure is written.
const CardVariantID priceBuildHolo("card.tcgdex.base1-4.variant.holo");
const CardVariantID priceBuildFirstEdition("card.tcgdex.base1-4.variant.first_edition");

// Time moves only by the waits the build asks for. The first `passingWaits` waits pass at once, later ones end the
// worker; with `blocking` every wait holds until the worker is stopped.
class PriceBuildTestClock final : public CatalogPriceBuildClock {
public:
    Timestamp now() override
    {
        const std::lock_guard lock(m_mutex);
        return m_now;
    }

    bool sleep(std::chrono::milliseconds duration, const std::stop_token& stop) override
    {
        // One mutex guards both the time and the list of waits, because the test thread may read
        // or move them while the worker is in here.
        std::unique_lock lock(m_mutex);
        m_waits.push_back(duration);
        // The wait is recorded before this wake-up, so a test released by waitUntilWaiting() finds
        // the list filled. In blocking mode the wait below gives up the mutex, which lets that
        // test go on while the worker is held.
        m_changed.notify_all();
        if (blocking) {
            // The predicate stays false, so only a stop request ends this wait; the stop-token
            // overload is what calls for std::condition_variable_any. Time does not move on this
            // path, and the pause test relies on that when it expects a start time of exactly 10 s
            // after the base instant.
            m_changed.wait(lock, stop, [] { return false; });
            return false;
        }
        // Time moves even for the wait that is about to end the worker, so a clock reused for
        // another run starts later than the base instant.
        m_now += duration;
        // The current wait is already in the list, so it counts itself. With passingWaits = 1 the
        // first call compares 1 <= 1 and passes, the second compares 2 <= 1 and ends the worker;
        // with the default 0 the first wait ends it.
        return m_waits.size() <= passingWaits && !stop.stop_requested();
    }

    // Stands for time spent outside a wait, such as a slow refresh, and therefore adds nothing to
    // the recorded waits.
    void advance(std::chrono::milliseconds duration)
    {
        const std::lock_guard lock(m_mutex);
        m_now += duration;
    }

    std::vector<std::chrono::milliseconds> waits() const
    {
        const std::lock_guard lock(m_mutex);
        return m_waits;
    }

    // Waits are not removed from the list, so this marks only the first wait of a clock and
    // returns at once after that. It is of use with blocking set, where the worker is still inside
    // the wait when the test continues.
    void waitUntilWaiting()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_waits.empty(); });
    }

    // The tests write these two without the mutex while sleep() reads them on the worker, so set
    // them before start().
    std::size_t passingWaits = 0;
    bool blocking = false;

private:
    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    Timestamp m_now = priceBuildStart;
    std::vector<std::chrono::milliseconds> m_waits;
};

class CatalogPriceBuildServiceTest : public ::testing::Test {
protected:
    // The fixture object owns the database, so the shared pointer gets a deleter that does
    // nothing. Member order matters here: the catalog is declared first and thus outlives the
    // repository that uses its database, and the observer is added last, when the counter it
    // increments already exists.
    CatalogPriceBuildServiceTest()
        : database(std::shared_ptr<SQLiteDatabase>(&catalog.database(), [](SQLiteDatabase*) {}))
        , repository(std::make_shared<SQLitePricingRepository>(database))
        , clock(std::make_shared<PriceBuildTestClock>())
        , completions(notifications.addObserver(NotificationName::catalogContentDidChange,
                                                [this](const Notification&) { ++contentChanges; }))
    {
    }
    ~CatalogPriceBuildServiceTest() override { notifications.removeObserver(completions); }

    // Answers every refresh with `result` for the card asked, counting the calls.
    std::unique_ptr<CatalogPriceBuildService> service(PricingCardFetchResult result = {})
    {
        // The answer is a fresh copy of the scripted result for each call, with only the card
        // replaced. Nothing is written to price_snapshots here, so a card stays unpriced in the
        // database even when the result claims a price.
        return serviceWith([this, result](const CardID& cardID, const std::optional<CardVariantID>& preferred,
                                          const CancellationToken&) {
            asked.emplace_back(cardID, preferred);
            auto answer = result;
            answer.cardID = cardID;
            return answer;
        });
    }

    std::unique_ptr<CatalogPriceBuildService> serviceWith(CatalogPriceBuildService::CardRefresh refresh)
    {
        // The service takes the clock that the member points to at this moment. Replacing the
        // member later affects only services built afterwards, while changing the pointed-to clock
        // still reaches this one.
        return std::make_unique<CatalogPriceBuildService>(std::move(refresh), repository, CatalogPriceBuildPolicy{},
                                                          clock, notifications);
    }

    void storePrice(const std::string& card, const std::string& variant)
    {
        // Static, so ids stay unique over repeated calls and over all tests in the process:
        // price-build-1, price-build-2 and so on.
        static int next = 0;
        // NULLIF stores a target without a variant as NULL rather than as empty text. The
        // retrieval time lies one month before the base instant.
        catalog.database().run("INSERT INTO price_snapshots (id, card_id, card_variant_id, marketplace_id, currency, "
                               "retrieved_at, market) VALUES (?, ?, NULLIF(?, ''), 'mkt-tcgplayer', 'USD', "
                               "'2026-05-01T00:00:00.000Z', 2.5);",
                               [&](SQLiteStatement& statement) {
                                   bindAll(statement, "price-build-" + std::to_string(++next), card, variant);
                               });
    }

    // Prices every eligible target but those of the given cards.
    void priceEverythingBut(const std::vector<std::string>& keep)
    {
        // The target list comes from the same SQL the build uses for eligibility, so the helper
        // follows any change in what counts as eligible. The rows are collected before the first
        // insert, so the inserts do not alter a query that is still running.
        const auto targets = catalog.database().query(
            "SELECT card_id, variant_id FROM (" + CatalogPriceBuildSQL::eligibleTargets() + ");", {},
            [](SQLiteStatement& row) { return std::pair(row.string(0), row.string(1)); });
        for (const auto& [card, variant] : targets) {
            if (std::find(keep.begin(), keep.end(), card) == keep.end()) {
                storePrice(card, variant);
            }
        }
    }

    std::optional<PricingVariantAttempt> attempt(const char* card, std::optional<CardVariantID> variant)
    {
        return repository->pricingVariantAttempt(CardID(card), variant);
    }

    CatalogFixture catalog;
    NotificationCenter notifications;
    std::shared_ptr<SQLiteDatabase> database;
    std::shared_ptr<SQLitePricingRepository> repository;
    std::shared_ptr<PriceBuildTestClock> clock;
    // Filled by the refresh callback without a lock. Read it only after waitForWorkers(), or when
    // no worker can be running.
    std::vector<std::pair<CardID, std::optional<CardVariantID>>> asked;
    // Atomic because a notification may be posted on the worker while the test thread reads the
    // counter.
    std::atomic<int> contentChanges{0};
    NotificationCenter::Token completions;
};

TEST_F(CatalogPriceBuildServiceTest, StartWithNothingMissingCompletesWithoutWorker)
{
    priceEverythingBut({});
    const auto build = service();
    build->start();

    const auto snapshot = build->currentSnapshot();
    EXPECT_EQ(snapshot.record.status, CatalogPriceBuildStatus::completed);
    EXPECT_EQ(snapshot.record.totalEligible, snapshot.coverage.eligibleCount);
    EXPECT_GT(snapshot.record.totalEligible, 0);
    EXPECT_EQ(snapshot.record.remainingCount, 0);
    EXPECT_EQ(snapshot.record.missingCount, 0);
    // No wait was asked for, so the clock still stands at the base instant and the completion time
    // can be compared exactly.
    EXPECT_EQ(snapshot.record.completedAt, priceBuildStart);
    EXPECT_FALSE(build->hasWorker());
    build->waitForWorkers();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(contentChanges, 0);
    // The stored record and the one in memory must be equal, since a later launch has only the
    // stored one to go by.
    EXPECT_EQ(repository->catalogPriceBuildRecord(), snapshot.record);
}

TEST_F(CatalogPriceBuildServiceTest, ARefreshedSnapshotCountsWhatTheMissingListListsAfterTheCatalogChanged)
{
    priceEverythingBut({});
    const auto build = service();
    // Counts the coverage without starting a run, which gives the test a cached snapshot that the
    // deletion below makes outdated.
    build->reconcileLaunchState();
    ASSERT_EQ(build->currentSnapshot().coverage.missingCount, 0);

    // Prices gone after the build's last look, as after installing a catalog it never saw.
    catalog.database().execute("DELETE FROM price_snapshots;");
    const auto listed =
        repository
            ->missingCatalogPrices(CatalogMissingPriceSort::titleAscending, MissingPriceStatusFilter::allUnpriced, 25,
                                   0, priceBuildStart, std::nullopt, std::nullopt, std::nullopt, std::nullopt)
            .totalCount;
    ASSERT_GT(listed, 0);
    // currentSnapshot() hands out the cached counts and does not look at the database, so it still
    // says 0 here. refreshedSnapshot() counts again and also replaces the cached copy, as the
    // equality check after it shows.
    EXPECT_EQ(build->currentSnapshot().coverage.missingCount, 0);

    const auto refreshed = build->refreshedSnapshot();
    EXPECT_EQ(refreshed.coverage.missingCount, listed);
    EXPECT_EQ(build->currentSnapshot(), refreshed);
    EXPECT_TRUE(asked.empty());
}

TEST_F(CatalogPriceBuildServiceTest, TwentyCompletionsInTheHourHoldTheNextItemUntilTheOldestIsAnHourOld)
{
    priceEverythingBut({Keys::raichu});
    // The completions run from 50 to 31 minutes before the start, one a minute, which makes 20
    // within the last hour. The oldest turns an hour old 10 minutes after the start.
    repository->recordCatalogPriceBuildCompletion(priceBuildStart - 50min);
    for (int minute = 1; minute < 20; ++minute) {
        repository->recordCatalogPriceBuildCompletion(priceBuildStart - 50min + std::chrono::minutes(minute));
    }
    const auto build = service();
    build->start();
    build->waitForWorkers();

    ASSERT_EQ(clock->waits().size(), 1u);
    // 60 min - 50 min = 600,000 ms until the oldest completion leaves the window, plus a margin of
    // 50 ms. The default passingWaits ends the worker at this wait, so no card is asked.
    EXPECT_EQ(clock->waits().front(), 600'050ms);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(repository->catalogPriceBuildRecord().nextAllowedAt, priceBuildStart + 600'050ms);
}

TEST_F(CatalogPriceBuildServiceTest, AFailedRefreshWaitsOutTheSpacingFromItsStart)
{
    priceEverythingBut({Keys::raichu});
    const auto build = serviceWith(
        [this](const CardID&, const std::optional<CardVariantID>&, const CancellationToken&) -> PricingCardFetchResult {
            // The refresh uses up 100 s of test time before it throws, which shows that the
            // spacing is measured from the start of the item and not from its failure.
            clock->advance(100s);
            throw std::runtime_error("disk full");
        });
    // Lets the retry pause pass and ends the worker at the spacing wait after it, before a second
    // refresh.
    clock->passingWaits = 1;
    build->start();
    build->waitForWorkers();

    // The 50 ms retry pause, then what is left of the 180 s after the failed item's start.
    const auto waits = clock->waits();
    ASSERT_EQ(waits.size(), 2u);
    EXPECT_EQ(waits[0], 50ms);
    // 180,000 ms - 100,000 ms of refresh - 50 ms of pause = 79,950 ms.
    EXPECT_EQ(waits[1], 79'950ms);
    // An exception from the callback leaves no attempt row, unlike a result that carries a failure
    // category; the card's retry count is not touched.
    EXPECT_EQ(attempt(Keys::raichu, std::nullopt), std::nullopt);
}

TEST_F(CatalogPriceBuildServiceTest, EachVariantOutcomeIsRecordedByFailureCategory)
{
    using Category = PricingFailureCategory;
    const struct {
        const char* name;
        std::optional<Category> failure;
        std::int64_t earlierAttempts;
        PricingVariantClassification classification;
        std::int64_t attemptCount;
        bool retryEligible;
        std::optional<std::chrono::seconds> retryAfter;
        // The table covers two retry delays and two ways to end retries. One attempt gives 900 s
        // and three give 1800 s, whereas a fifth attempt or an unsupported card gets no next time.
        // A result with neither a failure nor a price is stored as unknown and may be retried.
        Category storedCategory;
    } cases[] = {
        {"first timeout", Category::timeout, 0, PricingVariantClassification::failed, 1, true, 900s, Category::timeout},
        {"fifth server failure", Category::server, 4, PricingVariantClassification::failed, 5, false, std::nullopt,
         Category::server},
        {"no failure yet no price", std::nullopt, 0, PricingVariantClassification::failed, 1, true, 900s,
         Category::unknown},
        {"unsupported", Category::unsupported, 0, PricingVariantClassification::unavailable, 1, false, std::nullopt,
         Category::unsupported},
        {"third rate limit", Category::rateLimited, 2, PricingVariantClassification::failed, 3, true, 1800s,
         Category::rateLimited},
    };
    priceEverythingBut({Keys::charizard});
    for (const auto& item : cases) {
        // Status rows and the build record from the previous case would change the attempt count
        // or continue the old run, so both are cleared.
        catalog.database().execute("DELETE FROM pricing_variant_status; DELETE FROM pricing_build_state;");
        asked.clear();
        // The previous run's spacing wait moved its clock on by 180 s. A new clock puts the case
        // back at the base instant, and it has to be in place before service() is called.
        clock = std::make_shared<PriceBuildTestClock>();
        // A leftover failure on the holo, which this refresh reports as priced. The row must be
        // gone afterwards, so a priced variant clears its own status.
        PricingVariantAttempt stale;
        stale.cardID = CardID(Keys::charizard);
        stale.variantID = priceBuildHolo;
        stale.classification = PricingVariantClassification::failed;
        repository->upsertPricingVariantAttempt(stale);
        if (item.earlierAttempts > 0) {
            auto earlier = stale;
            earlier.variantID = priceBuildFirstEdition;
            earlier.attemptCount = item.earlierAttempts;
            earlier.failureCategory = Category::server;
            // One second in the past, so the earlier failure is already due for its retry when the
            // build looks for work.
            earlier.nextEligibleAt = priceBuildStart - 1s;
            repository->upsertPricingVariantAttempt(earlier);
        }

        PricingCardFetchResult result;
        result.pricedVariantIDs = {priceBuildHolo};
        result.failure = item.failure;
        result.errorDescription = "The request timed out.";
        const auto build = service(result);
        build->start();
        build->waitForWorkers();

        ASSERT_EQ(asked.size(), 1u) << item.name;
        EXPECT_EQ(asked.front().first, CardID(Keys::charizard)) << item.name;
        EXPECT_EQ(attempt(Keys::charizard, priceBuildHolo), std::nullopt) << item.name;
        const auto row = attempt(Keys::charizard, priceBuildFirstEdition);
        ASSERT_TRUE(row) << item.name;
        EXPECT_EQ(row->classification, item.classification) << item.name;
        EXPECT_EQ(row->attemptCount, item.attemptCount) << item.name;
        EXPECT_EQ(row->retryEligible, item.retryEligible) << item.name;
        EXPECT_EQ(row->failureCategory, item.storedCategory) << item.name;
        EXPECT_EQ(row->lastError, std::optional<std::string>("The request timed out.")) << item.name;
        EXPECT_EQ(row->lastAttemptedAt, priceBuildStart) << item.name;
        const auto expectedNext = item.retryAfter ? std::optional(priceBuildStart + *item.retryAfter) : std::nullopt;
        EXPECT_EQ(row->nextEligibleAt, expectedNext) << item.name;

        const auto record = repository->catalogPriceBuildRecord();
        // The clock ended the worker, not pause() or stop(), so the record keeps the status
        // running along with the time at which the next item may begin.
        EXPECT_EQ(record.status, CatalogPriceBuildStatus::running) << item.name;
        EXPECT_EQ(record.completedCount, 1) << item.name;
        EXPECT_EQ(record.lastProcessedCardID, CardID(Keys::charizard)) << item.name;
        EXPECT_EQ(record.nextAllowedAt, priceBuildStart + 180s) << item.name;
        EXPECT_EQ(repository->catalogPriceBuildCompletions(priceBuildStart - 1s).size(), 1u) << item.name;
        // The completion is removed only after it was counted. Left in place, it would add to the
        // hourly window and the spacing of the next case.
        catalog.database().execute("DELETE FROM pricing_build_completions;");
    }
}

TEST_F(CatalogPriceBuildServiceTest, CardWithoutVariantsIsOneAbsentVariant)
{
    const struct {
        const char* name;
        std::int64_t inserted;
        bool unavailable;
        std::optional<PricingVariantClassification> classification;
    } cases[] = {
        {"stored a price", 1, false, std::nullopt},
        {"reported unavailable", 0, true, PricingVariantClassification::unavailable},
        {"neither", 0, false, PricingVariantClassification::failed},
    };
    priceEverythingBut({Keys::raichu});
    for (const auto& item : cases) {
        catalog.database().execute("DELETE FROM pricing_build_state;");
        // Each case begins with a failed row for the card itself, with no variant set. The first
        // case thereby shows that a stored price removes the row, and the other two that it is
        // written anew.
        PricingVariantAttempt stale;
        stale.cardID = CardID(Keys::raichu);
        stale.classification = PricingVariantClassification::failed;
        repository->upsertPricingVariantAttempt(stale);

        PricingCardFetchResult result;
        result.insertedCount = item.inserted;
        if (item.unavailable) {
            result.unavailableVariantIDs = {CardVariantID("")};
        }
        const auto build = service(result);
        build->start();
        build->waitForWorkers();

        const auto row = attempt(Keys::raichu, std::nullopt);
        // A missing row and a row of the wrong class both show up in this one comparison, because
        // an absent row becomes an empty optional.
        EXPECT_EQ(row ? std::optional(row->classification) : std::nullopt, item.classification) << item.name;
        if (item.unavailable) {
            EXPECT_EQ(row->failureCategory, PricingFailureCategory::unavailable);
            EXPECT_FALSE(row->retryEligible);
            EXPECT_EQ(row->attemptCount, 1);
        }
        catalog.database().execute("DELETE FROM pricing_variant_status;");
    }
}

TEST_F(CatalogPriceBuildServiceTest, RunsThroughTheCoordinatorUntilNothingIsMissing)
{
    priceEverythingBut({Keys::raichu, Keys::mrMime});
    // Declared before the coordinator and the build, because the coordinator is given its address;
    // locals are destroyed in reverse order, so it outlives both.
    InteractiveLookupCoordinator lookups;
    const auto provider = std::make_shared<ScriptedPricingProvider>(
        "pp-tcgdex", [](const PricingRequest& request, const PricingRequestContext&) {
            return PricingAcquisitionResult{{pricingTestQuote(request.cardID.rawValue(), std::nullopt, "3.25")}, {}};
        });
    // The coordinator reads the same test clock as the build, so both see the same time after a
    // spacing wait.
    const auto coordinator = std::make_shared<PricingRequestCoordinator>(
        std::vector<std::shared_ptr<PricingProvider>>{provider}, repository, std::vector<std::string>{"pp-tcgdex"},
        &lookups, [this] { return clock->now(); });
    const auto build = serviceWith(CatalogPriceBuildService::refreshThrough(coordinator));
    // More waits than the run needs, so it ends because nothing is missing and not because the
    // clock cut it off.
    clock->passingWaits = 10;
    build->start();
    build->waitForWorkers();

    const auto record = repository->catalogPriceBuildRecord();
    EXPECT_EQ(record.status, CatalogPriceBuildStatus::completed);
    EXPECT_EQ(record.completedCount, 2);
    EXPECT_EQ(record.totalEligible, 2);
    EXPECT_EQ(record.missingCount, 0);
    EXPECT_FALSE(record.nextAllowedAt);
    ASSERT_EQ(provider->calls(), 2);
    for (const auto& context : provider->contexts()) {
        EXPECT_EQ(context.source, PricingNetworkSource::catalogBuild);
    }
    // One spacing wait between the two cards; completing through progress posts nothing.
    EXPECT_EQ(clock->waits(), std::vector<std::chrono::milliseconds>{180s});
    EXPECT_EQ(contentChanges, 0);
    EXPECT_EQ(build->currentSnapshot().record, record);
}

TEST_F(CatalogPriceBuildServiceTest, NoEligibleItemLeftCompletesAndAnnouncesIt)
{
    priceEverythingBut({Keys::raichu});
    PricingCardFetchResult result;
    result.failure = PricingFailureCategory::timeout;
    const auto build = service(result);
    clock->passingWaits = 10;
    build->start();
    build->waitForWorkers();

    // Raichu waits 15 minutes for its retry, so nothing is eligible after the spacing.
    const auto snapshot = build->currentSnapshot();
    // The card was asked at the base instant and may be retried after 900 s, but the spacing wait
    // brings the clock only to 180 s. The run completes with the card still missing and none
    // remaining, and this way of completing posts one notification.
    EXPECT_EQ(snapshot.record.status, CatalogPriceBuildStatus::completed);
    EXPECT_EQ(snapshot.record.missingCount, 1);
    EXPECT_EQ(snapshot.record.remainingCount, 0);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(contentChanges, 1);
}

TEST_F(CatalogPriceBuildServiceTest, PauseEndsTheWaitAtOnceAndStartContinuesThePausedRunOnly)
{
    priceEverythingBut({Keys::raichu});
    // A full hour window keeps every worker of this test waiting.
    for (int index = 0; index < 20; ++index) {
        repository->recordCatalogPriceBuildCompletion(priceBuildStart - 1s);
    }
    // A paused run that began an hour ago with three cards done. Its start time and count must
    // survive the next start().
    auto record = CatalogPriceBuildRecord::idle();
    record.status = CatalogPriceBuildStatus::paused;
    record.completedCount = 3;
    record.startedAt = priceBuildStart - 1h;
    repository->saveCatalogPriceBuildRecord(record);

    const auto build = service();
    clock->blocking = true;
    build->start();
    clock->waitUntilWaiting();
    EXPECT_EQ(build->currentSnapshot().record.startedAt, priceBuildStart - 1h);
    EXPECT_EQ(build->currentSnapshot().record.completedCount, 3);
    // The 20 completions lie 1 s before the base instant, so the window frees up after 3,599 s,
    // plus the 50 ms margin. The worker is held inside its wait at this point, so the time must be
    // published and stored before it sleeps.
    EXPECT_EQ(build->currentSnapshot().nextAllowedAt, priceBuildStart + 3'599'050ms);
    EXPECT_EQ(repository->catalogPriceBuildRecord().nextAllowedAt, priceBuildStart + 3'599'050ms);
    build->pause();
    build->waitForWorkers();
    EXPECT_EQ(repository->catalogPriceBuildRecord().status, CatalogPriceBuildStatus::paused);
    EXPECT_FALSE(build->hasWorker());

    // The stop may arrive before or during the new worker's first wait, and both must end in a
    // stopped record without a next allowed time.
    build->start();
    build->stop();
    build->waitForWorkers();
    EXPECT_EQ(repository->catalogPriceBuildRecord().status, CatalogPriceBuildStatus::stopped);
    EXPECT_FALSE(repository->catalogPriceBuildRecord().nextAllowedAt);

    clock->advance(10s);
    build->start();
    // A stopped run is not continued: the start time is the current clock time and the count
    // begins at 0 again, in contrast to the paused run above.
    EXPECT_EQ(build->currentSnapshot().record.startedAt, priceBuildStart + 10s);
    EXPECT_EQ(build->currentSnapshot().record.completedCount, 0);
    EXPECT_TRUE(build->hasWorker());
    // Entering the background acts like a pause, so the run can be continued later.
    build->applicationDidEnterBackground();
    build->waitForWorkers();
    EXPECT_EQ(build->currentSnapshot().record.status, CatalogPriceBuildStatus::paused);
    EXPECT_TRUE(asked.empty());
}

TEST_F(CatalogPriceBuildServiceTest, LaunchFindsARunningBuildPausedAndStartsNoWorker)
{
    auto record = CatalogPriceBuildRecord::idle();
    record.status = CatalogPriceBuildStatus::running;
    record.completedCount = 7;
    repository->saveCatalogPriceBuildRecord(record);

    const auto build = service();
    build->reconcileLaunchState();
    const auto stored = repository->catalogPriceBuildRecord();
    // A stored running status at launch has no worker behind it, so it is turned into paused. The
    // update time is set to now and the progress of seven cards is kept.
    EXPECT_EQ(stored.status, CatalogPriceBuildStatus::paused);
    EXPECT_EQ(stored.updatedAt, priceBuildStart);
    EXPECT_EQ(stored.completedCount, 7);
    EXPECT_EQ(build->currentSnapshot().record, stored);
    EXPECT_FALSE(build->hasWorker());

    // Stopping an idle build stores it stopped.
    catalog.database().execute("DELETE FROM pricing_build_state;");
    build->stop();
    EXPECT_EQ(repository->catalogPriceBuildRecord().status, CatalogPriceBuildStatus::stopped);
}

TEST_F(CatalogPriceBuildServiceTest, FailedRecordWriteIsLoggedAndTheStoredRowStays)
{
    priceEverythingBut({Keys::raichu});
    auto record = CatalogPriceBuildRecord::idle();
    record.status = CatalogPriceBuildStatus::stopped;
    repository->saveCatalogPriceBuildRecord(record);
    // The trigger fires only on updates, so the stopped row has to be saved before it is created.
    // From then on reads work and changes to the row abort.
    catalog.database().execute("CREATE TRIGGER price_build_read_only BEFORE UPDATE ON pricing_build_state "
                               "BEGIN SELECT RAISE(ABORT, 'read only'); END;");
    CapturedLog log;

    const auto build = service();
    build->start();
    build->waitForWorkers();

    const auto messages = log.messages();
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const std::string& message) {
                                return message.starts_with("catalog price build persist failed: ");
                            }),
              1);
    // The failed write must not leave memory ahead of the database: the snapshot reports stopped
    // as well, and no card is asked.
    EXPECT_EQ(build->currentSnapshot().record.status, CatalogPriceBuildStatus::stopped);
    EXPECT_EQ(repository->catalogPriceBuildRecord().status, CatalogPriceBuildStatus::stopped);
    EXPECT_TRUE(asked.empty());
}

TEST_F(CatalogPriceBuildServiceTest, NoWorkerRunsWhereWorkersAreNotAllowed)
{
    priceEverythingBut({Keys::raichu});
    CatalogPriceBuildService build(
        [this](const CardID& cardID, const std::optional<CardVariantID>& preferred, const CancellationToken&) {
            asked.emplace_back(cardID, preferred);
            return PricingCardFetchResult{};
        },
        repository, CatalogPriceBuildPolicy{}, clock, notifications, false);
    build.start();
    build.waitForWorkers();
    EXPECT_EQ(build.currentSnapshot().record.status, CatalogPriceBuildStatus::running);
    EXPECT_FALSE(build.hasWorker());
    EXPECT_TRUE(asked.empty());
}

TEST(SystemCatalogPriceBuildClockTest, StopEndsAWaitBeforeAndDuringIt)
{
    SystemCatalogPriceBuildClock clock;
    std::stop_source stopped;
    stopped.request_stop();
    // A one-hour wait makes a missed stop obvious, because the test would hang instead of passing
    // slowly.
    EXPECT_FALSE(clock.sleep(1h, stopped.get_token()));

    std::stop_source source;
    // The request may land before or during the wait, depending on thread timing. Both orders must
    // give false, so the test needs no synchronization.
    std::thread stopper([&] { source.request_stop(); });
    EXPECT_FALSE(clock.sleep(1h, source.get_token()));
    stopper.join();
    // Without a stop request, a wait that runs its full length returns true, even when that length
    // is zero.
    EXPECT_TRUE(clock.sleep(0ms, std::stop_source().get_token()));
}

} // namespace
} // namespace tessavane::testing
