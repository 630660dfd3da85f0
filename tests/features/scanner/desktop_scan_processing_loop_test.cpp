/*
 * Drives the scan loop over jobs held in memory, with a scripted recognition engine, timers the
 * test moves by hand and a recording host in place of the model. A test queues stills, calls
 * schedule() and pumps until the run has ended. It then compares three traces of that run: the
 * job's state in the queue, its row in scan_history and what the host was told. The cases cover a
 * normal run, a stage that times out, a cancelled run and a queue reset while a row is being
 * created.
 */
#include "features/scanner/desktop_scan_import_fixture.h"
#include "features/scanner/desktop_scan_job_queue.h"
#include "features/scanner/desktop_scan_processing_loop.h"
#include "foundation/localization/l10n.h"
#include "services/scanning/scan_pipeline_timeout.h"
#include "support/held_workers.h"

#include <gtest/gtest.h>

namespace tessavane::testing {
namespace {

namespace Keys = CatalogFixtureKeys;

// What the loop told the model around it.
class RecordingProcessingHost final : public DesktopScanProcessingHost {
public:
    void processingRunBegan() override { ++runs; }
    void recognitionApplied(const UUID& id, const std::optional<ScanID>& scanID,
                            const CardRecognitionResult& result) override
    {
        // Keeps only the number of candidates, which is enough to tell a match (1) from an empty
        // answer (0).
        recognized.push_back({id, scanID, result.candidates.size()});
    }
    QCoro::Task<void> reloadReviewPicture(UUID id) override
    {
        // The id comes by value, so the coroutine owns it. Nothing is awaited here, so a caller
        // waiting on the task can go on at once.
        reloads.push_back(id);
        co_return;
    }

    struct Recognized {
        UUID id;
        std::optional<ScanID> scanID;
        std::size_t candidates = 0;
    };
    int runs = 0;
    std::vector<Recognized> recognized;
    std::vector<UUID> reloads;
};

class DesktopScanProcessingLoopTest : public ::testing::Test {
protected:
    DesktopScanProcessingLoopTest()
        : harness(desktopScanImportDatabase(folder.path()), folder.path())
        , loop(queue,
               {.persistence = harness.persistence,
                .recognition = harness.engine,
                .timers = harness.timers,
                .imageCache = harness.imageCache,
                .scanQueue = harness.queue},
               host)
    {
    }

    // The bytes travel in the job itself; the url only names a file that this helper does not
    // write. The id is returned because tests look the job up again through the queue.
    UUID queueStill(QColor colour)
    {
        DesktopScanJob job;
        job.id = UUID::random();
        job.url = folder.path() / "still.jpg";
        job.imageData = scanQueueTestPhoto(colour);
        queue.pushNewest(job);
        return job.id;
    }
    // Both are asked, so that a test does not look at the results while the flag or the task
    // handle still belongs to a run.
    bool runEnded() const { return !loop.isProcessing() && !loop.task(); }
    std::int64_t storedScanCount() { return harness.database->scalarInt("SELECT COUNT(*) FROM scan_history;", {}); }

    // Members are built in this order and destroyed in reverse: the folder outlives the database
    // kept in it, and the queue and host outlive the loop that is handed them.
    TemporaryDirectory folder;
    ScanQueueHarness harness;
    DesktopScanJobQueue queue;
    RecordingProcessingHost host;
    DesktopScanProcessingLoop loop;
};

TEST_F(DesktopScanProcessingLoopTest, QueuedJobsAreRecognisedNewestFirstThroughTheirOwnRows)
{
    // The answers are used in order: one candidate for the first job recognised, none for the
    // second. The newer job therefore ends in review and the older one unidentified, so the
    // statuses prove the order too.
    harness.engine->answer({{Keys::pikachuBase}, {}});
    const auto older = queueStill(Qt::red);
    const auto newer = queueStill(Qt::blue);

    loop.schedule();
    // Asking again while a run is already scheduled must not start another, so the host counts one
    // run for two calls.
    loop.schedule();
    ASSERT_TRUE(eventually([&] { return runEnded() && queue.remainingCount() == 0; }));

    EXPECT_EQ(host.runs, 1);
    ASSERT_EQ(host.recognized.size(), 2U);
    EXPECT_EQ(host.recognized[0].id, newer);
    EXPECT_EQ(host.recognized[0].candidates, 1U);
    EXPECT_EQ(host.recognized[1].id, older);
    EXPECT_EQ(host.reloads, (std::vector<UUID>{newer, older}));
    const auto* first = queue.find(newer);
    EXPECT_EQ(first->status, DesktopScanJob::Status::review);
    // The image bytes are dropped from the job once it has been recognised.
    EXPECT_TRUE(first->imageData.empty());
    ASSERT_TRUE(first->scanRecord && host.recognized[0].scanID);
    EXPECT_EQ(*host.recognized[0].scanID, first->scanRecord->id);
    EXPECT_EQ(harness.scans->scanRecord(first->scanRecord->id)->recognitionStatus, RecognitionStatus::identified);
    EXPECT_EQ(queue.find(older)->status, DesktopScanJob::Status::unidentified);
    EXPECT_EQ(storedScanCount(), 2);
}

TEST_F(DesktopScanProcessingLoopTest, AFailedStageFailsTheJobWithItsTextAndTheLoopGoesOn)
{
    harness.engine->holdsExtraction = true;
    const auto stalled = queueStill(Qt::red);
    loop.schedule();
    // Time moves only after extraction has begun, so the limit runs out on that stage and not
    // before it.
    ASSERT_TRUE(eventually([&] { return harness.engine->extractions == 1; }));
    harness.timers->advance(ScanPipelineTimeout::stageLimit);
    ASSERT_TRUE(eventually([&] { return runEnded(); }));

    const auto* job = queue.find(stalled);
    EXPECT_EQ(job->status, DesktopScanJob::Status::failed);
    EXPECT_EQ(job->errorMessage, L10n::text("scanner.recognition_timeout"));
    ASSERT_TRUE(job->scanRecord);
    // The row keeps the technical text with the stage's name, while the job carries the localized
    // message.
    EXPECT_EQ(harness.scans->scanRecord(job->scanRecord->id)->notes,
              "failed:scan:Card recognition did not complete during recognition-extract.");
    EXPECT_TRUE(host.recognized.empty());
}

TEST_F(DesktopScanProcessingLoopTest, ACancelledRunLeavesNoRowItBeganAndNoJobThatShowsIt)
{
    harness.engine->holdsExtraction = true;
    const auto running = queueStill(Qt::blue);
    loop.schedule();
    ASSERT_TRUE(eventually([&] { return harness.engine->extractions == 1; }));
    // The row is already there while extraction is held, so the zero below means it was deleted
    // and not that it was never written.
    ASSERT_EQ(storedScanCount(), 1);

    loop.task()->cancel();
    ASSERT_TRUE(eventually([&] { return runEnded(); }));

    EXPECT_FALSE(queue.find(running));
    EXPECT_EQ(storedScanCount(), 0);
}

TEST_F(DesktopScanProcessingLoopTest, ARowBegunAcrossAQueueResetIsDeletedAndTheRunEnds)
{
    const auto id = queueStill(Qt::red);
    // Holds back the worker that creates the row, so the epoch can change after the job was marked
    // processing and before its row comes back.
    HeldWorkers workers;
    loop.schedule();
    ASSERT_TRUE(eventually([&] { return queue.find(id)->status == DesktopScanJob::Status::processing; }));

    queue.advanceEpoch();
    workers.release();
    ASSERT_TRUE(eventually([&] { return runEnded(); }));

    EXPECT_EQ(storedScanCount(), 0);
    EXPECT_EQ(harness.engine->extractions, 0);
    // The job itself is still in the queue; only the row begun under the old epoch is kept from
    // it.
    EXPECT_FALSE(queue.find(id)->scanRecord);
}

} // namespace
} // namespace tessavane::testing
