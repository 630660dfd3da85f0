/*
 * Checks what happens to a job after its first recognition: retrying it, removing it and clearing
 * the whole queue. A retry takes one of two ways, depending on whether the scan's row has a stored
 * draft: without one the job goes back to the processing queue, with one just the enrichment runs
 * again in a task of its own. The engine can be held so that a test interrupts that task midway,
 * and the checks compare the model's job with the stored row. Work that ends on other threads is
 * awaited by polling, or by draining the thread pool and the event loop.
 */
#include "features/collection_item/item_sheet_test_fixture.h"
#include "features/scanner/desktop_scan_import_action_fixture.h"
#include "features/scanner/scan_match_comparison_state.h"
#include "foundation/localization/l10n.h"
#include "services/scanning/scan_pipeline_timeout.h"

#include <QCoroTask>

namespace tessavane::testing {
namespace {

using Status = DesktopScanJob::Status;
namespace Keys = CatalogFixtureKeys;

using DesktopScanImportRetryTest = DesktopScanImportActionTest;

TEST_F(DesktopScanImportRetryTest, AJobWithoutStoredDraftIsQueuedAgainWithItsResultAndRow)
{
    // Stored without a draft, so there is nothing to enrich from and the retry has to start from
    // the picture.
    const auto row = storedScan();
    auto failed = jobOf(Status::failed, row, matchOf(Keys::pikachuBase));
    failed.errorMessage = "boom";
    const auto id = showJob(std::move(failed));

    model->jobRetry().retry(id);

    const auto* job = findJob(id);
    EXPECT_EQ(job->status, Status::queued);
    EXPECT_EQ(job->errorMessage, std::nullopt);
    // The earlier result and row stay with the job while it waits; just the error message is
    // cleared.
    EXPECT_TRUE(job->result);
    EXPECT_EQ(job->scanRecord->id, row.id);
    EXPECT_TRUE(model->hasProcessingTask());
    EXPECT_FALSE(model->jobRetry().hasEnrichmentTask());
}

TEST_F(DesktopScanImportRetryTest, EnrichmentRetryWithoutStoredTextUsesTheDraftsRawTextAndCompletesTheRow)
{
    // The argument stores a draft with the row, which is what sends retry() down the enrichment
    // path.
    const auto row = storedScan(true);
    auto pending = jobOf(Status::pendingEnrichment, row);
    pending.errorMessage = "earlier failure";
    const auto id = showJob(std::move(pending));

    model->jobRetry().retry(id);

    // The status has not changed yet when retry() returns, although the task already exists; it
    // turns to processing once the task is under way.
    EXPECT_EQ(findJob(id)->status, Status::pendingEnrichment);
    EXPECT_TRUE(model->jobRetry().hasEnrichmentTask());
    ASSERT_TRUE(eventually([&] { return findJob(id)->status == Status::recognized; }));
    // The engine recorded what it was given. The text comes from the draft, and with no stored
    // observations that list is empty.
    const auto ocr = engine->recordedOCR();
    EXPECT_TRUE(ocr.observations.empty());
    EXPECT_EQ(ocr.combinedText, "Pikachu 60 HP");
    EXPECT_DOUBLE_EQ(ocr.averageConfidence, 0.5);
    // The released normalised image is stood in for by the original.
    const auto images = engine->recordedImages();
    EXPECT_FALSE(images.originalData.empty());
    EXPECT_EQ(images.normalizedData, images.originalData);
    EXPECT_GT(images.width, 0);

    const auto* job = findJob(id);
    EXPECT_EQ(job->errorMessage, "earlier failure");
    ASSERT_TRUE(job->result);
    // The engine was given the original picture, but the result kept in the job has none, so a
    // finished retry does not hold the photo in memory.
    EXPECT_TRUE(job->result->normalizedImage.originalData.empty());
    EXPECT_EQ(job->scanRecord->recognitionStatus, RecognitionStatus::identified);
    EXPECT_EQ(storedRow(row.id)->recognitionStatus, RecognitionStatus::identified);
    EXPECT_EQ(storedRow(row.id)->initialPredictedCardID, CardID(Keys::pikachuBase));
    ASSERT_TRUE(model->matchComparison().suggested());
    EXPECT_EQ(model->matchComparison().suggested()->choice.cardID, CardID(Keys::pikachuBase));
}

TEST_F(DesktopScanImportRetryTest, AStoppedOrTimedOutRetryPutsTheJobBackAsItWas)
{
    // A way to interrupt a running retry, with the error message the job must carry afterwards;
    // nullopt stands for none.
    struct Case {
        const char* name;
        std::function<void(DesktopScanImportViewModel&, const UUID&)> interrupt;
        std::optional<std::string> message;
        // The enrichments a case starts: a case that retries another job must see that one start too, or the
        // next case would take it for its own.
        int enrichments;
    };
    const std::vector<Case> cases{
        {"replaced by a second retry",
         [this](DesktopScanImportViewModel& m, const UUID&) {
             // The retry of another job takes the one task slot and stops this one.
             m.jobRetry().retry(showJob(jobOf(Status::pendingEnrichment, storedScan(true))));
         },
         std::nullopt, 2},
        {"past the limit", [this](auto&, auto&) { harness.timers->advance(ScanPipelineTimeout::stageLimit); },
         L10n::text("scanner.recognition_timeout"), 1},
    };
    for (const auto& [name, interrupt, message, enrichments] : cases) {
        SCOPED_TRACE(name);
        // Held so that the first enrichment is still running when it is interrupted.
        engine->holds = true;
        // The engine and its counter live through both cases, so the calls are counted from here
        // and not from zero.
        const auto before = engine->enrichments.load();
        const auto row = storedScan(true);
        auto pending = jobOf(Status::pendingEnrichment, row, matchOf(Keys::raichu));
        const auto id = showJob(std::move(pending));

        model->jobRetry().retry(id);
        ASSERT_TRUE(eventually([&] { return engine->enrichments > before; }));
        EXPECT_EQ(findJob(id)->status, Status::processing);
        interrupt(*model, id);
        // Let go after the interruption, so the first retry is already stopped and a second one
        // can finish.
        engine->holds = false;
        ASSERT_TRUE(eventually([&] { return findJob(id)->status != Status::processing; }));
        // A plain int can be captured by the lambda under every compiler, which does not hold for
        // a structured binding.
        const int started = enrichments;
        ASSERT_TRUE(eventually([&] { return engine->enrichments >= before + started; }));
        // Lets a late answer of the stopped retry arrive before the checks, which would otherwise
        // pass too early.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();

        const auto* job = findJob(id);
        EXPECT_EQ(job->status, Status::pendingEnrichment);
        ASSERT_TRUE(job->result);
        // Raichu was set before the retry, so finding it in front shows the earlier result was put
        // back and not replaced by the engine's answer.
        EXPECT_EQ(job->result->candidates.front().cardID, CardID(Keys::raichu));
        EXPECT_EQ(job->errorMessage, message);
        EXPECT_EQ(storedRow(row.id)->recognitionStatus, RecognitionStatus::pendingEnrichment);
        // Empties the queue so the next case starts without this one's jobs.
        model->setJobs({});
    }
}

TEST_F(DesktopScanImportRetryTest, RemovingTheSelectedJobDeletesItsScanAndSelectsTheNewestActiveJob)
{
    const auto keptRow = storedScan();
    const auto kept = showJob(jobOf(Status::review, keptRow, matchOf(Keys::pikachuBase)));
    const auto row = storedScan();
    const auto removed = showJob(jobOf(Status::failed, row));

    model->remove(removed);

    // The removal finishes later than the call, so the job's disappearance is awaited before the
    // row and its pictures are checked.
    ASSERT_TRUE(eventually([&] { return findJob(removed) == nullptr; }));
    EXPECT_EQ(storedRow(row.id), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(catalog.folder() / "Images/Scans" / row.id.rawValue()));
    EXPECT_EQ(model->review().selectedID(), kept);
    ASSERT_TRUE(model->review().queueReveal());
    EXPECT_EQ(model->review().queueReveal()->id, kept);

    // The last job leaves nothing to select; a job without a row leaves without a deletion.
    const auto unsaved = showJob(jobOf(Status::queued));
    // Reduces the queue to its front job. The kept job leaves through setJobs() and not through
    // remove(), which is why its row must still be there at the end.
    model->setJobs({model->jobs().front()});
    model->remove(unsaved);
    ASSERT_TRUE(eventually([&] { return model->jobs().empty(); }));
    EXPECT_EQ(model->review().selectedID(), std::nullopt);
    EXPECT_TRUE(storedRow(keptRow.id));
}

TEST_F(DesktopScanImportRetryTest, ClearingEmptiesTheQueueAndReviewButKeepsTheCommitSets)
{
    const auto id = showJob(jobOf(Status::pendingEnrichment, storedScan(true), matchOf(Keys::pikachuBase)));
    // Marked as committed before the clearing, so the check below can tell that this set is left
    // alone.
    DesktopScanImportTestAccess::insertCommittedJobID(*model, id);
    engine->holds = true;
    model->jobRetry().retry(id);
    ASSERT_TRUE(eventually([&] { return engine->enrichments > 0; }));
    // Read before the clearing, as the check is for a rise by exactly one.
    const auto epoch = model->queueEpoch();
    // Gives the card creation and the image replacement something to lose, or their checks would
    // hold without any clearing.
    model->userCardCreation().setCreateCardDraft(UserCreatedCardDraft{});
    model->imageReplacement().setEditSourceJPEG(DesktopScanJob::Bytes{1, 2, 3});

    model->clearQueue();

    EXPECT_TRUE(model->jobs().empty());
    EXPECT_EQ(model->review().selectedID(), std::nullopt);
    EXPECT_EQ(model->queueEpoch(), epoch + 1);
    EXPECT_FALSE(model->review().reviewLoad().isLoading);
    EXPECT_EQ(model->userCardCreation().createCardDraft(), std::nullopt);
    EXPECT_EQ(model->imageReplacement().editSourceJPEG(), std::nullopt);
    EXPECT_TRUE(model->matchConfirmation().committedJobIDs().contains(id));
    engine->holds = false;
    // The stopped retry finds its job gone and writes nothing back.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(model->jobs().empty());
}

} // namespace
} // namespace tessavane::testing
