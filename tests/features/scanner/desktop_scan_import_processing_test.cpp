/*
 * Drives the scan import model's queue from scheduled jobs to their final state, with a scripted
 * engine, hand-advanced timers and a database in a temporary folder. A test puts stills in the
 * queue, starts the run and polls until it has ended, then compares the job left in the model with
 * the row stored for its scan. Failures are provoked by holding the engine or the worker threads
 * at a known point, so a time-out, cancellation, removal or closing model strikes during a stage
 * and not before or after it. What must be held or scripted has to be set before processing
 * starts.
 */
#include "features/scanner/desktop_scan_import_fixture.h"
#include "features/scanner/scan_match_comparison_state.h"
#include "foundation/localization/l10n.h"
#include "services/scanning/scan_pipeline_timeout.h"
#include "support/captured_log.h"
#include "support/held_workers.h"

#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>

namespace tessavane::testing {
namespace {

namespace Keys = CatalogFixtureKeys;

// A one-call recognition that always fails, as an engine without separate stages.
class DesktopScanImportBrokenRecognition final : public CardRecognitionService {
public:
    CardRecognitionResult recognize(std::span<const std::uint8_t>, const CancellationToken&) override
    {
        // This text comes back word for word as the job's error message and, behind a stage
        // prefix, in the notes of the row.
        throw std::runtime_error("engine broke");
    }
};

class DesktopScanImportProcessingTest : public ::testing::Test {
protected:
    // Looked up through the harness at each call, because some tests replace the harness; a
    // reference kept from before the replacement would dangle.
    DesktopScanImportViewModel& model() { return *harness->model; }
    ScriptedScanEngine& engine() { return harness->engine(); }

    // A camera still waiting in the queue, newest first.
    UUID queueStill(std::vector<std::uint8_t> bytes)
    {
        DesktopScanJob job;
        job.id = UUID::random();
        job.url = folder.path() / ("still-" + job.id.uuidString() + ".jpg");
        job.imageData = std::move(bytes);
        // The list is copied, changed and set as a whole, since the model takes a new queue
        // through setJobs().
        auto jobs = model().jobs();
        jobs.insert(jobs.begin(), job);
        model().setJobs(std::move(jobs));
        return job.id;
    }
    // The id must be in the queue, as the search result is dereferenced unchecked. The reference
    // points into the model's own list, so fetch it again after the queue has changed.
    const DesktopScanJob& jobNamed(const UUID& id)
    {
        const auto& jobs = model().jobs();
        return *std::ranges::find(jobs, id, &DesktopScanJob::id);
    }
    void process() { DesktopScanImportTestAccess::scheduleQueueProcessing(model()); }
    // Both the flag and the task must be gone. This says nothing about how the jobs ended, so most
    // tests also wait for remainingCount() to reach zero, or check the jobs afterwards.
    bool runEnded() { return !model().isProcessing() && !model().hasProcessingTask(); }
    // Counts in the database itself, so a row left behind shows even when no job in the model
    // refers to it any more.
    std::int64_t storedScanCount()
    {
        return harness->queue.database->scalarInt("SELECT COUNT(*) FROM scan_history;", {});
    }
    // Moves the harness's timers forward by the whole limit, so no test waits for it in real time.
    // The stage must already be running when this is called.
    void passStageLimit() { harness->queue.timers->advance(ScanPipelineTimeout::stageLimit); }

    // Must stay declared before the harness, whose initialiser uses its path. Members are
    // destroyed in reverse order, so the folder also outlives the harness working in it.
    TemporaryDirectory folder;
    std::unique_ptr<DesktopScanImportHarness> harness = std::make_unique<DesktopScanImportHarness>(folder.path());
};

TEST_F(DesktopScanImportProcessingTest, TheNewestJobIsRecognisedFirstAndKeepsOnlyItsPreviewAndALightResult)
{
    // The answers are handed out in the order of the enrichments, not of the queueing: the first
    // list goes to the newer job, the empty one to the older.
    engine().answer({{Keys::pikachuBase}, {}});
    const auto older = queueStill(scanQueueTestPhoto(Qt::red, 600, 840));
    const auto newer = queueStill(scanQueueTestPhoto(Qt::blue, 600, 840));

    process();
    ASSERT_TRUE(eventually([&] { return runEnded() && model().remainingCount() == 0; }));

    // The first enrichment answered a match, the second nothing.
    const auto& first = jobNamed(newer);
    EXPECT_EQ(first.status, DesktopScanJob::Status::review);
    // The photo and the normalised picture are released once the job is done; the small preview is
    // what remains to be shown.
    EXPECT_TRUE(first.imageData.empty());
    ASSERT_TRUE(first.result);
    EXPECT_TRUE(first.result->normalizedImage.normalizedData.empty());
    EXPECT_EQ(first.result->candidates.size(), 1U);
    EXPECT_FALSE(first.previewJPEG.empty());
    ASSERT_TRUE(first.scanRecord);
    // Read from the store and not from the job's own copy of the record, so the outcome is proved
    // to be written.
    EXPECT_EQ(harness->stored(first.scanRecord->id)->recognitionStatus, RecognitionStatus::identified);
    EXPECT_EQ(harness->stored(first.scanRecord->id)->initialPredictedCardID, CardID(Keys::pikachuBase));

    const auto& second = jobNamed(older);
    EXPECT_EQ(second.status, DesktopScanJob::Status::unidentified);
    ASSERT_TRUE(second.scanRecord);
    EXPECT_EQ(harness->stored(second.scanRecord->id)->recognitionStatus, RecognitionStatus::unidentified);
    EXPECT_FALSE(model().catalogEmpty());
    EXPECT_EQ(engine().extractions, 2);
}

// Every job's recognition is traced as it starts; only one that ends with a card is traced as completed, with that
// card.
TEST_F(DesktopScanImportProcessingTest, EachRecognitionIsTracedAndOnlyOneEndingWithACardAsCompleted)
{
    engine().answer({{Keys::pikachuBase, Keys::raichu}, {}});
    const auto unmatched = queueStill(scanQueueTestPhoto(Qt::red, 600, 840));
    const auto matched = queueStill(scanQueueTestPhoto(Qt::blue, 600, 840));
    // Has to exist before processing starts, or the first started message would be missed.
    CapturedLog log;

    process();
    ASSERT_TRUE(eventually([&] { return runEnded() && model().remainingCount() == 0; }));

    // Messages with another prefix are left out, and the order is kept, so the comparison below
    // also proves that the newer job finished before the older one started.
    std::vector<std::string> traced;
    for (const auto& message : log.messages(AppLogCategory::recognition)) {
        if (message.starts_with("[ScanProcessing]")) {
            traced.push_back(message);
        }
    }
    // Two jobs give three messages: started and completed for the match, started alone for the job
    // without one. Of the two candidates, the first is the card named.
    EXPECT_EQ(traced, (std::vector<std::string>{
                          "[ScanProcessing] captureID=" + matched.uuidString() + " event=recognitionStarted",
                          "[ScanProcessing] captureID=" + matched.uuidString() +
                              " event=recognitionCompleted cardID=" + Keys::pikachuBase,
                          "[ScanProcessing] captureID=" + unmatched.uuidString() + " event=recognitionStarted",
                      }));
}

TEST_F(DesktopScanImportProcessingTest, AStagePastItsLimitFailsTheJobWithTheTimeOutTextAndMarksItsRow)
{
    // One stage is held per case: the extraction when holdsExtraction is true, the enrichment
    // otherwise.
    struct Case {
        bool holdsExtraction;
        DesktopScanJob::Status status;
        std::string notes;
    };
    const std::vector<Case> cases{
        {true, DesktopScanJob::Status::failed,
         "failed:scan:Card recognition did not complete during recognition-extract."},
        // The draft stored by the extraction lets the enrichment be run again.
        {false, DesktopScanJob::Status::pendingEnrichment,
         "failed:catalog-match:Card recognition did not complete during recognition-enrich."},
    };
    for (const auto& entry : cases) {
        // The old harness is destroyed before the new one is built, and every case gets a folder
        // of its own, so neither rows nor held engine calls carry over.
        harness.reset();
        harness = std::make_unique<DesktopScanImportHarness>(folder.path() / (entry.holdsExtraction ? "e" : "m"));
        engine().holdsExtraction = entry.holdsExtraction;
        engine().holdsEnrichmentUntilCancelled = !entry.holdsExtraction;
        const auto id = queueStill(scanQueueTestPhoto(Qt::red));

        process();
        // Waits until the held stage has been entered, so that the limit is passed during that
        // stage. With the extraction held that is 2 - 1 = 1 call, otherwise 2 - 0 = 2, one
        // extraction and one enrichment.
        ASSERT_TRUE(
            eventually([&] { return engine().extractions + engine().enrichments == 2 - entry.holdsExtraction; }));
        passStageLimit();
        ASSERT_TRUE(eventually([&] { return runEnded(); }));

        const auto& job = jobNamed(id);
        EXPECT_EQ(job.status, entry.status);
        EXPECT_EQ(job.errorMessage, L10n::text("scanner.recognition_timeout"));
        ASSERT_TRUE(job.scanRecord);
        const auto row = harness->stored(job.scanRecord->id);
        // The row is unidentified in both cases, even where the job itself stays
        // pendingEnrichment; the notes tell which stage failed.
        EXPECT_EQ(row->recognitionStatus, RecognitionStatus::unidentified);
        EXPECT_EQ(row->notes, entry.notes);
    }
}

TEST_F(DesktopScanImportProcessingTest, AFileJobIsReadFromItsFileAndAJobWithoutAnyImageFailsWithoutARow)
{
    engine().answer({{Keys::pikachuBase}});
    const auto photo = folder.path() / "dropped.jpg";
    const auto bytes = scanQueueTestPhoto(Qt::red);
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before the model reads it.
    std::ofstream(photo, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Both jobs start without bytes and with a url that leads to no file. Pointing one of them at
    // the photo below is the whole difference between the two.
    const auto fromFile = queueStill({});
    const auto empty = queueStill({});
    auto jobs = model().jobs();
    std::ranges::find(jobs, fromFile, &DesktopScanJob::id)->url = photo;
    model().setJobs(std::move(jobs));

    process();
    ASSERT_TRUE(eventually([&] { return runEnded() && model().remainingCount() == 0; }));

    EXPECT_EQ(jobNamed(empty).status, DesktopScanJob::Status::failed);
    // No bytes are no picture: the words for a file that is none.
    EXPECT_EQ(jobNamed(empty).errorMessage, L10n::text("scanner.image_unreadable"));
    // No row is begun for a job whose picture could not be read, so the single row counted below
    // belongs to the file job.
    EXPECT_FALSE(jobNamed(empty).scanRecord);
    EXPECT_EQ(jobNamed(fromFile).status, DesktopScanJob::Status::review);
    EXPECT_FALSE(jobNamed(fromFile).previewJPEG.empty());
    EXPECT_EQ(storedScanCount(), 1);
}

TEST_F(DesktopScanImportProcessingTest, AnEngineWithoutStagesThatFailsMarksTheRowWithTheScanStage)
{
    harness.reset();
    // The second argument takes the place of the scripted engine with a service that offers just
    // the one-call recognition.
    harness = std::make_unique<DesktopScanImportHarness>(folder.path() / "single",
                                                         std::make_shared<DesktopScanImportBrokenRecognition>());
    const auto id = queueStill(scanQueueTestPhoto(Qt::red));

    process();
    ASSERT_TRUE(eventually([&] { return runEnded() && model().remainingCount() == 0; }));

    const auto& job = jobNamed(id);
    EXPECT_EQ(job.status, DesktopScanJob::Status::failed);
    EXPECT_EQ(job.errorMessage, "engine broke");
    // Without separate stages the failure is filed under "scan", the same prefix as a failed
    // extraction.
    EXPECT_EQ(harness->stored(job.scanRecord->id)->notes, "failed:scan:engine broke");
}

TEST_F(DesktopScanImportProcessingTest, CancellingDropsTheCaptureBegunInThisAttemptAndLeavesTheRestQueued)
{
    engine().holdsExtraction = true;
    const auto waiting = queueStill(scanQueueTestPhoto(Qt::red));
    const auto running = queueStill(scanQueueTestPhoto(Qt::blue));
    process();
    ASSERT_TRUE(eventually([&] { return engine().extractions == 1; }));
    // The running job's row exists before its extraction has ended. Without this check, the count
    // of zero after cancelling could also mean that no row had been begun.
    ASSERT_EQ(storedScanCount(), 1);

    model().cancelActiveScanProcessing();
    ASSERT_TRUE(eventually([&] { return runEnded(); }));

    // The cancelled job leaves the queue altogether and takes its row with it, while the job that
    // had not started stays queued.
    ASSERT_EQ(model().jobs().size(), 1U);
    EXPECT_EQ(model().jobs().front().id, waiting);
    EXPECT_EQ(model().jobs().front().status, DesktopScanJob::Status::queued);
    EXPECT_NE(model().jobs().front().id, running);
    EXPECT_EQ(storedScanCount(), 0);
    // Still one extraction, so the run stopped and did not go on to the waiting job.
    EXPECT_EQ(engine().extractions, 1);
    EXPECT_TRUE(harness->queue.decoded->scannerTransientDomainsSuspended());
}

TEST_F(DesktopScanImportProcessingTest, AJobRemovedWhileItsCardIsMatchedIsAbandonedAndTheLoopGoesOn)
{
    engine().answer({{Keys::pikachuBase}});
    // Holding the enrichment keeps the newer job at a point where its row is already stored, which
    // makes the deletion checked below meaningful.
    engine().holdEnrichments(1);
    const auto next = queueStill(scanQueueTestPhoto(Qt::red));
    const auto removed = queueStill(scanQueueTestPhoto(Qt::blue));
    process();
    ASSERT_TRUE(eventually([&] { return engine().heldNow == 1; }));
    // A copy, not a reference, because the job that holds the record is erased next.
    const auto removedRow = jobNamed(removed).scanRecord;
    ASSERT_TRUE(removedRow);

    // The job is taken out through setJobs() and not through remove(), so it is the run that has
    // to notice the loss and delete the row.
    auto jobs = model().jobs();
    std::erase_if(jobs, [&](const DesktopScanJob& job) { return job.id == removed; });
    model().setJobs(std::move(jobs));
    engine().release();
    ASSERT_TRUE(eventually([&] { return runEnded() && model().remainingCount() == 0; }));

    EXPECT_FALSE(harness->stored(removedRow->id));
    ASSERT_EQ(model().jobs().size(), 1U);
    EXPECT_EQ(jobNamed(next).status, DesktopScanJob::Status::review);
    EXPECT_EQ(storedScanCount(), 1);
}

TEST_F(DesktopScanImportProcessingTest, OnlyTheSelectedJobsRecognitionReplacesTheSuggestionAndClearsThePick)
{
    // Charizard goes to the selected job, which is newer and runs first; Pikachu goes to the
    // other.
    engine().answer({{Keys::charizard}, {Keys::pikachuBase}});
    const auto other = queueStill(scanQueueTestPhoto(Qt::red));
    const auto selected = queueStill(scanQueueTestPhoto(Qt::blue));
    model().review().setSelectedID(selected);
    // The pick is a card other than the one the selected job will get, so a pick left standing
    // could not be mistaken for the new suggestion.
    const auto pick = ScanMatchComparisonCandidate::fromAutomatic({.cardID = CardID(Keys::pikachuBase)},
                                                                  ScanMatchComparisonOrigin::alternateAutomatic);
    model().matchComparison().setSelected(pick);

    process();
    ASSERT_TRUE(eventually([&] { return runEnded() && model().remainingCount() == 0; }));

    // The selected job went first and answered Charizard; the other job's Pikachu left the comparison alone.
    ASSERT_TRUE(model().matchComparison().suggested());
    EXPECT_EQ(model().matchComparison().suggested()->id(), CardID(Keys::charizard));
    EXPECT_EQ(model().matchComparison().suggested()->origin, ScanMatchComparisonOrigin::automaticSuggestion);
    EXPECT_EQ(model().matchComparison().selected(), std::nullopt);
    EXPECT_EQ(jobNamed(other).status, DesktopScanJob::Status::review);
    // The selected job's stored photo was loaded for the review before its status was final.
    EXPECT_TRUE(model().review().reviewDisplayJPEG());
}

TEST_F(DesktopScanImportProcessingTest, AModelClosedWhileAJobsFileIsReadEndsTheRunWithoutARow)
{
    const auto photo = folder.path() / "dropped.jpg";
    const auto bytes = scanQueueTestPhoto(Qt::red);
    std::ofstream(photo, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const auto id = queueStill({});
    auto jobs = model().jobs();
    jobs.front().url = photo;
    model().setJobs(std::move(jobs));
    // Created before processing starts, so the read of the job's file is kept waiting on the
    // workers while the model is destroyed.
    HeldWorkers workers;
    process();
    ASSERT_TRUE(eventually([&] { return jobNamed(id).status == DesktopScanJob::Status::processing; }));

    harness->model.reset();
    workers.release();
    // First the workers finish the read, then several turns of the event loop deliver what they
    // posted, as one continuation may post another. Work that outlived the model would show up
    // here.
    QThreadPool::globalInstance()->waitForDone();
    for (int turn = 0; turn < 20; ++turn) {
        QCoreApplication::processEvents();
    }

    EXPECT_EQ(storedScanCount(), 0);
    EXPECT_EQ(engine().extractions, 0);
}

} // namespace
} // namespace tessavane::testing
