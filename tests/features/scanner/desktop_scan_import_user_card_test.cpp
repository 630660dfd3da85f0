/*
 * Covers two ways to rescue a scan: creating a user card for it, and replacing its picture. A test
 * puts a job into the model with showJob, may open the form with prepareCreateCard, and saves
 * through a coroutine that is waited for; the outcome is then read from the job, the stored row
 * and the match confirmation. beginResolve claims a stored row, which the tests use both to block
 * a save and to show that a finished save holds no claim.
 */
#include "features/collection_item/item_sheet_test_fixture.h"
#include "features/scanner/desktop_scan_import_action_fixture.h"
#include "foundation/localization/l10n.h"

#include <QCoroTask>

#include <fstream>

namespace tessavane::testing {
namespace {

using Status = DesktopScanJob::Status;
namespace Keys = CatalogFixtureKeys;

class DesktopScanImportUserCardTest : public DesktopScanImportActionTest {
public:
    static UserCreatedCardDraft named(std::string title)
    {
        UserCreatedCardDraft draft;
        draft.title = std::move(title);
        return draft;
    }
    // Blocks until the save has finished while the event loop keeps running, so the assertions
    // after it see the final state. The draft is taken by value and moved into the coroutine.
    bool save(UserCreatedCardDraft draft)
    {
        return QCoro::waitFor(model->userCardCreation().saveUserCreatedCard(std::move(draft)));
    }
};

TEST_F(DesktopScanImportUserCardTest, TheFormIsPrefilledFromTheResultWithTheStoredHash)
{
    // Two sources meet in one form: the title comes from the match in the result, the hash from
    // the draft stored with the scan.
    showJob(jobOf(Status::unidentified, storedScan(true), matchOf(Keys::pikachuBase)));

    model->userCardCreation().prepareCreateCard();

    ASSERT_TRUE(model->userCardCreation().createCardDraft());
    EXPECT_TRUE(model->userCardCreation().showCreateCard());
    EXPECT_EQ(model->userCardCreation().createCardDraft()->title, "Pikachu");
    EXPECT_EQ(model->userCardCreation().createCardDraft()->perceptualHash, "00ff00ff00ff00ff");

    // Neither a result nor a stored draft: an empty form.
    model->userCardCreation().setShowCreateCard(false);
    showJob(jobOf(Status::unidentified, storedScan()));
    model->userCardCreation().prepareCreateCard();
    EXPECT_EQ(model->userCardCreation().createCardDraft()->title, "");
    EXPECT_EQ(model->userCardCreation().createCardDraft()->perceptualHash, std::nullopt);
    // Even an empty title has a provenance entry, marked blank. The lookup uses at(), which throws
    // when the key is missing.
    EXPECT_EQ(model->userCardCreation().createCardDraft()->fieldProvenance.at("title"), OCRFieldProvenance::blank);
}

TEST_F(DesktopScanImportUserCardTest, SavingForAJobWithoutResultLinksTheScanAndOpensTheForm)
{
    const auto row = storedScan(true);
    const auto id = showJob(jobOf(Status::unidentified, row));
    model->userCardCreation().prepareCreateCard();

    EXPECT_TRUE(save(named("Sparky")));

    // The card id is built from the scan's id, so it can be worked out here without asking the
    // catalog.
    const auto cardID = CardID("card.user." + row.id.rawValue());
    const auto* job = findJob(id);
    EXPECT_EQ(job->status, Status::recognized);
    EXPECT_EQ(job->scanRecord->cardID, cardID);
    EXPECT_EQ(storedRow(row.id)->selectedCardID, cardID);
    EXPECT_EQ(storedRow(row.id)->recognitionStatus, RecognitionStatus::identified);
    ASSERT_TRUE(model->matchConfirmation().showAdd());
    EXPECT_EQ(model->matchConfirmation().showAdd()->card.id, cardID);
    EXPECT_EQ(model->matchConfirmation().pendingAddJobID(), id);
    EXPECT_FALSE(model->userCardCreation().showCreateCard());
    // The claim can be taken again, so the save no longer holds the row.
    EXPECT_TRUE(harness.queue->beginResolve(row.id));
    // Work handed to the global pool is finished first; otherwise a late price request could
    // arrive after the check for none.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(prices->cards().empty());
}

TEST_F(DesktopScanImportUserCardTest, SavingForAJobWithAResultConfirmsTheNewCard)
{
    const auto row = storedScan(true);
    // With a result present the save goes on through the match confirmation, which leaves the job
    // among the committing ids. The form is not opened first, so saving does not depend on
    // prepareCreateCard.
    const auto id = showJob(jobOf(Status::unidentified, row, matchOf(Keys::pikachuBase)));

    EXPECT_TRUE(save(named("Sparky")));

    EXPECT_EQ(findJob(id)->status, Status::recognized);
    EXPECT_EQ(storedRow(row.id)->selectedCardID, CardID("card.user." + row.id.rawValue()));
    EXPECT_TRUE(model->matchConfirmation().committingJobIDs().contains(id));
    EXPECT_TRUE(model->matchConfirmation().showAdd());
}

TEST_F(DesktopScanImportUserCardTest, AScanResolvedElsewhereGetsNoCard)
{
    const auto row = storedScan(true);
    const auto id = showJob(jobOf(Status::unidentified, row));
    const auto before = userCardCount();
    // Takes the claim before the save, standing in for another place that resolves the same scan.
    // The save must then stop before it writes a card, which the unchanged count shows.
    ASSERT_TRUE(harness.queue->beginResolve(row.id));

    EXPECT_FALSE(save(named("Sparky")));

    EXPECT_EQ(userCardCount(), before);
    EXPECT_EQ(findJob(id)->status, Status::unidentified);
    EXPECT_FALSE(model->matchConfirmation().showAdd());
}

TEST_F(DesktopScanImportUserCardTest, AFailedCreationIsReportedAndChangesNothing)
{
    model->setFeedback(&feedback);
    const auto row = storedScan(true);
    const auto id = showJob(jobOf(Status::unidentified, row));
    model->userCardCreation().prepareCreateCard();
    // Makes the write fail with a genuine database error. The form is prepared beforehand, so the
    // missing table is met by the save alone.
    catalog.database().execute("ALTER TABLE cards RENAME TO cards_away;");

    EXPECT_FALSE(save(named("Sparky")));

    ASSERT_TRUE(feedback.current());
    EXPECT_EQ(feedback.current()->title, L10n::text("feedback.unable_to_save"));
    EXPECT_EQ(findJob(id)->status, Status::unidentified);
    EXPECT_TRUE(model->userCardCreation().showCreateCard());
    // A failed save must give its claim back too, or the scan could not be resolved on a second
    // try.
    EXPECT_TRUE(harness.queue->beginResolve(row.id));
}

using DesktopScanImportImageReplacementTest = DesktopScanImportActionTest;

TEST_F(DesktopScanImportImageReplacementTest, AReplacedImageThatCannotBeEnrichedIsProcessedAgain)
{
    struct Case {
        const char* name;
        bool withRow;
    };
    for (const auto& [name, withRow] : {Case{"never stored", false}, Case{"stored without draft", true}}) {
        SCOPED_TRACE(name);
        auto failed = jobOf(Status::failed, withRow ? std::optional(storedScan()) : std::nullopt);
        failed.errorMessage = "boom";
        const auto id = showJob(std::move(failed));
        model->review().setReviewDisplayJPEG(DesktopScanJob::Bytes{1, 2, 3});

        model->imageReplacement().replaceImage(id, scanQueueTestPhoto(Qt::darkGreen, 2000, 2800));

        const auto* job = findJob(id);
        EXPECT_EQ(job->status, Status::queued);
        EXPECT_EQ(job->errorMessage, std::nullopt);
        EXPECT_EQ(job->result, std::nullopt);
        // The 2000 by 2800 photo is reduced by 0.5625 on both sides, 2000 to 1125 and 2800 to
        // 1575, which keeps its 5:7 shape.
        EXPECT_EQ(ImageCacheManager::dimensions(job->imageData), std::make_pair(1125, 1575));
        EXPECT_LE(ImageCacheManager::dimensions(job->previewJPEG)->second, 160);
        EXPECT_EQ(model->review().reviewDisplayJPEG(), std::nullopt);
        // The retry finds no draft, so the processing loop takes the job.
        ASSERT_TRUE(eventually([this] { return model->hasProcessingTask(); }));
        // The order matters between the two cases: stop the processing, let running workers end,
        // deliver what they posted, then empty the list. A late result from the first case could
        // otherwise reach the second.
        model->cancelActiveScanProcessing();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        model->setJobs({});
    }
}

TEST_F(DesktopScanImportImageReplacementTest, TheCropSourceIsPublishedOnlyForTheJobStillSelected)
{
    auto withBytes = jobOf(Status::review);
    // These bytes are no image, so getting them back unchanged shows that bytes held in memory are
    // published without decoding.
    withBytes.imageData = {4, 5, 6};
    showJob(std::move(withBytes));
    QCoro::waitFor(model->imageReplacement().loadEditSource());
    EXPECT_EQ(model->imageReplacement().editSourceJPEG(), DesktopScanJob::Bytes({4, 5, 6}));

    // An original that is no valid image is read on a worker, as it is.
    const auto row = storedScan();
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // load reads it.
    std::ofstream(catalog.folder() / "Images/Scans" / row.id.rawValue() / "original.jpg") << "not a jpeg";
    showJob(jobOf(Status::review, row));
    // Clears the earlier bytes, so that the next check cannot pass on them.
    model->imageReplacement().setEditSourceJPEG(std::nullopt);
    QCoro::waitFor(model->imageReplacement().loadEditSource());
    EXPECT_EQ(model->imageReplacement().editSourceJPEG(),
              DesktopScanJob::Bytes({'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'}));

    model->imageReplacement().setEditSourceJPEG(std::nullopt);
    // The load is started but not yet waited for, and the selection goes away in between. When the
    // bytes arrive their job is no longer selected, so they are dropped.
    auto loading = model->imageReplacement().loadEditSource();
    model->review().setSelectedID(std::nullopt);
    QCoro::waitFor(std::move(loading));
    EXPECT_EQ(model->imageReplacement().editSourceJPEG(), std::nullopt);
}

} // namespace
} // namespace tessavane::testing
