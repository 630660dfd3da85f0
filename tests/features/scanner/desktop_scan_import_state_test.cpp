/*
 * Checks the import model's plain state: what a new model holds, how job statuses feed the
 * counters and the list, which setters notify on an equal value, and what cancelling releases.
 * Jobs are built in memory and handed over with setJobs, and the counters and list rows are then
 * read from the model. A state with a chosen epoch or review load is written through
 * DesktopScanImportTestAccess. Signal spies are attached just before the calls they measure, so
 * that earlier setup is not counted.
 */
#include "features/scanner/desktop_scan_import_fixture.h"

#include <QAbstractItemModel>

#include <gtest/gtest.h>
#include <limits>

namespace tessavane::testing {
namespace {

class DesktopScanImportStateTest : public ::testing::Test {
protected:
    DesktopScanImportViewModel& model() { return *harness.model; }

    // The random id keeps jobs apart although they share one file name. No image, result or scan
    // record is set here; a test that needs them adds them to the returned job.
    static DesktopScanJob jobWith(DesktopScanJob::Status status)
    {
        DesktopScanJob job;
        job.id = UUID::random();
        job.url = "card.jpg";
        job.status = status;
        return job;
    }

    // Declared before the harness on purpose: members are built in declaration order and destroyed
    // in reverse, so the folder exists when the harness takes its path and is removed after the
    // harness is gone.
    TemporaryDirectory folder;
    DesktopScanImportHarness harness{folder.path()};
};

TEST_F(DesktopScanImportStateTest, ANewModelStartsEmptyInReviewModeWithNothingRunning)
{
    EXPECT_TRUE(model().jobs().empty());
    EXPECT_EQ(model().reviewCount(), 0);
    EXPECT_EQ(model().unidentifiedCount(), 0);
    EXPECT_EQ(model().remainingCount(), 0);
    EXPECT_EQ(model().review().workspaceMode(), DesktopScanWorkspaceMode::review);
    EXPECT_EQ(model().matchConfirmation().pendingCommitMode(), CollectionCommitMode::interactive);
    EXPECT_EQ(model().review().reviewLoad(), (DesktopReviewLoadCoordinator{0, false}));
    EXPECT_EQ(model().queueEpoch(), 0U);
    EXPECT_EQ(model().review().queueRevealGeneration().value(), 0U);
    EXPECT_TRUE(model().matchConfirmation().committedJobIDs().empty() &&
                model().matchConfirmation().committingJobIDs().empty());
    EXPECT_FALSE(model().hasProcessingTask() || model().jobRetry().hasEnrichmentTask() || model().isProcessing());
    EXPECT_EQ(model().jobsModel()->rowCount(), 0);
}

TEST_F(DesktopScanImportStateTest, OneJobOfEachStatusCountsThreeForReviewOneUnidentifiedAndThreeRemaining)
{
    using Status = DesktopScanJob::Status;
    std::vector<DesktopScanJob> jobs;
    // Queued, processing and matching make up the three remaining. The three counters add up to 3
    // + 1 + 3 = 7 for nine jobs, so at least two statuses enter none of them.
    for (const auto status : {Status::queued, Status::processing, Status::matching, Status::recognized, Status::review,
                              Status::pendingEnrichment, Status::unidentified, Status::failed, Status::confirmed}) {
        jobs.push_back(jobWith(status));
    }
    model().setJobs(jobs);

    EXPECT_EQ(model().reviewCount(), 3);
    EXPECT_EQ(model().unidentifiedCount(), 1);
    EXPECT_EQ(model().remainingCount(), 3);
    auto* rows = model().jobsModel();
    ASSERT_EQ(rows->rowCount(), 9);
    // Rows keep the order of the job list: queued is row 0 and failed, eighth in the list above,
    // is row 7. Without a role argument the model answers for the display role, which is the file
    // name.
    EXPECT_EQ(rows->data(rows->index(7, 0), DesktopScanJobListModel::statusRole).toString(), "failed");
    EXPECT_EQ(rows->data(rows->index(0, 0)).toString(), "card.jpg");
}

TEST_F(DesktopScanImportStateTest, OnlyAStrongAutomaticMatchIsRecognized)
{
    using Status = DesktopScanJob::Status;
    struct Case {
        ScanClassificationOutcome outcome;
        RecognitionMatchCategory category;
        Status expected;
    };
    // The category decides between recognized and review for an automatic match. The strong rows
    // with another outcome show that strength alone does not recognize a card: needsReview with
    // strong stays in review.
    const std::vector<Case> cases{
        {ScanClassificationOutcome::autoMatch, RecognitionMatchCategory::strong, Status::recognized},
        {ScanClassificationOutcome::autoMatch, RecognitionMatchCategory::likely, Status::review},
        {ScanClassificationOutcome::needsReview, RecognitionMatchCategory::strong, Status::review},
        {ScanClassificationOutcome::pendingEnrichment, RecognitionMatchCategory::strong, Status::pendingEnrichment},
        {ScanClassificationOutcome::catalogUnavailable, RecognitionMatchCategory::strong, Status::unidentified},
        {ScanClassificationOutcome::noTextRead, RecognitionMatchCategory::none, Status::unidentified},
        {ScanClassificationOutcome::noMatch, RecognitionMatchCategory::weak, Status::unidentified},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(DesktopScanImportViewModel::desktopStatus(entry.outcome, entry.category), entry.expected);
    }
}

TEST_F(DesktopScanImportStateTest, AnEqualValueNotifiesNothingWhileJobsFeedbackAndTheAddFormAlwaysNotify)
{
    QSignalSpy selected(&model().review(), &DesktopScanReviewFlow::selectedIDChanged);
    QSignalSpy jobs(&model(), &DesktopScanImportViewModel::jobsChanged);
    QSignalSpy feedback(&model(), &DesktopScanImportViewModel::feedbackChanged);
    QSignalSpy message(&model().photoIntake(), &DesktopScanPhotoIntake::invalidDropMessageChanged);
    const auto id = UUID::random();

    // The first call changes the selection from none to the id and notifies; the second finds the
    // same id and stays silent, hence a count of 1.
    model().review().setSelectedID(id);
    model().review().setSelectedID(id);
    model().photoIntake().setInvalidDropMessage(std::nullopt);
    // The list is empty already, yet both calls notify: a new list is announced without being
    // compared with the old one. Feedback behaves the same for a repeated null.
    model().setJobs({});
    model().setJobs({});
    model().setFeedback(nullptr);
    model().setFeedback(nullptr);

    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(message.count(), 0);
    EXPECT_EQ(jobs.count(), 2);
    EXPECT_EQ(feedback.count(), 2);
}

TEST_F(DesktopScanImportStateTest, CancellingAtTheLargestEpochWrapsToZeroAndReleasesWhatJobsHold)
{
    // Epochs are unsigned and wrap: one step past the largest value is 0. A later epoch is
    // therefore not always the larger number.
    DesktopScanImportTestAccess::setQueueEpoch(model(), std::numeric_limits<std::uint64_t>::max());
    DesktopScanImportTestAccess::setReviewLoad(model(), {std::numeric_limits<std::uint64_t>::max(), true});
    auto job = jobWith(DesktopScanJob::Status::review);
    job.imageData = scanQueueTestPhoto(Qt::green);
    job.result = CardRecognitionResult{};
    job.result->normalizedImage.normalizedData = job.imageData;
    job.result->footerOCRDebugJPEG = job.imageData;
    job.result->candidates.push_back({.cardID = CardID("card-1")});
    model().setJobs({job});
    model().review().setReviewDisplayJPEG(job.imageData);
    model().matchConfirmation().setPendingScanAttachment(CollectionScanAttachment{});
    // Attached after the setup, so the single count belongs to the cancel and not to the epoch
    // written above.
    QSignalSpy epoch(&model(), &DesktopScanImportViewModel::queueEpochChanged);

    model().cancelActiveScanProcessing();

    EXPECT_EQ(model().queueEpoch(), 0U);
    EXPECT_EQ(epoch.count(), 1);
    EXPECT_EQ(model().review().reviewLoad(), (DesktopReviewLoadCoordinator{0, false}));
    EXPECT_EQ(model().review().reviewDisplayJPEG(), std::nullopt);
    EXPECT_EQ(model().matchConfirmation().pendingScanAttachment(), std::nullopt);
    const auto& kept = model().jobs().front();
    // Cancelling gives up image bytes, not the outcome: the status and the candidate stay, so the
    // scan can still be reviewed.
    EXPECT_EQ(kept.status, DesktopScanJob::Status::review);
    EXPECT_TRUE(kept.imageData.empty());
    ASSERT_TRUE(kept.result);
    EXPECT_TRUE(kept.result->normalizedImage.normalizedData.empty());
    EXPECT_EQ(kept.result->footerOCRDebugJPEG, std::nullopt);
    EXPECT_EQ(kept.result->candidates.size(), 1U);
}

} // namespace
} // namespace tessavane::testing
