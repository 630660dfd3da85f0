/*
 * Exercises CollectionAnalyticsViewModel against a real SQLite store, with time and timers under
 * the test's control. A fixture seeds a small collection, and a wrapping repository counts payload
 * reads and can block or fail them, so a test can look at the model while a load is in flight.
 * Load tests usually hold a read, wait until it has entered, change the model, release the gate
 * and then await the coroutine. The later tests need no load: they watch notifications, stored
 * preferences and navigation properties that the model changes directly.
 */
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/stores/analytics/analytics_payload_store.h"
#include "data/support/analytics_fixture.h"
#include "features/analytics/collection_analytics_view_model.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "foundation/preferences/preference_store.h"
#include "models/analytics/analytics_collection_query_box.h"
#include "services/memory/memory_management_service.h"
#include "support/captured_log.h"
#include "support/manual_memory_clock.h"
#include "support/manual_timer_source.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace tessavane {
namespace {

using namespace std::chrono_literals;

// One fixed instant serves both the store's clock and the model's clock, so generatedAt can be
// compared exactly and repeated loads fall on the same day.
const Timestamp analyticsModelNow = *ISO8601::date("2024-05-31T12:00:00.000Z");

// The real store, with counted calls, payload reads the test can hold until it releases them, and a switch that
// makes payload reads fail.
class CountingAnalyticsRepository final : public AnalyticsDashboardRepository {
public:
    // The clock returns the fixed instant and the calendar is UTC, so day boundaries don't depend
    // on the time zone of the machine running the tests.
    explicit CountingAnalyticsRepository(SQLiteDatabase& database)
        : m_store(database, AnalyticsClock([] { return analyticsModelNow; }, CalendarSettings{"UTC", "en_US"}))
    {
    }

    // The next payload read waits until the returned promise is fulfilled.
    std::shared_ptr<std::promise<void>> holdNextPayload()
    {
        // The promise is shared because the test fulfils it while the read waits on it. The read
        // keeps its own reference, so the gate outlives its removal from the queue.
        auto gate = std::make_shared<std::promise<void>>();
        std::lock_guard lock(m_mutex);
        m_holds.push_back(gate);
        return gate;
    }

    // Takes at most one gate, reports that it has entered, waits, and only then fails or asks the
    // store. A test can thus change the model, or the failing switch, between entry and outcome.
    AnalyticsDashboardPayload
    analyticsDashboardPayload(const AnalyticsDashboardFilter& filter, AnalyticsActivityRange activityRange,
                              AnalyticsMoverRange moverRange, AnalyticsValueRange valueRange,
                              const std::optional<AnalyticsValuationContext>& valuationContext) override
    {
        std::shared_ptr<std::promise<void>> hold;
        {
            // The lock covers only the queue and is released before the wait. If it were kept, a
            // blocked read would also stop the next read, and a test that lets a second load
            // overtake the first would hang.
            std::lock_guard lock(m_mutex);
            if (!m_holds.empty()) {
                hold = m_holds.front();
                m_holds.pop_front();
            }
        }
        // Counted after the gate is taken and before the wait. Once a test sees the count reach 1,
        // the gate belongs to that first read and a later read can't pick it up.
        ++payloadsEntered;
        if (hold) {
            // Blocks this thread until the test calls set_value. A promise gives out its future
            // only once, which fits because a gate is popped by a single read.
            hold->get_future().wait();
        }
        {
            std::lock_guard lock(m_mutex);
            // Requires the model to pass a valuation context. It is noted before the failure
            // check, so a failing read leaves its context here too.
            contexts.push_back(*valuationContext);
        }
        // A failing read counts as entered but not as loaded, and the store isn't asked.
        if (failing) {
            throw std::runtime_error("disk I/O error");
        }
        ++payloadsLoaded;
        return m_store.analyticsDashboardPayload(filter, activityRange, moverRange, valueRange, valuationContext);
    }

    void recordCollectionValuationSnapshot(const CollectionValuationSnapshot& snapshot, bool dedupeSameDay) override
    {
        // Counts the calls, not the rows written, since the store may fold several recordings of
        // one day into one.
        ++recordings;
        m_store.recordCollectionValuationSnapshot(snapshot, dedupeSameDay);
    }

    // The counters are atomic because a held read blocks its own thread while the test's thread
    // polls them.
    std::atomic<int> payloadsEntered{0};
    std::atomic<int> payloadsLoaded{0};
    std::atomic<int> recordings{0};
    std::atomic<bool> failing{false};
    // Appended under the mutex but read by the test without it, so look at it only after the load
    // has been awaited.
    std::vector<AnalyticsValuationContext> contexts;

private:
    AnalyticsPayloadStore m_store;
    std::mutex m_mutex;
    // Gates are used in the order they were requested, one per read. A read that finds the queue
    // empty goes straight through.
    std::deque<std::shared_ptr<std::promise<void>>> m_holds;
};

// Gives every test a fresh database, preference file, notification center and manual timer source,
// plus one model built on them. Tests that need a second model call makeModel again, and it shares
// all of these, including the stored preferences.
class CollectionAnalyticsViewModelTest : public ::testing::Test {
protected:
    CollectionAnalyticsViewModelTest()
    {
        // Two copies of card-1 and one of card-2 make three physical cards. Only card-1 has a
        // price, so the collection is worth 2 × 4.00 = 8. The model member already exists when
        // these rows are added, but it reads them only once a load starts.
        fixture.addOneSetCatalog(3);
        fixture.addItem({.id = "item-a", .cardID = "card-1", .quantity = 2});
        fixture.addItem({.id = "item-b", .cardID = "card-2"});
        fixture.addPrice("price-1", "card-1", std::nullopt, "4.00");
    }

    // Without an argument the model gets no memory service, so the fixture's own model doesn't
    // show up in the participant count of a test that creates a service.
    std::unique_ptr<CollectionAnalyticsViewModel> makeModel(std::shared_ptr<MemoryManagementService> memory = {})
    {
        CollectionAnalyticsDependencies dependencies;
        dependencies.analytics = analytics;
        dependencies.settings = facade->settings();
        dependencies.pricing = facade->pricing();
        dependencies.defaults = &defaults;
        dependencies.notifications = &notifications;
        dependencies.timers = timers;
        dependencies.clock = [] { return analyticsModelNow; };
        dependencies.memory = std::move(memory);
        return std::make_unique<CollectionAnalyticsViewModel>(std::move(dependencies));
    }

    std::int64_t storedOpenSnapshots()
    {
        // Counts rows rather than calls, which lets a test tell a recording that was requested
        // from one that was kept.
        return fixture.database().scalarInt(
            "SELECT COUNT(*) FROM collection_valuation_snapshots WHERE source = 'analytics_open';");
    }

    // Declaration order matters here. The repositories take the fixture's database, the preference
    // store takes the folder, and makeModel uses all of them, so the model comes last and is
    // destroyed first.
    testing::AnalyticsFixture fixture;
    testing::TemporaryDirectory folder;
    PreferenceStore defaults{folder / "defaults.json"};
    NotificationCenter notifications;
    std::shared_ptr<CountingAnalyticsRepository> analytics =
        std::make_shared<CountingAnalyticsRepository>(fixture.database());
    std::shared_ptr<SQLiteCardRepository> facade =
        std::make_shared<SQLiteCardRepository>(fixture.shared(), notifications);
    std::shared_ptr<testing::ManualTimerSource> timers = std::make_shared<testing::ManualTimerSource>();
    std::unique_ptr<CollectionAnalyticsViewModel> model = makeModel();
};

TEST_F(CollectionAnalyticsViewModelTest, ALoadPublishesTheAssembledSnapshotValuedByTCGplayer)
{
    // The spy is connected before the load starts, so a publication at any point of the load is
    // counted.
    QSignalSpy published(model.get(), &CollectionAnalyticsViewModel::snapshotChanged);
    // waitFor runs an event loop until the coroutine finishes, so the result has been published,
    // or dropped, by the time it returns.
    QCoro::waitFor(model->load());

    ASSERT_TRUE(model->snapshot());
    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(model->snapshot()->kpis.totalPhysical, 3);
    EXPECT_EQ(model->snapshot()->generatedAt, analyticsModelNow);
    EXPECT_EQ(model->snapshot()->collectionValue, Decimal(8));
    EXPECT_EQ(model->snapshot()->currency, "USD");
    ASSERT_EQ(analytics->contexts.size(), 1U);
    // No pricing market was chosen in this database, so this is the market the model falls back
    // to.
    EXPECT_EQ(analytics->contexts[0].preferredMarket, PreferredPricingMarket::tcgplayer);
    EXPECT_EQ(analytics->contexts[0].mostValuableLimit, 20);
    EXPECT_EQ(analytics->contexts[0].moverLimit, 8);
    EXPECT_FALSE(model->isLoading());
}

TEST_F(CollectionAnalyticsViewModelTest, IsLoadingShowsOnlyWhileNoSnapshotIsShown)
{
    QSignalSpy loading(model.get(), &CollectionAnalyticsViewModel::isLoadingChanged);
    // Without the gate the load could finish before the test looked, and the loading state could
    // not be observed.
    auto first = analytics->holdNextPayload();
    auto firstLoad = model->load();
    // qWaitFor keeps processing events while it polls and gives up after ten seconds, so a load
    // that never reaches the store fails the test instead of hanging it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return analytics->payloadsEntered == 1; }, 10000));
    EXPECT_TRUE(model->isLoading());
    EXPECT_FALSE(model->snapshot());
    first->set_value();
    QCoro::waitFor(std::move(firstLoad));
    EXPECT_FALSE(model->isLoading());
    // One change to true at the start and one back to false at the end.
    EXPECT_EQ(loading.count(), 2);

    auto second = analytics->holdNextPayload();
    auto reload = model->load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return analytics->payloadsEntered == 2; }, 10000));
    // The earlier snapshot stays visible during a reload, so the loading flag doesn't rise. The
    // signal count below therefore remains 2.
    EXPECT_FALSE(model->isLoading());
    EXPECT_TRUE(model->snapshot());
    second->set_value();
    QCoro::waitFor(std::move(reload));
    EXPECT_EQ(loading.count(), 2);
}

TEST_F(CollectionAnalyticsViewModelTest, OfTwoQuickLoadsOnlyTheSecondPublishes)
{
    QSignalSpy published(model.get(), &CollectionAnalyticsViewModel::snapshotChanged);
    // Only the first load's read takes this gate. The second load finds the queue empty and
    // finishes while the first is still blocked.
    auto held = analytics->holdNextPayload();
    auto firstLoad = model->load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return analytics->payloadsEntered == 1; }, 10000));

    const AnalyticsDashboardFilter favourites{.favoritesOnly = true};
    model->setFilter(favourites);
    QCoro::waitFor(model->load());
    ASSERT_TRUE(model->snapshot());
    EXPECT_EQ(model->snapshot()->filter, favourites);

    // The older read is released after the newer result is shown, which is the order in which a
    // stale payload could overwrite a fresh one.
    held->set_value();
    QCoro::waitFor(std::move(firstLoad));
    // Two loaded payloads prove that the first read did complete. With a single publication and
    // the favourites filter still in place, its result must have been dropped.
    EXPECT_EQ(analytics->payloadsLoaded, 2);
    EXPECT_EQ(model->snapshot()->filter, favourites);
    EXPECT_EQ(published.count(), 1);
    EXPECT_FALSE(model->isLoading());
}

TEST_F(CollectionAnalyticsViewModelTest, AReleaseDuringALoadPublishesNothing)
{
    auto held = analytics->holdNextPayload();
    auto loading = model->load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return analytics->payloadsEntered == 1; }, 10000));
    // The release ends the loading state at once, although the read is still blocked at its gate.
    model->releaseDerivedDataset();
    EXPECT_FALSE(model->isLoading());

    // Lets the read finish after the release. Its payload arrives late and must not bring the
    // dataset back.
    held->set_value();
    QCoro::waitFor(std::move(loading));
    EXPECT_FALSE(model->snapshot());
    EXPECT_FALSE(model->isLoading());
}

TEST_F(CollectionAnalyticsViewModelTest, AnUnfilteredLoadRecordsItsSnapshotAndAFilteredOneDoesNot)
{
    QCoro::waitFor(model->load());
    QCoro::waitFor(model->load());
    // One recording per payload loaded; the store keeps one per day.
    EXPECT_EQ(analytics->recordings, 2);
    // The clock doesn't move, so both loads belong to one day and two recordings leave a single
    // row.
    EXPECT_EQ(storedOpenSnapshots(), 1);

    // A filtered payload values only part of the collection. The count of 2 from the unfiltered
    // loads must not grow.
    model->setFilter({.condition = AnalyticsConditionFilter::graded});
    QCoro::waitFor(model->load());
    EXPECT_EQ(analytics->recordings, 2);
}

TEST_F(CollectionAnalyticsViewModelTest, ASupersededUnfilteredLoadStillRecords)
{
    // The first load is held and overtaken, so its snapshot isn't shown. Both loads are
    // unfiltered, and the total of 2 shows that recording doesn't depend on being the latest load.
    auto held = analytics->holdNextPayload();
    auto firstLoad = model->load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return analytics->payloadsEntered == 1; }, 10000));
    QCoro::waitFor(model->load());
    held->set_value();
    QCoro::waitFor(std::move(firstLoad));
    EXPECT_EQ(analytics->recordings, 2);
}

TEST_F(CollectionAnalyticsViewModelTest, AFailingPayloadEmptiesThePageAndLogsOneError)
{
    // A successful load comes first, so there is a snapshot to lose and exactly one recording to
    // compare with afterwards.
    QCoro::waitFor(model->load());
    ASSERT_TRUE(model->snapshot());

    // Capturing starts after the good load, so only records from the failing one are counted.
    testing::CapturedLog log;
    analytics->failing = true;
    QCoro::waitFor(model->load());
    EXPECT_FALSE(model->snapshot());
    EXPECT_FALSE(model->isLoading());
    EXPECT_EQ(analytics->recordings, 1);
    int errors = 0;
    for (const auto& record : log.records) {
        if (record.level == AppLogLevel::error) {
            ++errors;
            EXPECT_EQ(record.category, AppLogCategory::database);
            // The store's exception text must reach the log, otherwise the cause of the empty page
            // would be lost.
            EXPECT_NE(record.message.find("disk I/O error"), std::string::npos) << record.message;
        }
    }
    EXPECT_EQ(errors, 1);
}

TEST_F(CollectionAnalyticsViewModelTest, ThreeRefreshesWithin250MillisecondsMakeOneLoad)
{
    // The calls fall at 0, 100 and 200 ms. Advancing 249 ms reaches 449 ms with no load yet, and
    // one more millisecond makes 250 ms since the last call. A wait that ran from the first call
    // would already have ended at 250 ms.
    for (int call = 0; call < 3; ++call) {
        if (call > 0) {
            timers->advance(100ms);
        }
        model->refreshAfterCollectionChange();
    }
    timers->advance(249ms);
    EXPECT_EQ(analytics->payloadsEntered, 0);
    EXPECT_TRUE(model->hasPendingRefresh());
    timers->advance(1ms);
    // Manual time only fires the timer. The load itself still runs asynchronously, so its snapshot
    // has to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->snapshot() != nullptr; }, 10000));
    EXPECT_FALSE(model->hasPendingRefresh());
    // Another second passes to show that the earlier two calls left no timers behind.
    timers->advance(1000ms);
    EXPECT_EQ(analytics->payloadsEntered, 1);
}

TEST_F(CollectionAnalyticsViewModelTest, MemoryPressureReleasesTheSnapshotAboveNormal)
{
    QCoro::waitFor(model->load());
    // Normal pressure is reported as a no-op and keeps the snapshot, so the warning that follows
    // still has something to release.
    const auto normal = model->handleMemoryPressure({.level = MemoryPressureLevel::normal});
    EXPECT_EQ(normal, (MemoryPressureCleanupReport{"collection-analytics", 0, 0, "no-op"}));
    EXPECT_TRUE(model->snapshot());

    // A metric is selected so the test can show that the release clears the selection along with
    // the snapshot it came from.
    model->setSelectedMetric(AnalyticsNamedMetric{.id = "raw", .name = "Raw"});
    const auto warning = model->handleMemoryPressure({.level = MemoryPressureLevel::warning});
    EXPECT_EQ(warning, (MemoryPressureCleanupReport{"collection-analytics", 1, 0, "analytics-snapshot-released"}));
    EXPECT_FALSE(model->snapshot());
    EXPECT_FALSE(model->selectedMetric());

    // The warning already released the snapshot, so even the highest level reports zero released
    // items and an idle model.
    const auto critical = model->handleMemoryPressure({.level = MemoryPressureLevel::critical});
    EXPECT_EQ(critical, (MemoryPressureCleanupReport{"collection-analytics", 0, 0, "analytics-idle"}));
}

TEST_F(CollectionAnalyticsViewModelTest, TheModelIsAWeaklyHeldMemoryParticipant)
{
    MemoryManagementService::Options options;
    // With no system monitor and a manual clock, the reclaim below is the only source of pressure
    // in this test.
    options.startsSystemMonitor = false;
    options.clock = std::make_shared<testing::ManualMemoryClock>();
    auto memory = MemoryManagementService::create(options);
    auto registered = makeModel(memory);
    EXPECT_EQ(memory->registeredParticipantCount(), 1);
    QCoro::waitFor(registered->load());

    // The service reaches the model through its registration, and the one released item is the
    // loaded snapshot.
    const auto effect = memory->reclaim(MemoryReclaimLevel::warning);
    EXPECT_EQ(effect.cachesReleasedItems, 1);
    EXPECT_FALSE(registered->snapshot());

    // Dropping the only owning pointer brings the count back to 0, which shows that the service
    // doesn't keep the model alive.
    registered.reset();
    EXPECT_EQ(memory->registeredParticipantCount(), 0);
}

TEST_F(CollectionAnalyticsViewModelTest, HidingAGroupLeavesItsSectionForTheOverview)
{
    struct Case {
        AnalyticsDashboardSection section;
        // A pointer to a bool member lets one loop switch off a different group in each case.
        bool AnalyticsVisibility::*hidden;
        AnalyticsDashboardSection expected;
    };
    // Only some pairs move the user: value goes with pricing, and goals go with completion. The
    // collection and activity sections stay open when the groups listed beside them are hidden.
    const Case cases[] = {
        {AnalyticsDashboardSection::value, &AnalyticsVisibility::pricing, AnalyticsDashboardSection::overview},
        {AnalyticsDashboardSection::value, &AnalyticsVisibility::trading, AnalyticsDashboardSection::value},
        {AnalyticsDashboardSection::collection, &AnalyticsVisibility::trading, AnalyticsDashboardSection::collection},
        {AnalyticsDashboardSection::collection, &AnalyticsVisibility::grading, AnalyticsDashboardSection::collection},
        {AnalyticsDashboardSection::goals, &AnalyticsVisibility::completion, AnalyticsDashboardSection::overview},
        {AnalyticsDashboardSection::activity, &AnalyticsVisibility::collector, AnalyticsDashboardSection::activity},
    };
    for (const auto& entry : cases) {
        // Showing all groups again before choosing the section stops the previous case from making
        // that section unavailable.
        model->setVisibility({});
        model->setSection(entry.section);
        AnalyticsVisibility visibility;
        visibility.*entry.hidden = false;
        model->setVisibility(visibility);
        EXPECT_EQ(model->section(), entry.expected) << toString(entry.section);
        EXPECT_EQ(model->visibility(), visibility);
    }
}

TEST_F(CollectionAnalyticsViewModelTest, TheVisibilityIsStoredAndReadBackByTheNextModel)
{
    // The second model shares only the preference store's contents with the first, so an equal
    // visibility must have been written by the setter and read while the new model was built.
    model->setVisibility({.pricing = false});
    EXPECT_EQ(makeModel()->visibility(), (AnalyticsVisibility{.pricing = false}));

    // These two bytes don't parse as JSON. A model built over them falls back to the default
    // visibility instead of failing.
    defaults.setData(AnalyticsVisibilityPreference::key, {'{', 'x'});
    EXPECT_EQ(makeModel()->visibility(), AnalyticsVisibility{});
}

// Collects what the drill-downs post.
class PostedNotifications {
public:
    // The observers capture this object, so it must stay in place while registered. The destructor
    // removes both tokens, which also keeps one case's posts out of the next case's list.
    explicit PostedNotifications(NotificationCenter& center)
        : m_center(center)
    {
        for (const auto name : {NotificationName::analyticsOpenCollection, NotificationName::analyticsOpenWishlist}) {
            m_tokens.push_back(center.addObserver(name, [this](const Notification& note) { posted.push_back(note); }));
        }
    }
    ~PostedNotifications()
    {
        for (const auto token : m_tokens) {
            m_center.removeObserver(token);
        }
    }

    // Yields a query only for exactly one post with the collection name. No post, two posts, a
    // wishlist post or an unexpected payload all give nullopt, so one comparison covers them all.
    std::optional<CollectionQuery> onlyQuery() const
    {
        if (posted.size() != 1 || posted[0].name != NotificationName::analyticsOpenCollection) {
            return std::nullopt;
        }
        // The pointer form of any_cast returns null on a type mismatch instead of throwing. The
        // match is exact, so the poster must store a shared_ptr to const.
        const auto* box = std::any_cast<std::shared_ptr<const AnalyticsCollectionQueryBox>>(&posted[0].object);
        return box && *box ? std::optional((*box)->query) : std::nullopt;
    }

    std::vector<Notification> posted;

private:
    NotificationCenter& m_center;
    std::vector<NotificationCenter::Token> m_tokens;
};

TEST_F(CollectionAnalyticsViewModelTest, MetricDrillDownsPostTheirCollectionQuery)
{
    // Storage without a location is expressed by a flag, while a named location carries its ID and
    // also a chip label taken from the metric's name.
    CollectionQuery unassigned;
    unassigned.unassignedLocationOnly = true;
    unassigned.analyticsOrigin = AnalyticsQueryOrigin::storage;
    CollectionQuery binder;
    binder.locationID = LocationID("loc-binder");
    binder.chipLabels["location"] = "Binder";
    binder.analyticsOrigin = AnalyticsQueryOrigin::storage;
    CollectionQuery fire;
    fire.pokemonType = PokemonTypeClassification::fire;
    fire.analyticsOrigin = AnalyticsQueryOrigin::type;
    CollectionQuery duplicates;
    duplicates.aggregateStacks = true;
    duplicates.duplicatesOnly = true;
    duplicates.analyticsOrigin = AnalyticsQueryOrigin::duplicateCopies;
    CollectionQuery stacks;
    stacks.aggregateStacks = true;
    stacks.representativeStackOnly = true;
    stacks.analyticsOrigin = AnalyticsQueryOrigin::uniqueStacks;

    using Open = void (CollectionAnalyticsViewModel::*)(const AnalyticsNamedMetric&);
    struct Case {
        Open open;
        AnalyticsNamedMetric metric;
        std::optional<CollectionQuery> expected;
    };
    // For types, an ID of "fire" is enough, and an unknown ID such as "type-7" falls back to the
    // name, so "Fire" matches and "Sparkles" doesn't. The ID "other" opens nothing even when the
    // name would match.
    const Case cases[] = {
        {&CollectionAnalyticsViewModel::openStorage, {.id = "unassigned", .name = "Unassigned"}, unassigned},
        {&CollectionAnalyticsViewModel::openStorage, {.id = "loc-binder", .name = "Binder"}, binder},
        {&CollectionAnalyticsViewModel::openType, {.id = "other", .name = "Fire"}, std::nullopt},
        {&CollectionAnalyticsViewModel::openType, {.id = "fire", .name = "Fire"}, fire},
        {&CollectionAnalyticsViewModel::openType, {.id = "type-7", .name = "Fire"}, fire},
        {&CollectionAnalyticsViewModel::openType, {.id = "type-7", .name = "Sparkles"}, std::nullopt},
        {&CollectionAnalyticsViewModel::openOwnership, {.id = "duplicates", .name = "Duplicates"}, duplicates},
        {&CollectionAnalyticsViewModel::openOwnership, {.id = "unique", .name = "Unique"}, stacks},
        {&CollectionAnalyticsViewModel::openGraded,
         {.id = "graded", .name = "Graded"},
         AnalyticsDrillDownQuery::graded({.id = "graded"})},
        {&CollectionAnalyticsViewModel::openFamily, {.id = "other", .name = "Other"}, std::nullopt},
    };
    for (const auto& entry : cases) {
        // A new collector for each case starts with an empty list, so the check for a single post
        // concerns this metric alone.
        PostedNotifications posted(notifications);
        (model.get()->*entry.open)(entry.metric);
        if (entry.expected) {
            EXPECT_EQ(posted.onlyQuery(), entry.expected) << entry.metric.id;
        } else {
            EXPECT_TRUE(posted.posted.empty()) << entry.metric.id;
        }
    }
}

TEST_F(CollectionAnalyticsViewModelTest, DrillDownsPostOrSetOneShotRequests)
{
    {
        PostedNotifications posted(notifications);
        model->perform({AnalyticsDrillDown::Wishlist{}});
        ASSERT_EQ(posted.posted.size(), 1U);
        // The literal string is compared on purpose of the contract: observers match on this name,
        // and the wishlist post carries no object.
        EXPECT_EQ(posted.posted[0].name, "analytics.openWishlist");
        EXPECT_FALSE(posted.posted[0].object.has_value());
    }
    {
        PostedNotifications posted(notifications);
        CollectionQuery query;
        query.favoritesOnly = true;
        model->perform({query});
        EXPECT_EQ(posted.onlyQuery(), query);
    }

    QSignalSpy setChanges(model.get(), &CollectionAnalyticsViewModel::navigationSetIDChanged);
    // Asking twice for the same set emits one change, so a request has to be cleared before the
    // same set can be requested again through the signal.
    model->perform({SetID("set-a")});
    model->perform({SetID("set-a")});
    EXPECT_EQ(model->navigationSetID(), SetID("set-a"));
    EXPECT_EQ(setChanges.count(), 1);
    model->perform({SeriesID("series-a")});
    EXPECT_EQ(model->navigationSeriesID(), SeriesID("series-a"));
    // This drill-down also carries a set ID, but it is delivered through a property of its own,
    // apart from the plain set request.
    model->perform({AnalyticsDrillDown::MissingCards{SetID("set-b")}});
    EXPECT_EQ(model->navigationMissingSetID(), SetID("set-b"));
    model->perform({AnalyticsDetailTopic::completionBucket("p90")});
    EXPECT_EQ(model->detailTopic(), AnalyticsDetailTopic::completionBucket("p90"));
    model->openCard({.itemID = CollectionItemID("item-a")});
    EXPECT_EQ(model->navigationItemID(), CollectionItemID("item-a"));
}

TEST_F(CollectionAnalyticsViewModelTest, MatrixRowsFollowTheScope)
{
    AnalyticsDashboardSnapshot snapshot;
    // Only the first row has owned cards. The other two differ in nothing but their IDs, so the
    // scope alone decides which of them appear.
    snapshot.insights.matrix = {
        {.setID = SetID("owned"), .ownedUnique = 2}, {.setID = SetID("tracked")}, {.setID = SetID("other")}};
    // The lambda captures by reference and runs the filter anew on each call, so it sees later
    // changes to the scope and to the snapshot.
    const auto ids = [&] {
        std::vector<std::string> result;
        for (const auto& row : model->matrixRows(snapshot)) {
            result.push_back(row.setID.rawValue());
        }
        return result;
    };
    // A new model starts with the owned scope, which keeps rows with at least one owned card.
    EXPECT_EQ(ids(), std::vector<std::string>{"owned"});
    model->setMatrixScope(AnalyticsMatrixScope::tracked);
    EXPECT_TRUE(ids().empty());
    // The tracked scope follows this list of IDs in the snapshot, not ownership: the result was
    // empty before the list was filled.
    snapshot.insights.trackedSetIDs = {"tracked"};
    EXPECT_EQ(ids(), std::vector<std::string>{"tracked"});
    model->setMatrixScope(AnalyticsMatrixScope::all);
    EXPECT_EQ(ids(), (std::vector<std::string>{"owned", "tracked", "other"}));
}

} // namespace
} // namespace tessavane
