/*
 * Checks how the view model turns service answers and streamed records into its summary, progress,
 * job and its running and observing flags. Each test prepares the fake, calls the model and then
 * polls, because results may arrive only once the test thread's event loop has turned.
 * Expectations placed straight after a call, without polling, pin down what the model must change
 * before that call returns. Teardown lets outstanding work finish before the next test begins.
 */
#include "features/catalog/fake_offline_artwork_services.h"
#include "features/catalog/offline_artwork_prefetch_view_model.h"
#include "ui/concurrency/detached.h"

#include <QCoreApplication>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::FakeOfflineArtworkServices;
using Phase = ArtworkPrefetchProgress::Phase;

// Runs the Qt event loop while it waits, which a plain sleep would not do, so queued results can
// be delivered. Gives false if the condition still fails after 10 seconds.
bool prefetchEventually(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 10000);
}

class OfflineArtworkPrefetchViewModelTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The order matters: the model goes first, then the pool finishes its tasks, and last come
        // the events those tasks posted. Processing events before the wait could leave late ones
        // for the next test.
        model.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    void load()
    {
        bool done = false;
        // The model and the flag are parameters, not captures, because a coroutine keeps its
        // parameters in its own frame, while captures live in the lambda object, which is gone
        // after this statement.
        detached(
            [](OfflineArtworkPrefetchViewModel& target, bool& flag) -> QCoro::Task<void> {
                auto loading = target.loadSummary();
                co_await loading;
                flag = true;
            }(*model, done),
            "load the test summary");
        ASSERT_TRUE(prefetchEventually([&] { return done; }));
    }

    // Must stay above the model: members are initialized in declaration order, and the model's
    // initializer uses the services.
    std::shared_ptr<FakeOfflineArtworkServices> services = std::make_shared<FakeOfflineArtworkServices>();
    std::unique_ptr<OfflineArtworkPrefetchViewModel> model = std::make_unique<OfflineArtworkPrefetchViewModel>(
        services, ArtworkPrefetchScope::set(SetID("set.base"), "Base"));
};

TEST_F(OfflineArtworkPrefetchViewModelTest, ASummaryThatFailsLeavesNoneWhileProgressAndJobAreStillRead)
{
    // The summary stays unset, so the fake throws on that read; the other two reads must still
    // deliver. The completed job is not active, so the model neither runs nor observes.
    services->progress.scopeTitle = "Jungle";
    services->job = testing::downloadJob(CatalogImageDownloadState::completed, 4);
    load();
    EXPECT_FALSE(model->summary());
    ASSERT_TRUE(model->progress());
    EXPECT_EQ(model->progress()->scopeTitle, "Jungle");
    EXPECT_EQ(model->downloadJob(), services->job);
    EXPECT_FALSE(model->isRunning());
    EXPECT_FALSE(model->isObserving());
}

TEST_F(OfflineArtworkPrefetchViewModelTest, AnActiveJobFoundByTheLoadShowsRunningAndIsFollowed)
{
    services->summary = testing::scopeSummary(10, 4, 4);
    // The run flag stays false, so the job alone has to make the model show running.
    services->job = testing::downloadJob(CatalogImageDownloadState::downloading, 6);
    load();
    EXPECT_TRUE(model->isRunning());
    EXPECT_TRUE(model->isObserving());
    auto next = *services->job;
    next.downloaded = 3;
    services->publishJob(next);
    EXPECT_TRUE(prefetchEventually([&] { return model->downloadJob() && model->downloadJob()->downloaded == 3; }));
}

TEST_F(OfflineArtworkPrefetchViewModelTest, StartingDuringARunOfAnyScopeStartsNoSecondRunAndReadsTheJobAgain)
{
    services->summary = testing::scopeSummary(10, 4, 4);
    // The flag says that a run exists but not for which scope, so it stands for a run of any
    // scope.
    services->runUnderWay = true;
    services->job = testing::downloadJob(CatalogImageDownloadState::downloading, 6);
    model->setShowConfirmation(true);
    model->startDownload();
    // No event loop turn has happened yet, so closing the confirmation and showing the run must be
    // done inside startDownload.
    EXPECT_FALSE(model->showConfirmation());
    EXPECT_TRUE(model->isRunning());
    EXPECT_TRUE(model->isObserving());
    EXPECT_TRUE(prefetchEventually([&] { return model->downloadJob() == services->job; }));
    // Checked after the job has arrived, so the zero covers the work up to that point and not just
    // the call itself.
    EXPECT_EQ(services->prefetchStarts.load(), 0);
}

TEST_F(OfflineArtworkPrefetchViewModelTest, StartingWhileIdleRequestsOneFullRunOfTheModelsScope)
{
    model->startDownload();
    EXPECT_TRUE(prefetchEventually([&] { return services->prefetchStarts.load() == 1; }));
    // The fake raises the counter before it stores the scope and the retry flag, so a count of 1
    // does not yet prove they are written. Taking the lock waits until startPrefetch has finished.
    std::lock_guard lock(services->mutex);
    EXPECT_EQ(services->lastStartScope, model->scope());
    EXPECT_FALSE(services->lastRetryFailedOnly);
}

TEST_F(OfflineArtworkPrefetchViewModelTest, AFinishedPhaseEndsTheRunAndReloadsTheSummaryOnce)
{
    services->summary = testing::scopeSummary(10, 4, 4);
    model->startDownload();
    ASSERT_TRUE(prefetchEventually([&] { return services->prefetchStarts.load() == 1; }));
    // The cached count of 10 identifies the reload's result, so it has to be in place before the
    // finished phase that triggers the reload is published.
    services->summary = testing::scopeSummary(10, 10, 10);
    ArtworkPrefetchProgress done;
    done.phase = Phase::complete;
    services->publishProgress(done);
    EXPECT_TRUE(prefetchEventually([&] { return model->summary() && model->summary()->artworkCached == 10; }));
    EXPECT_FALSE(model->isRunning());
    // The reload finds nothing running, so it starts no observation of its own that would replay and reload again.
    const int reads = services->summaryReads.load();
    // Again a finished phase, so the observation that is still open answers it with one more read,
    // while a second observation would add another. The title shows when the record has arrived.
    ArtworkPrefetchProgress marker = done;
    marker.scopeTitle = "marker";
    services->publishProgress(marker);
    ASSERT_TRUE(prefetchEventually([&] { return model->progress() && model->progress()->scopeTitle == "marker"; }));
    EXPECT_TRUE(prefetchEventually([&] { return services->summaryReads.load() == reads + 1; }));
    // A surplus read could still be waiting in the pool or the event queue; draining both lets it
    // show in the final count.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(services->summaryReads.load(), reads + 1);
}

TEST_F(OfflineArtworkPrefetchViewModelTest, ASettledJobReloadsTheSummaryAndAnActiveOneDoesNot)
{
    services->summary = testing::scopeSummary(10, 4, 4);
    services->job = testing::downloadJob(CatalogImageDownloadState::downloading, 6);
    load();
    const int reads = services->summaryReads.load();
    // A paused job still counts as active, so the model takes it over without reading the summary
    // again.
    auto paused = *services->job;
    paused.state = CatalogImageDownloadState::paused;
    services->publishJob(paused);
    ASSERT_TRUE(prefetchEventually([&] { return model->downloadJob() == paused; }));
    EXPECT_EQ(services->summaryReads.load(), reads);
    auto settled = paused;
    settled.state = CatalogImageDownloadState::interrupted;
    services->publishJob(settled);
    EXPECT_TRUE(prefetchEventually([&] { return services->summaryReads.load() == reads + 1; }));
    // The job loop leaves the running state alone; the reload derives it from the settled job and the idle run.
    EXPECT_TRUE(prefetchEventually([&] { return !model->isRunning(); }));
}

TEST_F(OfflineArtworkPrefetchViewModelTest, CancelShowsNothingRunningAtOnceAndPauseChangesNoField)
{
    services->summary = testing::scopeSummary(10, 4, 4);
    // No job is set, so here the running state comes from the run flag alone.
    services->runUnderWay = true;
    load();
    ASSERT_TRUE(model->isRunning());
    model->pause();
    EXPECT_TRUE(prefetchEventually([&] { return services->prefetchPauses.load() == 1; }));
    EXPECT_TRUE(model->isRunning());
    ArtworkPrefetchProgress paused = services->progress;
    paused.isPaused = true;
    services->publishProgress(paused);
    EXPECT_TRUE(prefetchEventually([&] { return model->progress() && model->progress()->isPaused; }));
    model->cancel();
    // The fake's cancel only counts, leaving its run flag set and publishing nothing, so this
    // change has to come from the model itself.
    EXPECT_FALSE(model->isRunning());
    EXPECT_TRUE(prefetchEventually([&] { return services->prefetchCancels.load() == 1; }));
}

TEST_F(OfflineArtworkPrefetchViewModelTest, RetryAsksForTheFailedImagesThenFollows)
{
    model->retryFailed();
    EXPECT_FALSE(model->isRunning()) << "nothing changes before the request returns";
    // The fake publishes nothing on a start, so both flags are the model's own reaction once the
    // request has returned.
    EXPECT_TRUE(prefetchEventually([&] { return model->isRunning() && model->isObserving(); }));
    std::lock_guard lock(services->mutex);
    EXPECT_TRUE(services->lastRetryFailedOnly);
}

} // namespace
} // namespace tessavane
