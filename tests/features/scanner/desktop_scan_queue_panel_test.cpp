/*
 * Checks the queue panel in a shown window, from the text of a row to clicks, menus, scrolling and
 * thumbnails. Text and status rules are read from DesktopScanQueueRowContent without painting,
 * while the rest goes through the panel's list, which follows the model's jobs. Clicks and menu
 * actions travel from the panel to the model, and refused selections and reveals travel back to
 * the list. Thumbnails are asked for by painting and arrive later, so that test pumps events until
 * the cache has settled.
 */
#include "features/scanner/desktop_scan_picture_cache.h"
#include "features/scanner/desktop_scan_queue_panel.h"
#include "features/scanner/desktop_scan_queue_row.h"
#include "features/scanner/desktop_scan_screens_fixture.h"

#include <QAction>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace tessavane::testing {
namespace {

class DesktopScanQueuePanelTest : public DesktopScanScreensTest {
public:
    DesktopScanQueuePanel& showPanel()
    {
        panel = new DesktopScanQueuePanel(*model);
        showInWindow(panel);
        return *panel;
    }

    // Asks the panel for the menu on each call, so the action found reflects the job's status at
    // that moment. Actions are looked up by object name and not by their text, which is localized.
    QAction* menuEntry(const UUID& id, const char* name)
    {
        QMenu* menu = panel->contextMenu(id, &window);
        return menu->findChild<QAction*>(QString::fromUtf8(name));
    }

    // The rectangle is in viewport coordinates: its centre can be clicked on the viewport as it
    // is, and a top of 0 means the row touches the upper edge.
    QRect rowRect(int row) const { return panel->list()->visualRect(panel->list()->model()->index(row, 0)); }

    // Null until showPanel() has run, so that call has to come first in a test that uses the
    // helpers above.
    DesktopScanQueuePanel* panel = nullptr;
};

TEST_F(DesktopScanQueuePanelTest, EachStatusShowsItsBadgeAndSpinnerAndAllowsRetryOnlyOnceItStoppedWorking)
{
    struct Case {
        Status status;
        const char* title;
        bool working;
    };
    // The first three statuses count as working. Review and pendingEnrichment are told apart by
    // the code but share one title, and the last check of this test holds them to one colour as
    // well.
    const Case cases[] = {
        {Status::queued, "Identifying…", true},         {Status::processing, "Identifying…", true},
        {Status::matching, "Searching Catalog…", true}, {Status::recognized, "Recognized", false},
        {Status::review, "Needs Review", false},        {Status::pendingEnrichment, "Needs Review", false},
        {Status::unidentified, "Unidentified", false},  {Status::failed, "Failed", false},
        {Status::confirmed, "Completed", false},
    };
    showPanel();
    for (const auto& [status, title, working] : cases) {
        SCOPED_TRACE(std::string(toString(status)));
        // The list grows with each case, so the content below is read from the front, where the
        // job just queued stands.
        const auto id = queueJobs({jobOf(status)}).front();
        const auto content = DesktopScanQueueRowContent::of(model->jobs().front());

        EXPECT_EQ(content.statusTitle.toStdString(), title);
        EXPECT_EQ(content.showsSpinner, working);
        // Retry is the exact opposite of the spinner, whereas removing is allowed in each status,
        // even while the job is being worked on.
        EXPECT_EQ(menuEntry(id, "scanQueue.retry")->isEnabled(), !working);
        EXPECT_TRUE(menuEntry(id, "scanQueue.remove")->isEnabled());
    }
    EXPECT_EQ(DesktopScanStatusPresentation::color(Status::review),
              DesktopScanStatusPresentation::color(Status::pendingEnrichment));
}

TEST_F(DesktopScanQueuePanelTest, TheConfidenceIsTheLabelTwoSpacesAndAWholePercentRoundedHalfAway)
{
    // 0.875 is exact in binary, so 87.5 is a true half and must give 88, while 87.4 and 87.3 both
    // go down to 87. The ends of the range show that 0 and 100 carry no decimals.
    const std::pair<double, const char*> cases[] = {
        {0.875, "Confidence  88%"}, {0.874, "Confidence  87%"}, {0.873, "Confidence  87%"},
        {0.0, "Confidence  0%"},    {1.0, "Confidence  100%"},
    };
    for (const auto& [confidence, text] : cases) {
        EXPECT_EQ(desktopScanConfidenceText(confidence).toStdString(), text) << confidence;
    }
}

TEST_F(DesktopScanQueuePanelTest, TheDetailLinesTellTheBestCandidateElseTheTitleReadElseTheFailure)
{
    // The candidate has no collector number, so its set line keeps the separator with nothing
    // after it: "Jungle · ".
    auto withCandidate =
        jobOf(Status::review, std::nullopt,
              resultOf({candidate(CatalogFixtureKeys::pikachuBase, "Pikachu", "Jungle", std::nullopt, 0.875)}));
    auto withTitle = jobOf(Status::unidentified, std::nullopt, resultOf({}));
    // The title read is tidied before it is shown: outer spaces go, the inner run becomes one
    // space and the capitals are softened, giving "Pikachu ex". The error message set next must
    // lose to it.
    withTitle.result->scannedMetadata.title = "  PIKACHU   ex ";
    withTitle.errorMessage = "not shown";
    // No result is passed for this job, so the title has to come from the metadata stored with its
    // row.
    auto withDraft = jobOf(Status::pendingEnrichment, storedScan(true));
    auto withBrokenDraft = jobOf(Status::failed, storedScan());
    // Metadata that cannot be parsed has to count as no title, so that the row falls through to
    // the error message instead of failing.
    withBrokenDraft.scanRecord->parsedMetadataJSON = "{not json";
    withBrokenDraft.errorMessage = "The scan could not be read.";
    const auto bare = jobOf(Status::queued);

    const auto texts = [](const DesktopScanJob& job) {
        std::vector<std::string> lines;
        for (const auto& line : DesktopScanQueueRowContent::of(job).detail) {
            lines.push_back(line.text.toStdString());
        }
        return lines;
    };
    EXPECT_EQ(texts(withCandidate), (std::vector<std::string>{"Pikachu", "Jungle · ", "Confidence  88%"}));
    EXPECT_EQ(texts(withTitle), std::vector<std::string>{"Pikachu ex"});
    EXPECT_EQ(texts(withDraft), std::vector<std::string>{"Pikachu"});
    EXPECT_EQ(texts(withBrokenDraft), std::vector<std::string>{"The scan could not be read."});
    const auto failure = DesktopScanQueueRowContent::of(withBrokenDraft).detail.front();
    EXPECT_EQ(failure.tint, DesktopScanQueueRowContent::Tint::warning);
    EXPECT_EQ(failure.maxLines, 2);
    // With no candidate, title or error there is no detail line at all, not an empty one.
    EXPECT_TRUE(texts(bare).empty());
}

TEST_F(DesktopScanQueuePanelTest, ReviewFromTheMenuNeedsAResultAndSelectsThatRowsJob)
{
    showPanel();
    // Only the second job carries a result, so the first one's review action has to be disabled.
    const auto ids =
        queueJobs({jobOf(Status::queued), jobOf(Status::review, std::nullopt, matchOf(CatalogFixtureKeys::raichu))});

    EXPECT_FALSE(menuEntry(ids[0], "scanQueue.review")->isEnabled());
    ASSERT_TRUE(menuEntry(ids[1], "scanQueue.review")->isEnabled());
    menuEntry(ids[1], "scanQueue.review")->trigger();
    EXPECT_EQ(model->review().selectedID(), ids[1]);

    // Removal does not finish within the click, so the shorter list is waited for.
    menuEntry(ids[0], "scanQueue.remove")->trigger();
    EXPECT_TRUE(eventually([&] { return model->jobs().size() == 1; }));
}

TEST_F(DesktopScanQueuePanelTest, ClickingARowSelectsItsJobUnlessTheReviewActionsAreDisabled)
{
    showPanel();
    const auto ids = queueJobs({jobOf(Status::review), jobOf(Status::review), jobOf(Status::failed)});

    QTest::mouseClick(panel->list()->viewport(), Qt::LeftButton, {}, rowRect(1).center());
    EXPECT_EQ(model->review().selectedID(), ids[1]);
    // A picture still loading disables the review actions too. Waiting here makes sure that the
    // refusal below comes from the open add form alone.
    ASSERT_TRUE(eventually([&] { return !model->review().reviewLoad().isLoading; }));

    model->matchConfirmation().setShowAdd(CatalogCardDetail{});
    QTest::mouseClick(panel->list()->viewport(), Qt::LeftButton, {}, rowRect(2).center());
    EXPECT_EQ(model->review().selectedID(), ids[1]);
    // The click has already moved the view's own highlight, so the panel must put it back on row 1
    // to agree with the model.
    EXPECT_EQ(panel->list()->selectionModel()->selectedRows().front().row(), 1);

    // Emptying the selection is always accepted.
    panel->list()->selectionModel()->clearSelection();
    // The add form is still set at this point, so clearing passes where moving to another job was
    // just refused.
    EXPECT_EQ(model->review().selectedID(), std::nullopt);
}

TEST_F(DesktopScanQueuePanelTest, TheClearActionShowsWhileThereAreJobsAndEmptiesTheQueue)
{
    showPanel();
    EXPECT_FALSE(panel->clearButton()->isVisible());

    queueJobs({jobOf(Status::failed), jobOf(Status::review)});
    // isVisible() also depends on the parents being shown, which is why the panel sits in a real
    // window.
    ASSERT_TRUE(panel->clearButton()->isVisible());
    panel->clearButton()->click();

    EXPECT_TRUE(eventually([&] { return model->jobs().empty(); }));
    EXPECT_FALSE(panel->clearButton()->isVisible());
}

TEST_F(DesktopScanQueuePanelTest, ARevealScrollsItsRowToTheTopEachTimeItIsAsked)
{
    showPanel();
    std::vector<DesktopScanJob> jobs;
    // A row can reach the top only if enough rows follow it to fill the viewport. Row 40 has 19
    // below it.
    for (int index = 0; index < 60; ++index) {
        jobs.push_back(jobOf(Status::review));
    }
    const auto ids = queueJobs(std::move(jobs));

    model->review().revealQueueItem(ids[40]);
    EXPECT_EQ(rowRect(40).top(), 0);

    // Scrolling away and asking for the same id again shows that a repeated request still acts,
    // though the id has not changed.
    panel->list()->scrollToTop();
    model->review().revealQueueItem(ids[40]);
    EXPECT_EQ(rowRect(40).top(), 0);

    // A job that went scrolls nowhere.
    const int scrolled = panel->list()->verticalScrollBar()->value();
    // The id matches no row, and the high generation makes this a new request, so it cannot pass
    // merely by being taken for a repeat.
    model->review().setQueueReveal(DesktopScanQueueReveal{.id = UUID::random(), .generation = 99});
    EXPECT_EQ(panel->list()->verticalScrollBar()->value(), scrolled);
}

TEST_F(DesktopScanQueuePanelTest, ThumbnailsArriveFromWorkersAndPaintingNeverDecodes)
{
    // One job has only a preview, the next only its image and the third a preview that is no
    // picture. That covers both sources of a thumbnail and a decode that fails.
    auto withPreview = jobOf(Status::review);
    withPreview.previewJPEG = scanQueueTestPhoto(Qt::darkRed, 160, 224);
    auto fromImage = jobOf(Status::review);
    fromImage.imageData = scanQueueTestPhoto(Qt::darkBlue, 400, 560);
    auto broken = jobOf(Status::failed);
    broken.previewJPEG = {1, 2, 3};
    showPanel();
    const auto ids = queueJobs({withPreview, fromImage, broken});
    // This is the panel's own cache, so its count includes the decodes that painting asked for.
    auto& thumbnails = const_cast<DesktopScanPictureCache&>(panel->thumbnails());

    // The first paint only asks: nothing is decoded on this thread, each row shows its placeholder.
    QCoreApplication::processEvents();
    panel->list()->viewport()->grab();
    // One request for each of the three rows, counted as soon as the paint has asked.
    EXPECT_EQ(thumbnails.decodeCount(), 3);
    ASSERT_TRUE(eventually([&] {
        return thumbnails.isSettled(ids[0], withPreview.previewJPEG) &&
               thumbnails.isSettled(ids[1], fromImage.imageData) && thumbnails.isSettled(ids[2], broken.previewJPEG);
    }));

    for (const auto& [id, bytes] :
         {std::pair{ids[0], withPreview.previewJPEG}, std::pair{ids[1], fromImage.imageData}}) {
        const QImage picture = thumbnails.picture(id, bytes);
        ASSERT_FALSE(picture.isNull());
        // Filled into the row's picture frame on the worker.
        EXPECT_EQ(picture.deviceIndependentSize().toSize(),
                  QSize(DesktopScanQueueRowDelegate::pictureWidth, DesktopScanQueueRowDelegate::pictureHeight));
    }
    EXPECT_TRUE(thumbnails.picture(ids[2], broken.previewJPEG).isNull());
    // Painting again reuses what arrived.
    panel->list()->viewport()->grab();
    // Two paints and the picture() calls above still leave three decodes, so the broken preview is
    // not tried again either.
    EXPECT_EQ(thumbnails.decodeCount(), 3);
    EXPECT_EQ(DesktopScanPictureCache::uiThreadDecodeCount(), 0);
}

} // namespace
} // namespace tessavane::testing
