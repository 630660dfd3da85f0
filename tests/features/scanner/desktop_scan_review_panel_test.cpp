/*
 * Exercises the review panel as a user would, through its visible widgets, and checks the model
 * behind it. Selecting a job decides which page of the stack shows, and on the reviewing page the
 * job's status and active candidate decide the footer, the question and the buttons. Confirming
 * goes from the panel to the model, which opens an add sheet as a window of its own. Closing that
 * sheet either removes the job or returns it to review. Loading, decoding and confirming end
 * later, so tests wait for their results before acting on them.
 */
#include "features/collection_item/item_sheet_dialog.h"
#include "features/collection_item/repository_item_services.h"
#include "features/scanner/desktop_scan_add_sheet_presenter.h"
#include "features/scanner/desktop_scan_match_details.h"
#include "features/scanner/desktop_scan_picture_cache.h"
#include "features/scanner/desktop_scan_queue_row.h"
#include "features/scanner/desktop_scan_review_navigation_bar.h"
#include "features/scanner/desktop_scan_review_panel.h"
#include "features/scanner/desktop_scan_review_picture_view.h"
#include "features/scanner/desktop_scan_screens_fixture.h"
#include "features/scanner/scan_match_comparison_state.h"
#include "ui/localization/localized_text.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace tessavane::testing {
namespace {

class DesktopScanReviewPanelTest : public DesktopScanScreensTest {
public:
    // The sheet's services come from the same store and scans as the model, so what the sheet
    // saves can be seen from both sides. The helpers below need the pointer that is set here.
    DesktopScanReviewPanel& showPanel()
    {
        DesktopScanReviewPanel::Services services;
        services.addSheet.services = repositoryItemServices(*store, harness.scans.get(), &settingsStore, localImages);
        services.addSheet.confirmationGate = &gate;
        panel = new DesktopScanReviewPanel(*model, std::move(services));
        showInWindow(panel);
        return *panel;
    }

    // The visible widget of a name, or null.
    QWidget* shown(const char* name) const
    {
        // Pending events run first, so that a show or hide still on its way counts. isVisible() is
        // also false when a parent is hidden, so a widget on a page that is not current gives
        // null.
        QCoreApplication::processEvents();
        auto* widget = panel->findChild<QWidget*>(QString::fromUtf8(name));
        return widget && widget->isVisible() ? widget : nullptr;
    }
    // The text is read even if the label is hidden, so use shown() as well where visibility
    // matters.
    QString labelText(const char* name) const { return named<QLabel>(*panel, QString::fromUtf8(name))->text(); }

    // The sheet is a window of its own and is looked for among the top-level widgets. Only a
    // visible one counts, because a closed dialog may live on until it is deleted.
    ItemSheetDialog* openSheet() const
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QStringLiteral("addToCollection.sheet") && top->isVisible()) {
                return qobject_cast<ItemSheetDialog*>(top);
            }
        }
        return nullptr;
    }

    DesktopScanReviewPanel* panel = nullptr;
};

TEST_F(DesktopScanReviewPanelTest, TheNavigationCountsTheReviewableJobsAndStopsAtBothEnds)
{
    showPanel();
    // Jobs 0, 2 and 3 are reviewable; the queued and the unidentified one are skipped. The third
    // job in the list therefore reads "Review 2 of 3".
    const auto ids = queueJobs({jobOf(Status::review), jobOf(Status::queued), jobOf(Status::recognized),
                                jobOf(Status::review), jobOf(Status::unidentified)});
    struct Case {
        UUID job;
        const char* text;
        bool previous;
        bool next;
    };
    for (const auto& [job, text, previous, next] :
         {Case{ids[0], "Review 1 of 3", false, true}, Case{ids[2], "Review 2 of 3", true, true},
          Case{ids[3], "Review 3 of 3", true, false}}) {
        SCOPED_TRACE(text);
        selectJob(job);
        // The two bars show the same state, so each case is checked on both.
        for (const char* bar : {"scanReview.titleNavigation", "scanReview.bottomNavigation"}) {
            auto* navigation = named<DesktopScanReviewNavigationBar>(*panel, bar);
            ASSERT_TRUE(navigation->isVisible());
            EXPECT_EQ(navigation->label()->text(), QString::fromUtf8(text));
            EXPECT_EQ(navigation->previousButton()->isEnabled(), previous);
            EXPECT_EQ(navigation->nextButton()->isEnabled(), next);
        }
    }

    // The last case left job 3 selected, so one step back must land on job 2 and pass over nothing
    // else.
    named<DesktopScanReviewNavigationBar>(*panel, "scanReview.titleNavigation")->previousButton()->click();
    EXPECT_EQ(model->review().selectedID(), ids[2]);
    // Loading also disables the bars. Once it has ended, job 2 has a next one to go to, so only
    // the confirming flag can be what disables the button.
    ASSERT_TRUE(eventually([&] { return !model->review().reviewLoad().isLoading; }));
    DesktopScanImportTestAccess::setIsConfirmingMatch(*model, true);
    EXPECT_FALSE(
        named<DesktopScanReviewNavigationBar>(*panel, "scanReview.bottomNavigation")->nextButton()->isEnabled());
    // Cleared again, so that the selection below is not refused.
    DesktopScanImportTestAccess::setIsConfirmingMatch(*model, false);

    // A job that is not reviewable has no navigation anywhere.
    selectJob(ids[4]);
    EXPECT_EQ(shown("scanReview.titleNavigation"), nullptr);
    EXPECT_EQ(shown("scanReview.bottomNavigation"), nullptr);
}

TEST_F(DesktopScanReviewPanelTest, TheContentShowsLoadingReviewingOrNothingSelected)
{
    showPanel();
    // The pages are told apart by object name, so the test does not depend on their order in the
    // stack.
    auto* states = panel->findChild<QStackedWidget*>();
    EXPECT_EQ(states->currentWidget()->objectName(), QStringLiteral("scanReview.nothingSelected"));

    const auto id = queueJobs({jobOf(Status::review)}).front();
    // The load state is set by hand so that the loading page stays until the test ends it,
    // whatever the speed of the workers.
    DesktopScanImportTestAccess::setReviewLoad(*model, {.generation = 1, .isLoading = true});
    model->review().setSelectedID(id);
    EXPECT_EQ(states->currentWidget()->objectName(), QStringLiteral("scanReview.loading"));
    EXPECT_EQ(shown("scanReview.titleNavigation"), nullptr);

    // The generation is unchanged, so this ends the same load and does not stand for a new one.
    DesktopScanImportTestAccess::setReviewLoad(*model, {.generation = 1, .isLoading = false});
    EXPECT_EQ(states->currentWidget()->objectName(), QStringLiteral("scanReview.reviewing"));
    EXPECT_NE(shown("scanReview.titleNavigation"), nullptr);
}

TEST_F(DesktopScanReviewPanelTest, AWorkingJobShowsProcessingWithoutFooterOrDecisions)
{
    showPanel();
    // The first three statuses are still being worked on, the other three are not. Both kinds are
    // run through the same five checks, which must flip together.
    for (const auto status : {Status::queued, Status::processing, Status::matching, Status::unidentified,
                              Status::failed, Status::confirmed}) {
        SCOPED_TRACE(std::string(toString(status)));
        // Taken from the queue's own rule, so the panel and the queue must agree on which jobs are
        // working.
        const bool working = DesktopScanJob::isRemaining(status);
        const auto id = queueJobs({jobOf(status, std::nullopt, matchOf(CatalogFixtureKeys::pikachuBase))}).front();
        selectJob(id);
        // Each job has an active candidate, so decisions that are hidden are hidden because of the
        // status and not for want of a match.
        ASSERT_TRUE(model->matchComparison().active());

        EXPECT_EQ(shown("scanReview.catalogProcessing") != nullptr, working);
        EXPECT_EQ(shown("scanReview.catalogArtwork") != nullptr, !working);
        EXPECT_EQ(shown("scanReview.footer") != nullptr, !working);
        EXPECT_EQ(shown("scan.confirm.card") != nullptr, !working);
        EXPECT_EQ(shown("scan.review.notInCatalog") != nullptr, !working);
    }

    // No candidate: the photo symbol and no decisions.
    selectJob(queueJobs({jobOf(Status::unidentified, std::nullopt, resultOf({}))}).front());
    EXPECT_NE(shown("scanReview.catalogPlaceholder"), nullptr);
    EXPECT_EQ(shown("scan.confirm.card"), nullptr);
    // The frames of both pictures stay in place even when there is no catalog card to show.
    EXPECT_NE(shown("scan.review.userImage"), nullptr);
    EXPECT_NE(shown("scan.review.catalogImage"), nullptr);
}

TEST_F(DesktopScanReviewPanelTest, TheFooterFollowsTheActiveCandidate)
{
    showPanel();
    // The first candidate has a number, a confidence of 0.875 and, from the next line, a rarity.
    // The second lacks number and rarity, so switching between them shows which labels change and
    // which disappear.
    auto result = resultOf({candidate(CatalogFixtureKeys::pikachuBase, "Pikachu", "Base", "58", 0.875),
                            candidate(CatalogFixtureKeys::raichu, "Raichu", "Base", std::nullopt, 0.4)},
                           ScanClassificationOutcome::autoMatch, RecognitionMatchCategory::strong);
    result.candidates[0].rarityName = "Common";
    selectJob(queueJobs({jobOf(Status::recognized, std::nullopt, result)}).front());

    EXPECT_EQ(labelText("scanQueue.cert.comparison"), QStringLiteral("Pikachu"));
    EXPECT_EQ(labelText("scanReview.footerSet"), QStringLiteral("Base  58"));
    EXPECT_EQ(labelText("scanReview.footerRarity"), QStringLiteral("Common"));
    EXPECT_EQ(labelText("scanReview.footerConfidence"), QStringLiteral("Confidence  88%"));
    EXPECT_NE(shown("scanReview.strongMatch"), nullptr);
    // No finish is known for this candidate, so its label is hidden and not left empty.
    EXPECT_EQ(shown("scanReview.footerFinish"), nullptr);
    ASSERT_NE(shown("scanReview.otherMatches"), nullptr);

    // Switches the comparison to the other candidate without touching the job or its result.
    model->matchComparison().selectAutomatic(result.candidates[1]);
    EXPECT_EQ(labelText("scanQueue.cert.comparison"), QStringLiteral("Raichu"));
    // Without a number the two separating spaces remain at the end of the set's name.
    EXPECT_EQ(labelText("scanReview.footerSet"), QStringLiteral("Base  "));
    // The result as a whole is still a strong automatic match, but the mark belongs to its first
    // candidate and does not pass to the one now shown.
    EXPECT_EQ(shown("scanReview.strongMatch"), nullptr);
    EXPECT_EQ(shown("scanReview.footerRarity"), nullptr);

    named<QPushButton>(*panel, "scanReview.otherMatches")->click();
    EXPECT_TRUE(panel->showOthers());

    // One candidate: no other matches to show.
    selectJob(queueJobs({jobOf(Status::review, std::nullopt, matchOf(CatalogFixtureKeys::pikachuBase))}).front());
    EXPECT_EQ(shown("scanReview.otherMatches"), nullptr);
    // Only the button goes: the choice to show the others is kept, so it still holds for the next
    // job that has some.
    EXPECT_TRUE(panel->showOthers());
}

TEST_F(DesktopScanReviewPanelTest, TheScannedPictureIsDecodedOnAWorkerAndFallsBackToThePreview)
{
    showPanel();
    auto job = jobOf(Status::review, std::nullopt, matchOf(CatalogFixtureKeys::pikachuBase));
    // No display picture is set for this job yet, so the small preview is the one to be shown.
    job.previewJPEG = scanQueueTestPhoto(Qt::darkGreen, 80, 112);
    const auto id = queueJobs({job}).front();
    selectJob(id);
    auto* picture = named<DesktopScanReviewPictureView>(*panel, "scan.review.userImage");
    ASSERT_TRUE(eventually([&] { return !picture->picture().isNull(); }));
    // The preview keeps its own width of 80 and is not enlarged.
    EXPECT_EQ(picture->picture().width(), 80);

    // A display picture replaces the preview once it is decoded. At 1200 by 1680 the height is the
    // longer side, so that is the one compared with the limit.
    model->review().setReviewDisplayJPEG(scanQueueTestPhoto(Qt::darkGreen, 1200, 1680));
    ASSERT_TRUE(
        eventually([&] { return picture->picture().height() == DesktopScanReviewPanel::reviewPictureMaxPixel; }));

    // A display picture that does not decode and no preview: the photo symbol.
    auto bare = jobOf(Status::review, std::nullopt, matchOf(CatalogFixtureKeys::pikachuBase));
    selectJob(queueJobs({bare}).front());
    model->review().setReviewDisplayJPEG(DesktopScanJob::Bytes{1, 2, 3});
    ASSERT_TRUE(
        eventually([&] { return panel->reviewPictures().isSettled(bare.id, *model->review().reviewDisplayJPEG()); }));
    // The picture may be null before the decode has ended as well, so this proves something only
    // after the wait for the cache to settle.
    EXPECT_TRUE(picture->picture().isNull());
}

TEST_F(DesktopScanReviewPanelTest, ConfirmingOpensTheAddSheetWhoseCommitRemovesTheJob)
{
    // Asks for a new copy in each case, so the result does not depend on whether the card is
    // already in the collection.
    saveSettings([](AppSettings& settings) { settings.addExistingBehavior = AddExistingBehavior::alwaysCreateCopy; });
    showPanel();
    // The fixture may already hold items, so the check at the end is made against this count and
    // not against a fixed number.
    const auto owned = catalog.database().scalarInt("SELECT COUNT(*) FROM collection_items;");
    // The failed job is there to be left over: one job remaining with another id shows that just
    // the confirmed one was removed.
    const auto id = queueJobs({jobOf(Status::recognized, storedScan(), sureMatchOf(CatalogFixtureKeys::pikachuBase)),
                               jobOf(Status::failed)})
                        .front();
    selectJob(id);

    // Refused while the review actions are disabled, by the button and by the page's key alike.
    DesktopScanImportTestAccess::setIsConfirmingMatch(*model, true);
    EXPECT_FALSE(panel->confirmButton()->isEnabled());
    // This call does not pass through the button, so a disabled button would not stop it; the
    // refusal has to be made here too.
    panel->confirmActiveMatch();
    EXPECT_FALSE(model->matchConfirmation().showAdd());
    DesktopScanImportTestAccess::setIsConfirmingMatch(*model, false);

    ASSERT_TRUE(panel->confirmButton()->isEnabled());
    panel->confirmButton()->click();
    ASSERT_TRUE(eventually([&] { return openSheet() != nullptr; }));
    ItemSheetDialog* sheet = openSheet();
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // The sheet belongs to the window and not to the panel, so the whole window is blocked while
    // it is open.
    EXPECT_EQ(sheet->parentWidget(), &window);
    // The review stays locked while the sheet is up, so no second confirmation or new card can
    // start behind it.
    EXPECT_FALSE(panel->confirmButton()->isEnabled());
    EXPECT_FALSE(panel->createCardButton()->isEnabled());

    auto* add = sheet->findChild<QPushButton*>("addToCollection.add");
    // click() does nothing on a disabled button, so the test waits until the sheet lets the card
    // be added.
    ASSERT_TRUE(eventually([&] { return add->isEnabled(); }));
    add->click();
    auto* done = sheet->findChild<QPushButton*>("addToCollection.done");
    // Adding does not close the sheet. It goes on to a last step, and only Done there dismisses
    // it.
    ASSERT_TRUE(eventually([&] { return done->isVisible(); }));
    done->click();

    // Both are waited for, since the job is taken out by what follows the sheet's closing and not
    // by the closing itself.
    ASSERT_TRUE(eventually([&] { return openSheet() == nullptr && model->jobs().size() == 1; }));
    EXPECT_NE(model->jobs().front().id, id);
    EXPECT_FALSE(model->matchConfirmation().showAdd());
    EXPECT_EQ(model->matchConfirmation().sessionCompletedCount(), 1);
    // Exactly one more than before, so the card was neither lost nor added twice.
    EXPECT_EQ(catalog.database().scalarInt("SELECT COUNT(*) FROM collection_items;"), owned + 1);
}

TEST_F(DesktopScanReviewPanelTest, EscapeClosesTheSheetAsItsCancelDoesAndKeepsTheJob)
{
    saveSettings([](AppSettings& settings) { settings.addExistingBehavior = AddExistingBehavior::alwaysCreateCopy; });
    showPanel();
    const auto id =
        queueJobs({jobOf(Status::recognized, storedScan(), sureMatchOf(CatalogFixtureKeys::pikachuBase))}).front();
    selectJob(id);
    panel->confirmActiveMatch();
    ASSERT_TRUE(eventually([&] { return openSheet() != nullptr; }));
    // Escape stands for Cancel, so it is pressed only when Cancel is ready to be used.
    ASSERT_TRUE(
        eventually([&] { return openSheet()->findChild<QPushButton*>("addToCollection.cancel")->isEnabled(); }));

    // The window's close button is no way out of a scan's review; Escape is, as the sheet's Cancel.
    openSheet()->close();
    // Gives a close that was accepted after all the chance to take effect, so that the sheet still
    // being there means it was refused.
    QCoreApplication::processEvents();
    ASSERT_NE(openSheet(), nullptr);
    QTest::keyClick(openSheet(), Qt::Key_Escape);

    // The sheet disappears before the confirmation has been fully taken back, so the actions being
    // enabled again is part of the wait.
    ASSERT_TRUE(eventually([&] { return openSheet() == nullptr && !model->review().reviewActionsDisabled(); }));
    ASSERT_EQ(model->jobs().size(), 1U);
    EXPECT_EQ(model->jobs().front().id, id);
    // The job can be confirmed once more, so cancelling left no claim on it.
    EXPECT_TRUE(panel->confirmButton()->isEnabled());
}

TEST_F(DesktopScanReviewPanelTest, OnlyAStrongAutomaticMatchIsConfirmedWithoutBeingAsked)
{
    using Outcome = ScanClassificationOutcome;
    using Category = RecognitionMatchCategory;
    showPanel();
    // Just the first pair passes without a question: the outcome must be automatic and the
    // category strong. Strong with needsReview still asks, and so does automatic with likely.
    const struct {
        Outcome outcome;
        Category category;
        bool asks;
    } cases[] = {
        {Outcome::autoMatch, Category::strong, false},  {Outcome::autoMatch, Category::likely, true},
        {Outcome::autoMatch, Category::possible, true}, {Outcome::needsReview, Category::strong, true},
        {Outcome::needsReview, Category::likely, true}, {Outcome::autoMatch, Category::weak, true},
        {Outcome::noMatch, Category::none, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(toString(c.outcome)) + " " + std::string(toString(c.category)));
        // The candidate is the same in each case, so the answer can only come from the outcome and
        // the category.
        const auto result = resultOf({candidate(CatalogFixtureKeys::pikachuBase, "Pikachu")}, c.outcome, c.category);
        selectJob(queueJobs({jobOf(Status::review, std::nullopt, result)}).front());
        // The model's flag, the button and the question must agree; a button enabled beside an
        // open question would let the choice be skipped.
        EXPECT_EQ(model->review().needsMatchChoice(), c.asks);
        EXPECT_EQ(panel->confirmButton()->isEnabled(), !c.asks);
        EXPECT_EQ(shown("scanReview.choiceQuestion") != nullptr, c.asks);
    }
}

TEST_F(DesktopScanReviewPanelTest, AMatchThatNeedsReviewAsksWithItsConfidenceAndAlternativesBeforeTheAddSheet)
{
    saveSettings([](AppSettings& settings) { settings.addExistingBehavior = AddExistingBehavior::alwaysCreateCopy; });
    showPanel();
    // The outcome is automatic but the category only likely, so the panel has to ask. The second
    // candidate is what makes an alternative available.
    const auto result = resultOf({candidate(CatalogFixtureKeys::pikachuBase, "Pikachu", "Base", "58", 0.84),
                                  candidate(CatalogFixtureKeys::raichu, "Raichu", "Base", "14", 0.41)},
                                 ScanClassificationOutcome::autoMatch, RecognitionMatchCategory::likely);
    selectJob(queueJobs({jobOf(Status::review, storedScan(), result)}).front());

    // The question stands under the match and its confidence, with the alternatives offered beside it.
    ASSERT_NE(shown("scanReview.choiceQuestion"), nullptr);
    EXPECT_EQ(labelText("scanReview.choiceQuestion"), localizedText("scanner.confirm_needs_choice"));
    EXPECT_EQ(labelText("scanQueue.cert.comparison"), QStringLiteral("Pikachu"));
    // Compared through the same function that formats the text, so this checks which candidate's
    // confidence is shown and leaves the rounding to its own test.
    EXPECT_EQ(labelText("scanReview.footerConfidence"), desktopScanConfidenceText(0.84));
    EXPECT_NE(shown("scanReview.otherMatches"), nullptr);
    ASSERT_NE(shown("scanReview.chooseSuggested"), nullptr);
    EXPECT_FALSE(panel->confirmButton()->isEnabled());
    // Confirming by the page's key must do nothing while the question is open, just as the
    // disabled button does.
    panel->confirmActiveMatch();
    // Lets the pool and the event loop finish first. A confirmation wrongly started would
    // otherwise not have shown itself before the two checks below.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(model->matchConfirmation().showAdd());
    EXPECT_EQ(openSheet(), nullptr);

    // The answer that the suggestion is the card lets it be confirmed.
    named<QPushButton>(*panel, "scanReview.chooseSuggested")->click();
    // Answering is enough to remove the question and enable the button; the confidence and the
    // category have not changed.
    EXPECT_EQ(shown("scanReview.choiceQuestion"), nullptr);
    ASSERT_TRUE(panel->confirmButton()->isEnabled());
    panel->confirmButton()->click();
    ASSERT_TRUE(eventually([&] { return openSheet() != nullptr; }));
    ASSERT_TRUE(model->matchConfirmation().showAdd());
    // The form must open with the suggested card, which is the first candidate, and not with the
    // alternative.
    EXPECT_EQ(model->matchConfirmation().showAdd()->card.id, CardID(CatalogFixtureKeys::pikachuBase));
}

TEST_F(DesktopScanReviewPanelTest, NoImageActionIsOfferedWhereThereIsNoImage)
{
    showPanel();
    // The two failed jobs differ only in the preview given to the second, so the button depends on
    // there being an image and not on the status.
    const auto bare = jobOf(Status::failed);
    auto pictured = jobOf(Status::failed);
    pictured.previewJPEG = scanQueueTestPhoto(Qt::darkGreen);
    const auto ids = queueJobs({bare, pictured});
    selectJob(ids[0]);
    EXPECT_EQ(shown("scanReview.editImage"), nullptr);
    selectJob(ids[1]);
    EXPECT_NE(shown("scanReview.editImage"), nullptr);
    // A preview that is no picture leaves nothing to edit once its decode has ended.
    auto broken = jobOf(Status::failed);
    broken.previewJPEG = {1, 2, 3};
    selectJob(queueJobs({broken}).front());
    // Bytes are present, so the button may be offered until the decode fails. That is why its
    // absence is waited for and not checked at once.
    ASSERT_TRUE(eventually([&] { return shown("scanReview.editImage") == nullptr; }));
}

TEST_F(DesktopScanReviewPanelTest, TheEditImageButtonAsksThePageAndStaysEnabled)
{
    showPanel();
    auto pictured = jobOf(Status::review, std::nullopt, matchOf(CatalogFixtureKeys::pikachuBase));
    pictured.previewJPEG = scanQueueTestPhoto(Qt::darkGreen);
    selectJob(queueJobs({pictured}).front());
    int asked = 0;
    // The panel only sends the request and opens nothing itself, so counting the signals is the
    // whole check.
    QObject::connect(panel, &DesktopScanReviewPanel::editImageRequested, [&] { ++asked; });
    // Confirming disables the other review actions but must leave this one alone, so the flag is
    // set before the button is tried.
    DesktopScanImportTestAccess::setIsConfirmingMatch(*model, true);

    auto* edit = named<QPushButton>(*panel, "scanReview.editImage");
    ASSERT_TRUE(edit->isEnabled());
    edit->click();
    EXPECT_EQ(asked, 1);
    // Reset so that the model is not torn down in the middle of a supposed confirmation.
    DesktopScanImportTestAccess::setIsConfirmingMatch(*model, false);
}

} // namespace
} // namespace tessavane::testing
