/*
 * Follows a scan match from the user's confirmation to the saved card. Confirming claims the job,
 * stores the chosen card in the scan row, asks for a price refresh and opens the add form;
 * dismissing the form then reads the row again to decide whether the job is finished or goes back
 * to the review. The tests check the stored row, the job list and the claims together, because a
 * refused or failed confirmation must leave no claim behind. One test follows the whole path
 * through the log trace.
 */
#include "features/collection_item/add_to_collection_view_model.h"
#include "features/collection_item/item_sheet_test_fixture.h"
#include "features/scanner/desktop_scan_import_action_fixture.h"
#include "foundation/localization/l10n.h"
#include "support/captured_log.h"

#include <QCoroTask>

#include <algorithm>

namespace tessavane::testing {
namespace {

using Status = DesktopScanJob::Status;
namespace Keys = CatalogFixtureKeys;

class DesktopScanImportConfirmationTest : public DesktopScanImportActionTest {
public:
    void confirm(const char* cardID, ScanMatchSource source = ScanMatchSource::automaticMatch)
    {
        // Waits until the confirmation coroutine has ended, so the tests see its final state. The
        // add form may then be open, but it has not been saved.
        QCoro::waitFor(model->matchConfirmation().confirm({.cardID = CardID(cardID), .source = source}));
    }
    bool committing(const UUID& id) const { return model->matchConfirmation().committingJobIDs().contains(id); }
};

// The capture trace's lines of one capture, in order.
std::vector<std::string> captureTraceOf(const CapturedLog& log, const UUID& capture)
{
    std::vector<std::string> lines;
    for (const auto& message : log.messages(AppLogCategory::recognition)) {
        // The id must be followed directly by the event, so only trace lines of exactly this
        // capture match, not other messages that mention it.
        if (message.find(" captureID=" + capture.uuidString() + " event=") != std::string::npos) {
            lines.push_back(message);
        }
    }
    return lines;
}

// A photo dropped twice is queued once, recognised, confirmed from the review and committed: its trace tells each
// step in turn.
TEST_F(DesktopScanImportConfirmationTest, TheTraceFollowsOneDroppedScanFromDropToCommit)
{
    // Without this, extraction throws and the job never gets a result to confirm.
    engine->extracts = true;
    // Capturing starts before the first drop, otherwise the "enqueued" line would be missing from
    // the trace.
    CapturedLog log;
    const auto capture = UUID::random();
    const auto photo = scanQueueTestPhoto(Qt::red, 600, 840);
    EXPECT_EQ(model->photoIntake().enqueue(photo, "still.jpg", capture), capture);
    // The second drop has the same capture id. It returns that id again but adds no job, and the
    // trace notes it as a duplicate.
    EXPECT_EQ(model->photoIntake().enqueue(photo, "still.jpg", capture), capture);
    // Processing has to be over and the result stored in the job before it can be selected for the
    // review. The review then enables its actions a little later, hence the second wait.
    ASSERT_TRUE(eventually([&] { return !model->isProcessing() && findJob(capture) && findJob(capture)->result; }));
    model->review().setSelectedID(capture);
    ASSERT_TRUE(eventually([this] { return !model->review().reviewActionsDisabled(); }));

    QCoro::waitFor(model->matchConfirmation().confirmPrimary());
    auto* form = model->matchConfirmation().pendingAddModel();
    ASSERT_NE(form, nullptr);
    // Saving the form commits the card. The dismissal that follows, not the save, links the new
    // item to the scan, which is why the link is the last line of the trace.
    QCoro::waitFor(form->save(false, false));
    QCoro::waitFor(model->matchConfirmation().handleAddSheetDismissed());
    const auto phase = gate.phase(capture);
    ASSERT_TRUE(phase && std::holds_alternative<ScanCaptureCommitGate::Committed>(*phase));
    // The gate remembers which item the capture was committed to; the same id must appear in the
    // trace's last two lines.
    const auto item = std::get<ScanCaptureCommitGate::Committed>(*phase).itemID.rawValue();

    const auto event = [&capture](const std::string& tag, const std::string& rest) {
        return tag + " captureID=" + capture.uuidString() + " event=" + rest;
    };
    // Compares the whole list, so an extra, missing or reordered step fails the test, not just a
    // wrong one.
    EXPECT_EQ(captureTraceOf(log, capture),
              (std::vector<std::string>{
                  event("[ScanQueue]", "enqueued"),
                  event("[ScanQueue]", "duplicateEnqueueIgnored"),
                  event("[ScanProcessing]", "recognitionStarted"),
                  event("[ScanProcessing]", std::string("recognitionCompleted cardID=") + Keys::pikachuBase),
                  event("[ScanReview]", "confirmRequested source=button"),
                  event("[ScanReview]", "confirmationClaimed"),
                  event("[ScanCommit]", "commitStarted"),
                  event("[ScanCommit]", std::string("commitRequested cardID=") + Keys::pikachuBase),
                  event("[ScanCommit]", "commitCompleted collectionItemID=" + item),
                  event("[ScanReview]", "collectionItemLinked collectionItemID=" + item),
              }));
}

TEST_F(DesktopScanImportConfirmationTest, AConfirmedMatchIsStoredAndOpensTheFormInTheModeTheSettingsAsk)
{
    // Only the setting that increments compatible copies allows the automatic commit mode. Asking
    // and always creating a copy both need the user's say in the form, so they give the
    // interactive mode.
    struct Case {
        AddExistingBehavior behavior;
        CollectionCommitMode mode;
    };
    for (const auto& [behavior, mode] :
         {Case{AddExistingBehavior::incrementWhenCompatible, CollectionCommitMode::automaticScanConfirmation},
          Case{AddExistingBehavior::ask, CollectionCommitMode::interactive},
          Case{AddExistingBehavior::alwaysCreateCopy, CollectionCommitMode::interactive}}) {
        saveSettings([behavior](AppSettings& settings) {
            settings.addExistingBehavior = behavior;
            settings.scanImageRetention = ScanImageRetention::confirmedOnly;
        });
        const auto row = storedScan();
        const auto id = showJob(jobOf(Status::review, row, matchOf(Keys::pikachuBase)));

        // The match proposed Pikachu but the user picks Raichu by hand, so every check below must
        // find the chosen card and not the proposed one.
        confirm(Keys::raichu, ScanMatchSource::manualCatalogSelection);

        const auto stored = storedRow(row.id);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->selectedCardID, CardID(Keys::raichu));
        EXPECT_EQ(stored->recognitionStatus, RecognitionStatus::identified);
        EXPECT_EQ(findJob(id)->status, Status::recognized);
        EXPECT_EQ(findJob(id)->scanRecord->selectedCardID, CardID(Keys::raichu));
        EXPECT_EQ(model->matchConfirmation().pendingCommitMode(), mode);
        ASSERT_TRUE(model->matchConfirmation().showAdd());
        EXPECT_EQ(model->matchConfirmation().showAdd()->card.id, CardID(Keys::raichu));
        ASSERT_NE(model->matchConfirmation().pendingAddModel(), nullptr);
        EXPECT_EQ(model->matchConfirmation().pendingAddModel()->commitMode(), mode);
        EXPECT_EQ(model->matchConfirmation().pendingAddJobID(), id);
        // The stored original is handed over by path, not by bytes.
        ASSERT_TRUE(model->matchConfirmation().pendingScanAttachment());
        EXPECT_TRUE(model->matchConfirmation().pendingScanAttachment()->imageData.empty());
        EXPECT_EQ(model->matchConfirmation().pendingScanAttachment()->relativePath,
                  "Images/Scans/" + row.id.rawValue() + "/original.jpg");
        // The attachment carries the job's id as its capture id, which ties the later commit to
        // this scan.
        EXPECT_EQ(model->matchConfirmation().pendingScanAttachment()->captureID, id);
        // Two separate flags: the confirmation call itself is over, but the job stays claimed as
        // long as its add form is open, so it cannot be confirmed a second time.
        EXPECT_TRUE(committing(id));
        EXPECT_FALSE(model->matchConfirmation().isConfirmingMatch());
        // The resolve claim ends with the call.
        EXPECT_TRUE(harness.queue->beginResolve(row.id));
        // The check above took the claim itself, so it has to be given back.
        harness.queue->endResolve(row.id);

        // Closes the form without a save and empties the list, so the next setting starts without
        // an open form or an old job.
        QCoro::waitFor(model->matchConfirmation().handleAddSheetDismissed());
        model->setJobs({});
    }
    // Price refreshes run on the thread pool, so the list is complete only after it has finished.
    // Three settings with one confirmation each give three entries.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(prices->cards(), std::vector<CardID>(3, CardID(Keys::raichu)));
}

TEST_F(DesktopScanImportConfirmationTest, ACardTheUserCreatedGetsNoPriceRefresh)
{
    showJob(jobOf(Status::review, storedScan(), matchOf(Keys::pikachuBase)));

    confirm(Keys::userPikachu);

    ASSERT_TRUE(model->matchConfirmation().showAdd());
    // Without this wait an empty list would prove nothing, since a refresh could still be on its
    // way.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(prices->cards().empty());
}

TEST_F(DesktopScanImportConfirmationTest, AJobWithoutRowGetsANewIdentifiedRowWithoutAResolveClaim)
{
    // The job carries a match but no stored scan, so there is no row id on which a resolve claim
    // could be taken. Confirming has to create the row and attach it to the job.
    const auto id = showJob(jobOf(Status::review, std::nullopt, matchOf(Keys::pikachuBase)));

    confirm(Keys::pikachuBase);

    const auto* job = findJob(id);
    ASSERT_TRUE(job->scanRecord);
    const auto stored = storedRow(job->scanRecord->id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->recognitionStatus, RecognitionStatus::identified);
    // The confirmed card is the one the match proposed, so the row does not count as corrected.
    EXPECT_FALSE(stored->wasCorrected);
    EXPECT_TRUE(model->matchConfirmation().showAdd());
}

TEST_F(DesktopScanImportConfirmationTest, ConfirmingIsRefusedWhileTheReviewCannotActOrTheScanIsResolvedElsewhere)
{
    // Each case sets up one single reason to refuse on top of a job that could otherwise be
    // confirmed, so a failure points to the condition that was not respected.
    struct Case {
        const char* name;
        std::function<void(DesktopScanImportViewModel&, const UUID&, const ScanID&)> arrange;
    };
    const std::vector<Case> cases{
        {"confirming", [](auto& m, auto&, auto&) { DesktopScanImportTestAccess::setIsConfirmingMatch(m, true); }},
        {"committing", [](auto& m, auto& id, auto&) { DesktopScanImportTestAccess::insertCommittingJobID(m, id); }},
        {"committed", [](auto& m, auto& id, auto&) { DesktopScanImportTestAccess::insertCommittedJobID(m, id); }},
        {"sheet open", [](auto& m, auto&, auto&) { m.matchConfirmation().setShowAdd(CatalogCardDetail{}); }},
        {"no selection", [](auto& m, auto&, auto&) { m.review().setSelectedID(std::nullopt); }},
        {"no result",
         [](auto& m, auto& id, auto&) {
             auto jobs = m.jobs();
             jobs.front().result.reset();
             m.setJobs(jobs);
             // Selects the job again after the list has been replaced, so that the missing result
             // is the only thing in the way.
             m.review().setSelectedID(id);
         }},
        {"resolving", [this](auto&, auto&, auto& scanID) { harness.queue->beginResolve(scanID); }},
    };
    for (const auto& [name, arrange] : cases) {
        SCOPED_TRACE(name);
        const auto row = storedScan();
        const auto id = showJob(jobOf(Status::review, row, matchOf(Keys::pikachuBase)));
        arrange(*model, id, row.id);
        // Compared with a copy from before the attempt and not with an empty set, because the
        // "committing" case puts the job's id there itself.
        const auto committingBefore = model->matchConfirmation().committingJobIDs();
        CapturedLog log;

        confirm(Keys::raichu);

        // Here the scan itself is claimed by another resolve. The trace must hold this one refusal
        // and no line of a claim.
        if (std::string(name) == "resolving") {
            EXPECT_EQ(captureTraceOf(log, id),
                      std::vector<std::string>{"[ScanReview] captureID=" + id.uuidString() +
                                               " event=confirmIgnored reason=alreadyInFlight"});
        }

        EXPECT_EQ(storedRow(row.id)->selectedCardID, std::nullopt);
        EXPECT_EQ(model->matchConfirmation().committingJobIDs(), committingBefore);
        EXPECT_EQ(model->matchConfirmation().pendingAddJobID(), std::nullopt);
        // Undoes the arrangements that would block the next case. The committing and committed ids
        // can stay, because each case uses a job with a new id.
        harness.queue->endResolve(row.id);
        DesktopScanImportTestAccess::setIsConfirmingMatch(*model, false);
        model->matchConfirmation().setShowAdd(std::nullopt);
    }
}

TEST_F(DesktopScanImportConfirmationTest, AFailedRowWriteIsLoggedShownAndRolledBack)
{
    model->setFeedback(&feedback);
    const auto row = storedScan();
    const auto id = showJob(jobOf(Status::review, row, matchOf(Keys::pikachuBase)));
    // Renaming the table makes the row write fail with a genuine SQLite error, so the logged codes
    // and message come from the database itself.
    catalog.database().execute("ALTER TABLE scan_history RENAME TO scan_history_away;");
    CapturedLog log;

    confirm(Keys::raichu);

    const auto messages = log.messages();
    // Only the start of the line and the names of its fields are checked, not the values, since
    // those depend on the SQLite library.
    const auto line = std::ranges::find_if(messages, [](const std::string& message) {
        return message.starts_with("user_action_failed desktop_confirm_scan sqlite_code=");
    });
    ASSERT_NE(line, messages.end());
    EXPECT_NE(line->find(" sqlite_extended="), std::string::npos);
    EXPECT_NE(line->find(" sqlite_operation="), std::string::npos);
    EXPECT_NE(line->find(" sqlite_message="), std::string::npos);
    ASSERT_TRUE(feedback.current());
    EXPECT_EQ(feedback.current()->title, L10n::text("feedback.unable_to_confirm_scan"));
    // Everything the confirmation had claimed is returned: the job's claim, the pending form and
    // the commit mode. The job keeps its review status, and the last check shows that the scan can
    // be claimed again.
    EXPECT_FALSE(committing(id));
    EXPECT_EQ(model->matchConfirmation().pendingAddJobID(), std::nullopt);
    EXPECT_EQ(model->matchConfirmation().pendingCommitMode(), CollectionCommitMode::interactive);
    EXPECT_FALSE(model->matchConfirmation().isConfirmingMatch());
    EXPECT_FALSE(model->matchConfirmation().showAdd());
    EXPECT_EQ(findJob(id)->status, Status::review);
    EXPECT_TRUE(harness.queue->beginResolve(row.id));
}

TEST_F(DesktopScanImportConfirmationTest, ACardMissingFromTheCatalogReleasesTheJobWithAMessage)
{
    model->setFeedback(&feedback);
    const auto row = storedScan();
    const auto id = showJob(jobOf(Status::review, row, matchOf(Keys::pikachuBase)));
    // The card leaves the catalog once the choice is stored and before its detail is read.
    bool removed = false;
    // The connection ends with this body, whose locals it reads; the model outlives it until teardown.
    QObject scope;
    QObject::connect(model.get(), &DesktopScanImportViewModel::jobsChanged, &scope, [&] {
        // The status turns to recognized once the choice has been stored, which is the moment
        // between the write and the reading of the card's details. The flag is set before the
        // delete, so later signals do not delete again.
        if (!removed && findJob(id) && findJob(id)->status == Status::recognized) {
            removed = true;
            // The scan row already points to this card. With foreign keys enforced, the delete
            // could be refused or could change that row, which is checked below.
            catalog.database().execute("PRAGMA foreign_keys = OFF;");
            catalog.database().run("DELETE FROM cards WHERE id = ?;",
                                   [](SQLiteStatement& statement) { statement.bind(Keys::raichu, 1); });
        }
    });

    confirm(Keys::raichu);

    EXPECT_FALSE(committing(id));
    EXPECT_EQ(model->matchConfirmation().pendingAddJobID(), std::nullopt);
    EXPECT_EQ(model->matchConfirmation().pendingScanAttachment(), std::nullopt);
    EXPECT_FALSE(model->matchConfirmation().showAdd());
    ASSERT_TRUE(feedback.current());
    EXPECT_EQ(feedback.current()->title, L10n::text("feedback.unable_to_confirm_scan"));
    // What was written before stays, and the job can be confirmed again.
    EXPECT_EQ(findJob(id)->status, Status::recognized);
    EXPECT_EQ(storedRow(row.id)->selectedCardID, CardID(Keys::raichu));
    EXPECT_FALSE(model->review().reviewActionsDisabled());
}

TEST_F(DesktopScanImportConfirmationTest, ASavedCardReleasesTheJobCountsItAndMovesToTheNewestActiveJob)
{
    const auto olderRow = storedScan();
    // Shown first, so it ends up behind the job shown next. It is the one that remains when the
    // newer job has been completed.
    const auto older = showJob(jobOf(Status::review, olderRow, matchOf(Keys::raichu)));
    const auto row = storedScan();
    const auto id = showJob(jobOf(Status::review, row, matchOf(Keys::pikachuBase)));
    confirm(Keys::pikachuBase);
    // The form added the card and completed the scan's review.
    auto confirmed = *storedRow(row.id);
    // Sets by hand what a saved form would leave behind. The dismissal goes by this stored status:
    // a confirmed row counts as saved, while a row that is still identified sends the job back to
    // the review.
    confirmed.recognitionStatus = RecognitionStatus::confirmed;
    harness.scans->updateScan(confirmed);

    QCoro::waitFor(model->matchConfirmation().handleAddSheetDismissed());

    EXPECT_EQ(findJob(id), nullptr);
    EXPECT_EQ(model->matchConfirmation().sessionCompletedCount(), 1);
    // The finished job leaves the list, but its id is remembered as committed, so the same job
    // cannot be confirmed once more.
    EXPECT_TRUE(model->matchConfirmation().committedJobIDs().contains(id));
    EXPECT_FALSE(committing(id));
    EXPECT_EQ(model->review().selectedID(), older);
    // The queue is also asked to reveal the newly selected job, not only to select it.
    ASSERT_TRUE(model->review().queueReveal());
    EXPECT_EQ(model->review().queueReveal()->id, older);
    EXPECT_FALSE(model->matchConfirmation().showAdd());
    EXPECT_EQ(model->matchConfirmation().pendingAddModel(), nullptr);
    EXPECT_FALSE(model->matchConfirmation().isAdvancingAfterAdd());

    // With no other job waiting the review selection is cleared.
    ASSERT_TRUE(eventually([this] { return !model->review().reviewLoad().isLoading; }));
    // A confirmed job is put in front of the remaining one. When that one is completed too, the
    // confirmed job must not be selected in its place, because it is no longer active.
    model->setJobs({jobOf(Status::confirmed), model->jobs().front()});
    confirm(Keys::raichu);
    auto second = *storedRow(olderRow.id);
    second.recognitionStatus = RecognitionStatus::confirmed;
    harness.scans->updateScan(second);
    QCoro::waitFor(model->matchConfirmation().handleAddSheetDismissed());
    // The count covers the whole session, so the second card brings it to 2.
    EXPECT_EQ(model->matchConfirmation().sessionCompletedCount(), 2);
    EXPECT_EQ(model->review().selectedID(), std::nullopt);
}

TEST_F(DesktopScanImportConfirmationTest, ARowLinkedButNotConfirmedLeavesTheJobConfirmable)
{
    const auto row = storedScan();
    const auto id = showJob(jobOf(Status::review, row, matchOf(Keys::pikachuBase)));
    confirm(Keys::pikachuBase);
    auto linked = *storedRow(row.id);
    // Borrows the id of any item the catalog already holds, so the link points to an existing row.
    // The status stays identified, which is the one difference from a saved card.
    linked.collectionItemID =
        CollectionItemID(*catalog.database().queryOne("SELECT id FROM collection_items LIMIT 1;", {},
                                                      [](SQLiteStatement& statement) { return statement.string(0); }));
    harness.scans->updateScan(linked);

    QCoro::waitFor(model->matchConfirmation().handleAddSheetDismissed());

    // A link alone is not proof of a finished review. The job stays in the list, its claim is
    // released and it is not counted, so the user can confirm it again.
    ASSERT_NE(findJob(id), nullptr);
    EXPECT_EQ(findJob(id)->status, Status::recognized);
    EXPECT_FALSE(committing(id));
    EXPECT_EQ(model->matchConfirmation().sessionCompletedCount(), 0);
    EXPECT_FALSE(model->review().reviewActionsDisabled());
    EXPECT_EQ(storedRow(row.id)->recognitionStatus, RecognitionStatus::identified);
}

} // namespace
} // namespace tessavane::testing
