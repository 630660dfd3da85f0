/*
 * Runs the image download manager against a fixture database and a local HTTP host, and checks how
 * jobs are counted, stored, recovered, cancelled and listed in the history. Each test makes its
 * own manager, starts a run for a scope and waits for it, then compares the current job with what
 * the artwork store holds. Cards get their pictures from routes on the host; a held route blocks a
 * download mid-flight, so cancel and competing starts meet a job that is surely active. A set
 * without cards provides runs that end with nothing to fetch.
 */
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_collection_analytics_repository.h"
#include "data/stores/artwork/artwork_store.h"
#include "services/artwork_downloads/catalog_image_download_manager.h"
#include "services/images/artwork_test_support.h"
#include "services/images/local_catalog_artwork_service.h"
#include "services/recognition/visual/visual_catalog_fixture.h"
#include "support/captured_log.h"
#include "support/manual_memory_clock.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <future>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace tessavane {
namespace {

using State = CatalogImageDownloadState;
using testing::artworkWebP;
using testing::LocalHTTPResponse;
using testing::setRemoteURL;
using testing::VisualCatalogFixture;

// A route that answers only once the test lets it.
class HeldRoute {
public:
    // Called by the server for a request: counts it, wakes the test and blocks until release. Once
    // released the flag stays set, so later requests are answered straight away.
    LocalHTTPResponse answer()
    {
        std::unique_lock lock(m_mutex);
        ++m_received;
        // One condition variable serves both waits, the test's for an arrival and the handler's
        // for the release, so all waiters are woken and each checks its own condition.
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
        return LocalHTTPResponse::text(testing::asText(artworkWebP(20, 28)));
    }
    void waitForRequest()
    {
        std::unique_lock lock(m_mutex);
        // Tests a count and not an event, so a request that came before this call is seen as well.
        m_changed.wait(lock, [this] { return m_received > 0; });
    }
    // May be called again without effect, which the fixture's destructor relies on after a test
    // has already released the route.
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_received = 0;
    bool m_released = false;
};

class CatalogImageDownloadManagerTest : public ::testing::Test {
protected:
    CatalogImageDownloadManagerTest()
    {
        // A second set in the same series, with no cards. Its runs complete without a request, and
        // it makes the series resolve to two sets.
        fixture.database().execute("INSERT INTO sets (id, provider, provider_set_id, series_id, name) VALUES "
                                   "('set.test.empty', 'test', 'empty', 'series.test.sv', 'Empty');");
    }
    // Runs before any member is destroyed, so a handler still blocked in the route is let go
    // before the host is torn down, even when the test left without releasing it.
    ~CatalogImageDownloadManagerTest() override { held.release(); }

    // The cleanup callback refers to this fixture, so a manager must not outlive it. The tests
    // keep theirs in local variables, which are gone before the fixture is.
    std::unique_ptr<CatalogImageDownloadManager> makeManager()
    {
        return std::make_unique<CatalogImageDownloadManager>(
            CatalogImageDownloadManager::Collaborators{.database = database,
                                                       .cache = host.cache,
                                                       .artwork = artwork,
                                                       .cards = repository->catalog(),
                                                       .analytics = repository->collectionAnalytics(),
                                                       .clock = clock,
                                                       .cleanup = [this] { ++cleanups; }});
    }

    void addServedCard(const std::string& id, const std::string& path)
    {
        // The name is the id with a prefix, which lets a test tell the two apart in a message:
        // card.3busy appears as "Name card.3busy" in the error summary.
        fixture.addCard(id, "Name " + id);
        setRemoteURL(fixture.database(), id, ImageKind::cardLarge, host.server.url(path));
    }

    // Snapshots until one that is not active.
    static std::vector<CatalogImageDownloadJob> untilEnded(CatalogImageDownloadManager::JobStream& stream)
    {
        std::vector<CatalogImageDownloadJob> snapshots;
        while (auto job = stream.next()) {
            snapshots.push_back(*job);
            // Preparing, downloading and paused count as active. The snapshot that ends the loop
            // has been stored already, so the last element is the finished job.
            if (job->state != State::preparing && job->state != State::downloading && job->state != State::paused) {
                break;
            }
        }
        return snapshots;
    }

    VisualCatalogFixture fixture;
    testing::ArtworkHost host{fixture.root()};
    HeldRoute held;
    // The fixture owns the database, so the deleter does nothing. The fixture is also declared
    // first and therefore outlives this pointer and its users.
    std::shared_ptr<SQLiteDatabase> database{&fixture.database(), [](SQLiteDatabase*) {}};
    std::shared_ptr<SQLiteCardRepository> repository =
        std::make_shared<SQLiteCardRepository>(database, NotificationCenter::shared());
    std::shared_ptr<testing::ManualMemoryClock> clock = std::make_shared<testing::ManualMemoryClock>();
    std::shared_ptr<LocalCatalogArtworkService> artwork =
        std::make_shared<LocalCatalogArtworkService>(fixture.database(), host.cache, clock);
    // Atomic because the manager may call the cleanup from a thread other than the test's.
    std::atomic_int cleanups = 0;
    const ArtworkPrefetchScope setScope = ArtworkPrefetchScope::set(SetID("set.test.sv01"), "Scarlet & Violet");
    const ArtworkPrefetchScope emptyScope = ArtworkPrefetchScope::set(SetID("set.test.empty"), "Empty");
};

// One card for each outcome: a good picture, a 404, a 503 and one that is already on disk. The
// numbers have to add up: 4 examined - 1 cached = 3 required, and 1 downloaded + 1 unavailable + 1
// failed leaves 0 remaining.
TEST_F(CatalogImageDownloadManagerTest, ARunCountsEveryOutcomeRecordsFailuresAndEndsWithErrors)
{
    host.serve("/ok.webp", artworkWebP(40, 56));
    host.server.route("GET", "/gone.webp", LocalHTTPResponse::text("", 404));
    host.server.route("GET", "/busy.webp", LocalHTTPResponse::text("", 503));
    addServedCard("card.1ok", "/ok.webp");
    addServedCard("card.2gone", "/gone.webp");
    addServedCard("card.3busy", "/busy.webp");
    fixture.addCard("card.4cached", "Cached");
    // A small.webp on disk is enough for the card to count as cached, although it has no remote
    // address and no large picture.
    fixture.writeFile("Images/Cards/card.4cached/small.webp", VisualCatalogFixture::artworkPNG(1, 20, 28));

    testing::CapturedLog log;
    const auto manager = makeManager();
    // Opened before the start so that the preparing snapshot is the first one read.
    const auto stream = manager->jobStream();
    ASSERT_TRUE(manager->start(setScope, false));
    const auto snapshots = untilEnded(*stream);
    manager->waitUntilFinished();

    const auto job = *manager->currentJob();
    EXPECT_EQ(snapshots.front().state, State::preparing);
    EXPECT_EQ(snapshots.back(), job);
    EXPECT_EQ(job.state, State::completedWithErrors);
    EXPECT_EQ(job.totalCardsExamined, 4);
    EXPECT_EQ(job.alreadyCached, 1);
    EXPECT_EQ(job.totalImagesRequired, 3);
    EXPECT_EQ(job.downloaded, 1);
    EXPECT_EQ(job.unavailable, 1);
    EXPECT_EQ(job.failed, 1);
    EXPECT_EQ(job.remaining, 0);
    // Only the 503 is tried again. The 404 is final at the first answer and goes under
    // unavailable, not failed.
    EXPECT_EQ(job.retryCount, 1);
    // Only the stored picture counts towards the bytes.
    EXPECT_EQ(job.bytesDownloaded, static_cast<std::int64_t>(artworkWebP(40, 56).size()));
    EXPECT_EQ(job.lastErrorSummary, "Download failed for Name card.3busy");
    EXPECT_EQ(job.scope.setIDs, std::vector<SetID>{SetID("set.test.sv01")});
    // A picture is tried once per attempt: the run's own retry is the second request.
    EXPECT_EQ(host.server.requestCount("/busy.webp"), 2U);

    const auto failures = fixture.database().query(
        "SELECT card_id || ' ' || failure_kind || ' ' || COALESCE(message, '') FROM artwork_prefetch_failures "
        "ORDER BY card_id;",
        {}, [](SQLiteStatement& row) { return row.text(0).value_or(""); });
    EXPECT_EQ(failures, (std::vector<std::string>{"card.2gone confirmedUnavailable HTTP 404",
                                                  "card.3busy downloadFailed Download failed"}));
    // The stored job equals the one in memory in all that its comparison covers, so a later launch
    // can pick it up from the database.
    EXPECT_EQ(ArtworkStore(fixture.database()).loadCatalogImageDownloadJob(), job);
    ASSERT_EQ(manager->recentHistory().size(), 1U);
    EXPECT_EQ(manager->recentHistory().front().id, job.id);
    EXPECT_EQ(manager->recentHistory().front().scopeTitle, "Scarlet & Violet");
    const auto messages = log.messages();
    EXPECT_NE(
        std::find(messages.begin(), messages.end(),
                  "catalog_image_download_finished state=completedWithErrors downloaded=1 failed=1 unavailable=1"),
        messages.end());

    // The unavailable card is no candidate of a later run; the failed one is retried on its own.
    ASSERT_TRUE(manager->start(setScope, true));
    manager->waitUntilFinished();
    EXPECT_EQ(manager->currentJob()->totalCardsExamined, 1);
}

// Plays a launch after a process that stopped mid-run: a job saved as downloading is already in
// the store when the manager is made.
TEST_F(CatalogImageDownloadManagerTest, AJobLeftDownloadingIsInterruptedAtLaunchAndResumesAsANewJob)
{
    CatalogImageDownloadJob stored;
    stored.id = "STORED";
    stored.state = State::downloading;
    // The stored scope points at the set without cards, so the resumed run completes without any
    // request.
    stored.scope = CatalogImageDownloadScope::from(emptyScope, {SetID("set.test.empty")});
    stored.startedAt = ISO8601::date("2025-03-01T08:00:00Z").value();
    stored.updatedAt = stored.startedAt;
    stored.totalImagesRequired = 10;
    stored.downloaded = 4;
    stored.failed = 1;
    stored.activeCount = 2;
    stored.currentCardID = "card.x";
    stored.currentCardName = "X";
    ArtworkStore(fixture.database()).saveCatalogImageDownloadJob(stored);

    const auto manager = makeManager();
    // Turns the stored job into an interrupted one and saves it again. What described the moment,
    // the active count and the current card, is cleared; progress such as the 4 downloads is kept.
    manager->recoverInterruptedJobIfNeeded();
    const auto interrupted = *manager->currentJob();
    EXPECT_EQ(interrupted.state, State::interrupted);
    EXPECT_TRUE(interrupted.completedAt);
    EXPECT_EQ(interrupted.activeCount, 0);
    EXPECT_FALSE(interrupted.currentCardID);
    EXPECT_FALSE(interrupted.currentCardName);
    EXPECT_EQ(interrupted.downloaded, 4);
    EXPECT_EQ(ArtworkStore(fixture.database()).loadCatalogImageDownloadJob(), interrupted);
    // Compared as a vector, so the order of the controls is checked along with their presence.
    EXPECT_EQ(interrupted.visibleControls(),
              (std::vector<CatalogImageDownloadControl>{
                  CatalogImageDownloadControl::resume, CatalogImageDownloadControl::retryFailed,
                  CatalogImageDownloadControl::retryRemaining, CatalogImageDownloadControl::downloadMissing}));

    manager->resume();
    manager->waitUntilFinished();
    const auto resumed = *manager->currentJob();
    // Resuming takes only the scope from the old job. The new one has its own id and counts from
    // zero, so downloaded is 0 and not 4.
    EXPECT_NE(resumed.id, "STORED");
    EXPECT_EQ(resumed.scope.kind, CatalogImageDownloadScopeKind::specificSet);
    EXPECT_EQ(resumed.scope.setID, SetID("set.test.empty"));
    EXPECT_EQ(resumed.state, State::completed);
    EXPECT_EQ(resumed.downloaded, 0);
    EXPECT_FALSE(resumed.retryFailedOnly);
    // The interrupted job left no history entry of its own; only the resumed run did.
    ASSERT_EQ(manager->recentHistory().size(), 1U);
    EXPECT_EQ(manager->recentHistory().front().id, resumed.id);
}

TEST_F(CatalogImageDownloadManagerTest, CancelWhileDownloadingEndsTheJobAtOnceWithOneHistoryEntry)
{
    host.server.route("GET", "/held.webp", [this](const testing::LocalHTTPRequest&) { return held.answer(); });
    addServedCard("card.held", "/held.webp");
    // Both cards use the held address, so a request for either shows up in the same count at the
    // end.
    addServedCard("card.next", "/held.webp");
    const auto manager = makeManager();
    // With a single worker the second card cannot begin while the first is held. Two workers could
    // send both requests before the cancel, and the final count of 1 would not hold. The policy is
    // applied before the start so that the run begins with it.
    manager->applyMemoryPolicy([] {
        auto policy = MemoryConcurrencyPolicy::initial();
        policy.prefetchDownloadWorkers = 1;
        return policy;
    }());
    ASSERT_TRUE(manager->start(setScope, false));
    // From here on the download is in flight, so the job is active and a further start has to be
    // refused.
    held.waitForRequest();
    EXPECT_EQ(manager->currentJob()->state, State::downloading);
    EXPECT_FALSE(manager->start(setScope, false));

    manager->cancel();
    // Checked while the route is still held: cancel settles the job and writes its history entry
    // without waiting for the worker to come back.
    EXPECT_EQ(manager->currentJob()->state, State::cancelled);
    EXPECT_EQ(manager->currentJob()->activeCount, 0);
    ASSERT_EQ(manager->recentHistory().size(), 1U);
    held.release();
    // Now the held worker returns to a job that is already cancelled. It must neither change the
    // state nor add a second entry, in memory or in the store.
    manager->waitUntilFinished();
    const auto job = *manager->currentJob();
    EXPECT_EQ(job.state, State::cancelled);
    // The second card was never requested, so something remains.
    EXPECT_GT(job.remaining, 0);
    EXPECT_EQ(manager->recentHistory().size(), 1U);
    EXPECT_EQ(ArtworkStore(fixture.database()).loadCatalogImageDownloadHistory().size(), 1U);
    EXPECT_EQ(host.server.requestCount("/held.webp"), 1U);
}

TEST_F(CatalogImageDownloadManagerTest, TwoStartsMeetingAFinishedRunMakeOneJob)
{
    host.server.route("GET", "/held.webp", [this](const testing::LocalHTTPRequest&) { return held.answer(); });
    addServedCard("card.held", "/held.webp");
    const auto manager = makeManager();
    ASSERT_TRUE(manager->start(emptyScope, false));
    // The job has finished; its run may still be ending.
    while (manager->currentJob()->state != State::completed) {
        std::this_thread::yield();
    }
    std::promise<void> go;
    // Both tasks wait on the same shared future, so setting the promise lets them go together and
    // their starts compete.
    const auto ready = go.get_future().share();
    auto first = std::async(std::launch::async, [&] {
        ready.wait();
        return manager->start(setScope, false);
    });
    auto second = std::async(std::launch::async, [&] {
        ready.wait();
        return manager->start(setScope, false);
    });
    go.set_value();
    // Exactly one start may return true. The held route keeps the winner's job active until both
    // have answered; if it could finish early, the other start might rightly succeed too and the
    // sum would be 2.
    const int started = int(first.get()) + int(second.get());
    EXPECT_EQ(started, 1);
    held.release();
    manager->waitUntilFinished();
    // One entry for the run over the empty set and one for the start that won.
    EXPECT_EQ(manager->recentHistory().size(), 2U);
}

TEST_F(CatalogImageDownloadManagerTest, HistoryKeepsTheLastFiveNewestFirst)
{
    const auto manager = makeManager();
    std::vector<std::string> ids;
    for (int run = 0; run < 6; ++run) {
        ASSERT_TRUE(manager->start(emptyScope, false));
        manager->waitUntilFinished();
        // Inserted at the front, so the list is newest first like the history. After six runs
        // ids[5] is the oldest, the one the history has dropped.
        ids.insert(ids.begin(), manager->currentJob()->id);
    }
    const auto history = manager->recentHistory();
    ASSERT_EQ(history.size(), 5U);
    std::set<std::string> unique;
    for (std::size_t index = 0; index < history.size(); ++index) {
        EXPECT_EQ(history[index].id, ids[index]);
        // Five entries must give five different ids, which rules out one run being listed twice.
        unique.insert(history[index].id);
    }
    EXPECT_EQ(unique.size(), 5U);
    EXPECT_EQ(ArtworkStore(fixture.database()).loadCatalogImageDownloadHistory(), history);
    // Runs with nothing to download do not call the cleanup.
    EXPECT_EQ(cleanups.load(), 0);
}

TEST_F(CatalogImageDownloadManagerTest, ScopesResolveToSetsAndStoredScopesResumeAsPrefetchScopes)
{
    const auto manager = makeManager();
    // The two sets are the fixture's own and the empty one added in the constructor.
    EXPECT_EQ(manager->resolveSetIDs(ArtworkPrefetchScope::series(SeriesID("series.test.sv"), "SV")).size(), 2U);
    // An empty list of sets means no set, not all of them.
    EXPECT_TRUE(manager->resolveSetIDs(ArtworkPrefetchScope::sets({}, "None")).empty());
    EXPECT_TRUE(manager->resolveSetIDs(ArtworkPrefetchScope::trackedSets("Tracked")).empty());

    CatalogImageDownloadScope stored;
    stored.kind = CatalogImageDownloadScopeKind::specificSet;
    stored.title = "Two";
    stored.setIDs = {SetID("set.b"), SetID("set.c")};
    // The stored scope has no single set id, so the first of the list stands in: set.b is taken
    // and set.c is dropped.
    EXPECT_EQ(CatalogImageDownloadManager::prefetchScope(stored), ArtworkPrefetchScope::set(SetID("set.b"), "Two"));
    stored.kind = CatalogImageDownloadScopeKind::allMissing;
    EXPECT_EQ(CatalogImageDownloadManager::prefetchScope(stored),
              ArtworkPrefetchScope::sets({SetID("set.b"), SetID("set.c")}, "Two"));
    stored.setIDs.clear();
    // With no ids left, the same kind becomes the tracked sets scope. The title is carried over in
    // all three cases.
    EXPECT_EQ(CatalogImageDownloadManager::prefetchScope(stored), ArtworkPrefetchScope::trackedSets("Two"));
}

} // namespace
} // namespace tessavane
