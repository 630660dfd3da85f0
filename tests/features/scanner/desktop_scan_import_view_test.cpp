/*
 * Shows the scan import page and checks it against its model: layout, drops and file panels,
 * contrast of drawn text, status counts, sheets, the Return key and picture editing. Input arrives
 * as Qt events, button clicks or values set on the workspace; the page passes it to the model, and
 * the tests read back both the model and the widgets. Much of that work ends on a later turn of
 * the event loop, so expected results are polled with eventually. Tests of keyboard focus make the
 * page the active window first and undo that at the end.
 */
#include "data/repositories/sqlite_settings_repository.h"
#include "features/owned_copies/card_image_crop_editor.h"
#include "features/scanner/create_user_card_view.h"
#include "features/scanner/desktop_scan_add_sheet_presenter.h"
#include "features/scanner/desktop_scan_create_card_sheet_presenter.h"
#include "features/scanner/desktop_scan_import_drop_zone.h"
#include "features/scanner/desktop_scan_import_header.h"
#include "features/scanner/desktop_scan_import_page_fixture.h"
#include "features/scanner/desktop_scan_import_page_state.h"
#include "features/scanner/desktop_scan_match_details.h"
#include "features/scanner/desktop_scan_queue_panel.h"
#include "features/scanner/desktop_scan_queue_row.h"
#include "features/scanner/desktop_scan_status_summary.h"
#include "features/scanner/scan_catalog_match_search_section.h"
#include "features/scanner/scan_match_comparison_state.h"
#include "foundation/localization/l10n.h"
#include "foundation/preferences/preference_store.h"
#include "services/images/codec/platform_image_codec.h"
#include "support/appearance_switches.h"
#include "support/desktop_font_families.h"
#include "support/drawn_contrast.h"
#include "support/top_level_child.h"
#include "ui/components/tz_section_header.h"
#include "ui/theme/tessavane_typography.h"
#include "ui/theme/theme_controller.h"

#include <QBuffer>
#include <QDialog>
#include <QDropEvent>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <gtest/gtest.h>

namespace tessavane::testing {
namespace {

using Status = DesktopScanJob::Status;
using Region = DesktopScanImportView::LeftRegion;

// Gives encoded bytes for a drag that carries a picture instead of a file. The buffer has to be
// open for writing before the image is saved into it.
QByteArray scanImportViewPNG()
{
    QImage image(40, 56, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Drags `data` onto `target` and drops it there, as the window would; returns whether the drop was accepted.
bool scanImportViewDrop(QWidget* target, QMimeData& data)
{
    // The drop goes to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // Both events point at the caller's mime data and do not own it. Sending is synchronous, so a
    // handler that works later has to copy what it needs before it returns.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// Names the file after the status, so each status shows its own name in the queue. No file is
// written and no scan record is set; the job lives in memory alone.
DesktopScanJob scanImportViewJob(Status status)
{
    DesktopScanJob job;
    job.id = UUID::random();
    job.url = "/tmp/" + std::string(toString(status)) + ".jpg";
    job.status = status;
    return job;
}

class DesktopScanImportViewTest : public DesktopScanImportPageTest {};

// The texts the queue paints in each row (file name, status badge, each detail line) that read below 4.5:1 as drawn,
// the selected row's on its surface. The rows here have no picture: their text starts 8 in from the row's edge and
// 10 down, each part 2 below the one before.
std::vector<std::string> unreadableQueueRowTexts(DesktopScanImportView& page)
{
    std::vector<std::string> found;
    QListView* list = page.queuePanel()->list();
    // The whole window is grabbed once, so the background behind a row is included even where a
    // parent widget paints it.
    const QImage window = page.window()->grab().toImage();
    // Row rectangles are in the list viewport's coordinates while the grabbed image is in the
    // window's; this offset converts one to the other.
    const QPoint origin = list->viewport()->mapTo(page.window(), QPoint(0, 0));
    const auto check = [&](const QString& text, const QRect& area) {
        const auto drawn = drawnColours(window.copy(area.translated(origin)));
        if (drawn.contrast() < 4.5) {
            found.push_back("\"" + text.toStdString() + "\": " + drawn.ink.name().toStdString() + " on " +
                            drawn.background.name().toStdString() + " " + std::to_string(drawn.contrast()));
        }
    };
    const auto& jobs = page.model()->jobs();
    // Row and job are matched by index. The loop stops at the shorter of the two, so a list that
    // is out of step with the jobs cannot cause a read past the end.
    for (int row = 0; row < list->model()->rowCount() && row < static_cast<int>(jobs.size()); ++row) {
        const QRect rowArea = list->visualRect(list->model()->index(row, 0));
        // The texts come from the row content, but their positions are worked out again here from
        // the fonts. A change to the painted row's margins or gaps has to be made in this function
        // as well, or it measures the wrong areas.
        const auto content = DesktopScanQueueRowContent::of(jobs[static_cast<std::size_t>(row)]);
        const int left = rowArea.left() + 8;
        const int width = rowArea.width() - 16;
        int y = rowArea.top() + 10;
        const int nameHeight = QFontMetrics(TessavaneTypography::callout()).height();
        check(content.fileName, QRect(left, y, width, nameHeight));
        y += nameHeight + 2;
        const QFontMetrics badge(TessavaneTypography::caption2());
        // The badge area is 12 wider and 4 higher than its text, so its own fill is measured as
        // the background. For a row at 0 with a name 16 high, the badge starts at 10 + 16 + 2 =
        // 28.
        check(content.statusTitle,
              QRect(left, y, badge.horizontalAdvance(content.statusTitle) + 12, badge.height() + 4));
        // No gap is added here, because each detail line adds its own 2 first. A badge starting at
        // 28 with a font 12 high ends at 28 + 12 + 4 = 44, and the first detail line starts at 46.
        y += badge.height() + 4;
        for (const auto& line : content.detail) {
            y += 2;
            const QFont font = line.style == DesktopScanQueueRowContent::Style::caption
                                   ? TessavaneTypography::caption()
                                   : TessavaneTypography::caption2();
            // A line limit of zero or less still counts as one line; an area without height would
            // have no pixels to measure.
            const int height = QFontMetrics(font).height() * std::max(1, line.maxLines);
            check(line.text, QRect(left, y, width, height));
            y += height;
        }
    }
    return found;
}

TEST(DesktopScanImportViewTexts, EveryKeyOfThePageHasAText)
{
    for (const char* key :
         {"desktop.scan_import", "desktop.scan_page_intro", "welcome.set_up_catalog", "camera.resume_camera",
          "camera.scan_with_camera", "camera.use_camera", "desktop.scan_card_image", "desktop.scan_multiple_images",
          "desktop.scan_status_section", "desktop.completed", "desktop.needs_review", "desktop.unidentified",
          "desktop.remaining", "desktop.scan_drop_release", "desktop.scan_drop_primary", "desktop.scan_drop_hint",
          "desktop.or_choose_images", "desktop.drop_zone_formats", "desktop.invalid_file_type"}) {
        // The key is added to the message because the loop would otherwise not tell which entry
        // failed.
        EXPECT_TRUE(L10n::isUsableFormat(L10n::text(key), key)) << key;
    }
}

TEST_F(DesktopScanImportViewTest, TheQueueColumnFollowsTheContentWidthAndStacksBelow600)
{
    // Side by side, the queue takes 36 percent of the width, held between 240 and 420: 700 gives
    // 252, while 600 would give 216 and is raised to 240, and 1200 would give 432 and is cut to
    // 420. From 599 down the regions stack and the queue has the full width.
    const struct {
        int width;
        bool sideBySide;
        int queueWidth;
    } cases[] = {
        {600, true, 240},  {700, true, 252},  {800, true, 288}, {1000, true, 360},
        {1200, true, 420}, {599, false, 599}, {0, false, 0},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.width);
        const auto split = DesktopScanImportView::splitWorkspace(QSize(testCase.width, 900));
        EXPECT_EQ(split.sideBySide, testCase.sideBySide);
        EXPECT_EQ(split.queue.width(), testCase.queueWidth);
        if (split.sideBySide) {
            // QRect's right() is the last column inside the rectangle, left + width - 1, so 1 is
            // added to reach the edge before the spacing. bottom() is treated the same way in the
            // stacked case.
            EXPECT_EQ(split.queue.left(), split.left.right() + 1 + DesktopScanImportView::regionSpacing);
            EXPECT_EQ(split.queue.right() + 1, testCase.width);
            EXPECT_EQ(split.queue.height(), 900);
        } else {
            EXPECT_EQ(split.left.width(), testCase.width);
            EXPECT_EQ(split.queue.top(), split.left.bottom() + 1 + DesktopScanImportView::regionSpacing);
        }
    }
    // Stacked, the queue is 220 to 320 high whatever height is offered.
    for (const int height : {0, 300, 600, 700, 2000}) {
        SCOPED_TRACE(height);
        const auto split = DesktopScanImportView::splitWorkspace(QSize(599, height));
        EXPECT_GE(split.queue.height(), 220);
        EXPECT_LE(split.queue.height(), 320);
        // The left region's minimum holds even at a height of 0, so the stacked regions together
        // can be taller than the space offered.
        EXPECT_GE(split.left.height(), 360);
    }
}

TEST_F(DesktopScanImportViewTest, ThePageLaysItsWorkspaceOutForItsSizeLessTheInsetsAndNeverBelowZero)
{
    // The insets take 48 of the width: 648 leaves 600, the narrowest side-by-side layout, and 647
    // below leaves 599 and stacks. In the same way 1248 leaves 1200, where the queue reaches its
    // 420.
    auto& shown = showPage(QSize(648, 800));
    EXPECT_TRUE(shown.currentSplit().sideBySide);
    EXPECT_EQ(shown.queueColumn()->width(), 240);
    EXPECT_EQ(shown.queueColumn()->geometry().right() + 1, 648 - DesktopScanImportView::pageInset);

    shown.resize(1248, 800);
    EXPECT_EQ(shown.queueColumn()->width(), 420);
    shown.resize(647, 800);
    EXPECT_FALSE(shown.currentSplit().sideBySide);
    EXPECT_GE(shown.queueColumn()->height(), 220);
    EXPECT_LE(shown.queueColumn()->height(), 320);

    // A width of 40 is less than the two insets together, 40 - 48 = -8, so the workspace has to be
    // held at zero instead of being laid out with a negative size.
    shown.resize(40, 30);
    EXPECT_EQ(shown.currentSplit().left.width(), 0);
    EXPECT_EQ(shown.currentSplit().queue.width(), 0);
    EXPECT_EQ(shown.leftWorkspace()->width(), 0);
}

TEST_F(DesktopScanImportViewTest, WaitingFilesAreQueuedAfterThePersistedQueueLoadsAndOnceWhileShown)
{
    // Stored before the page exists, so the queue that the page loads already has one scan when
    // the waiting files are added.
    const auto persisted = harness.openScan();
    workspace.setPendingImageURLs({photoFile("one.jpg"), photoFile("two.jpg")});

    auto& shown = showPage();

    ASSERT_TRUE(shown.hasLoadedQueue());
    EXPECT_TRUE(workspace.pendingImageURLs().empty());
    // The restored scan is kept: the files joined the loaded queue rather than replacing it.
    ASSERT_TRUE(eventually([&] { return shown.model()->photoIntake().photosBeingKept() == 0; }));
    // One restored scan and two files. Counting waits until no photo is still being kept, since
    // the files are added through that step.
    ASSERT_EQ(shown.model()->jobs().size(), 3u);
    // The latest file goes to the front: one.jpg is added first and then pushed down by two.jpg.
    EXPECT_EQ(jobNames()[0], "two.jpg");
    EXPECT_EQ(jobNames()[1], "one.jpg");
    EXPECT_TRUE(std::ranges::any_of(
        shown.model()->jobs(), [&](const auto& job) { return job.scanRecord && job.scanRecord->id == persisted.id; }));
    EXPECT_EQ(shown.leftRegion(), Region::review);
    EXPECT_TRUE(shown.reviewPanel()->isVisible());
    ASSERT_NE(shown.queuePanel(), nullptr);
    EXPECT_EQ(shown.queuePanel()->list()->model()->rowCount(), 3);
    EXPECT_TRUE(shown.importActions()->isVisible());
    EXPECT_EQ(shown.model()->feedback(), &workspace.actionFeedback());

    // The page is already showing, so this time the files have to be picked up from the change
    // itself and not from the page appearing. Four jobs, not more, show that the first two files
    // were not queued again.
    workspace.setPendingImageURLs({photoFile("three.jpg")});
    ASSERT_TRUE(eventually([&] { return shown.model()->jobs().size() == 4; }));
    EXPECT_EQ(jobNames()[0], "three.jpg");
    EXPECT_TRUE(workspace.pendingImageURLs().empty());
}

TEST_F(DesktopScanImportViewTest, EveryTextOfThePageReadsAsDrawnInBothAppearancesAfterEachSwitch)
{
    TemporaryDirectory folder;
    // The theme is kept in a store inside a temporary folder, so switching appearances leaves the
    // user's own preferences alone. Folder, store and theme are declared in the order in which
    // they depend on each other.
    PreferenceStore defaults(folder / "defaults.json");
    ThemeController theme(defaults, nullptr);
    onEachDesktopFamily([&](const char*) {
        // Shown inside the loop, so that the measurements are made on a page set up under the
        // current font family.
        auto& shown = showPage();
        const auto checkEveryAppearance = [&](const char* state) {
            testing::afterEachAppearanceSwitch(theme, AppAppearance::light, [&](AppAppearance appearance) {
                // Compared with an empty list rather than tested for emptiness, so that a failure
                // prints the texts at fault. The queue rows are painted by the list and are not
                // widgets of their own, so they have a separate check.
                EXPECT_EQ(unreadableTexts(shown), std::vector<std::string>{})
                    << state << " in " << storedText(appearance);
                EXPECT_EQ(unreadableQueueRowTexts(shown), std::vector<std::string>{})
                    << state << " in " << storedText(appearance);
            });
        };
        checkEveryAppearance("the drop zone");

        // An automatic match that is merely likely belongs to review, so this job has the status
        // and result that go together. The failed and unidentified jobs beside it bring their own
        // row texts and badges into the measurement.
        auto review = scanImportViewJob(Status::review);
        CardRecognitionResult result;
        result.candidates.push_back({.cardID = CardID(CatalogFixtureKeys::pikachuBase),
                                     .cardName = "Pikachu",
                                     .setName = "Base Set",
                                     .collectorNumber = "58",
                                     .confidence = 0.98});
        result.classificationOutcome = ScanClassificationOutcome::autoMatch;
        result.matchCategory = RecognitionMatchCategory::likely;
        review.result = result;
        auto failed = scanImportViewJob(Status::failed);
        failed.errorMessage = L10n::text("scanner.image_unreadable");
        shown.model()->setJobs({review, failed, scanImportViewJob(Status::unidentified)});
        shown.model()->review().select(review.id);
        // Selecting starts a load that keeps the review actions disabled. Measuring before it ends
        // would judge the loading state and its disabled colours instead of the finished review.
        ASSERT_TRUE(eventually([&] { return !shown.model()->review().reviewActionsDisabled(); }));
        checkEveryAppearance("a review");
        shown.model()->review().select(failed.id);
        ASSERT_TRUE(eventually([&] { return !shown.model()->review().reviewActionsDisabled(); }));
        checkEveryAppearance("a failure");
    });
}

TEST_F(DesktopScanImportViewTest, TheChooseButtonsRunThePanelAndQueueWhatWasChosen)
{
    auto& shown = showPage();
    EXPECT_EQ(shown.leftRegion(), Region::dropZone);
    EXPECT_FALSE(shown.importActions()->isVisible());
    // Without a camera the camera actions are not offered.
    EXPECT_EQ(shown.dropZone()->cameraButton(), nullptr);
    EXPECT_EQ(shown.importActions()->cameraButton(), nullptr);

    // Answers are used in the order of the requests: the first panel returns two files, the second
    // returns none, which stands for a cancelled panel.
    workspace.panelAnswers = {{photoFile("a.jpg"), photoFile("b.png")}, {}};
    shown.dropZone()->chooseMultipleButton()->click();
    ASSERT_TRUE(eventually([&] { return shown.model()->jobs().size() == 2; }));
    EXPECT_EQ(shown.leftRegion(), Region::review);
    ASSERT_TRUE(shown.importActions()->isVisible());

    shown.model()->photoIntake().setInvalidDropMessage("earlier");
    shown.importActions()->chooseSingleButton()->click();
    // The flag tells whether several files may be chosen: true for the drop zone's multiple
    // button, then false for the single button. The job count stays at two because the second
    // panel was cancelled.
    EXPECT_EQ(workspace.panelRequests, (std::vector<bool>{true, false}));
    EXPECT_EQ(shown.model()->jobs().size(), 2u);
    // A cancelled panel still clears the message.
    EXPECT_EQ(shown.model()->photoIntake().invalidDropMessage(), std::nullopt);
}

TEST_F(DesktopScanImportViewTest, DroppedItemsAreTakenInOrderAsFilesOrNamedImageData)
{
    const std::string refusal = L10n::text("desktop.invalid_file_type");
    // A missing translation would give the key back as text. The later check of how the message
    // starts would then compare against the key and prove nothing.
    ASSERT_NE(refusal, "desktop.invalid_file_type");
    const auto folder = catalog.folder() / "a-folder";
    std::filesystem::create_directories(folder);
    const auto pdf = catalog.folder() / "photos" / "notes.pdf";
    // Run for its side effect: the folder of the photos has to exist before the PDF is written,
    // because an output stream creates no folders.
    photoFile("seed.jpg");
    std::ofstream(pdf) << "%PDF-1.4";
    // The number in a dropped image's name is its place among the items, counted from 1: the
    // gallery link is skipped as item 1 and the picture becomes dropped-image-2.jpg. When a local
    // file and image data come together the file is used and the data is not queued as a second
    // scan.
    const struct {
        const char* name;
        QList<QUrl> urls;
        bool withImage;
        // Expected names in list order, newest first, so A.JPG and B.HEIC dropped in that order
        // are listed as B.HEIC, A.JPG.
        std::vector<std::string> queued;
        // Independent of what was queued: the PDF dropped with a PNG leaves a message although the
        // PNG is taken, while a skipped web page leaves none once a picture was found.
        bool refused;
    } cases[] = {
        {"a PDF and a PNG",
         {QUrl::fromLocalFile(QString::fromStdString(pdf.string())),
          QUrl::fromLocalFile(QString::fromStdString(photoFile("card.png").string()))},
         false,
         {"card.png"},
         true},
        {"a web image second after a skipped item",
         {QUrl("https://example.com/gallery"), QUrl("https://example.com/card.png")},
         true,
         {"dropped-image-2.jpg"},
         false},
        {"image data alone", {}, true, {"dropped-image-1.jpg"}, false},
        {"a folder", {QUrl::fromLocalFile(QString::fromStdString(folder.string()))}, false, {}, true},
        {"upper-case extensions",
         {QUrl::fromLocalFile(QString::fromStdString(photoFile("A.JPG").string())),
          QUrl::fromLocalFile(QString::fromStdString(photoFile("B.HEIC").string()))},
         false,
         {"B.HEIC", "A.JPG"},
         false},
        {"a file and its image data",
         {QUrl::fromLocalFile(QString::fromStdString(photoFile("both.jpg").string()))},
         true,
         {"both.jpg"},
         false},
        {"nothing usable", {QUrl("https://example.com/page")}, false, {}, true},
    };
    auto& shown = showPage();
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Jobs and message of the previous case are cleared first, since the wait below compares
        // the total count and would otherwise see old entries.
        shown.model()->setJobs({});
        shown.model()->photoIntake().setInvalidDropMessage(std::nullopt);
        QMimeData data;
        data.setUrls(testCase.urls);
        if (testCase.withImage) {
            data.setData("image/png", scanImportViewPNG());
        }
        // The jobs move the drop zone aside; the import row takes drops as well.
        QWidget* target =
            shown.leftRegion() == Region::dropZone ? static_cast<QWidget*>(shown.dropZone()) : shown.importActions();

        ASSERT_TRUE(scanImportViewDrop(target, data));
        // Accepted at once, handed over afterwards.
        EXPECT_TRUE(shown.model()->jobs().empty());
        // Jobs and message can change on different turns of the event loop, so the wait ends once
        // both match.
        ASSERT_TRUE(eventually([&] {
            return shown.model()->jobs().size() == testCase.queued.size() &&
                   shown.model()->photoIntake().invalidDropMessage().has_value() == testCase.refused;
        }));
        EXPECT_EQ(jobNames(), testCase.queued);
        if (testCase.refused) {
            // The refusal, naming the refused files where the drop had any.
            EXPECT_TRUE(shown.model()->photoIntake().invalidDropMessage()->starts_with(refusal))
                << *shown.model()->photoIntake().invalidDropMessage();
        }
    }
    QMimeData empty;
    // Calls the handler directly: with neither links nor image data there is nothing to take, and
    // the drop is turned down at once.
    EXPECT_FALSE(shown.handleDrop(empty));
}

TEST_F(DesktopScanImportViewTest, TheDropZoneShowsTheDragAndTheMessageTheModelHolds)
{
    auto& shown = showPage();
    auto* zone = shown.dropZone();
    // Remembered before the drag, so the title can be compared without fixing its wording in the
    // test.
    const QString primary = zone->title()->text();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/card.jpg")});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(zone, &enter);

    // The test creates no file at this path; the drag is accepted for the link it carries, before
    // anything is read.
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(shown.model()->photoIntake().dropTargeted());
    EXPECT_TRUE(zone->isTargeted());
    EXPECT_NE(zone->title()->text(), primary);
    EXPECT_TRUE(zone->isBouncing());
    QDragLeaveEvent leave;
    QApplication::sendEvent(zone, &leave);
    EXPECT_FALSE(shown.model()->photoIntake().dropTargeted());
    EXPECT_EQ(zone->title()->text(), primary);

    QMimeData text;
    text.setText("not a picture");
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(zone, &refused);
    // Plain text is turned down on entry and must not mark the zone as targeted, or the highlight
    // would promise a drop that is not taken.
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_FALSE(shown.model()->photoIntake().dropTargeted());

    // Set on the model and not on the zone: the line has to follow the model's change in both
    // directions, appearing with the text and hiding again when it is cleared.
    shown.model()->photoIntake().setInvalidDropMessage("Some files were not added.");
    EXPECT_TRUE(zone->messageLine()->isVisible());
    EXPECT_EQ(zone->messageLine()->text(), "Some files were not added.");
    shown.model()->photoIntake().setInvalidDropMessage(std::nullopt);
    EXPECT_FALSE(zone->messageLine()->isVisible());
}

TEST_F(DesktopScanImportViewTest, TheStatusSummaryCountsTheJobsByStatus)
{
    auto& shown = showPage();
    auto* summary = shown.statusSummary();
    // With nothing to scan the header has no text at all, rather than one that counts zero images.
    EXPECT_EQ(summary->sectionHeader()->accessoryText(), std::nullopt);

    std::vector<DesktopScanJob> jobs;
    for (const auto status : {Status::queued, Status::processing, Status::matching, Status::recognized, Status::review,
                              Status::pendingEnrichment, Status::unidentified, Status::failed, Status::confirmed}) {
        jobs.push_back(scanImportViewJob(status));
    }
    // Completed is the session's own count and not the number of confirmed jobs: the list below
    // has one confirmed job, yet 5 is shown, and it is still 5 once the list is empty.
    shown.model()->matchConfirmation().setSessionCompletedCount(5);
    shown.model()->setJobs(jobs);

    EXPECT_EQ(summary->shownValue("desktop.completed"), 5);
    EXPECT_EQ(summary->shownValue("desktop.needs_review"), 3);
    EXPECT_EQ(summary->shownValue("desktop.unidentified"), 1);
    EXPECT_EQ(summary->shownValue("desktop.remaining"), 3);
    EXPECT_EQ(summary->shownValue("desktop.failed_scans"), 1);
    // The header counts what is still being scanned, as Remaining does.
    EXPECT_EQ(summary->sectionHeader()->accessoryText(), QStringLiteral("Scanning 3 Images"));

    // Removes the queued job, which leaves processing and matching, so the header says 2. Removing
    // those two as well leaves six jobs that no longer need scanning, and the header text goes
    // away although the list is not empty.
    jobs.erase(jobs.begin());
    shown.model()->setJobs(jobs);
    EXPECT_EQ(summary->sectionHeader()->accessoryText(), QStringLiteral("Scanning 2 Images"));
    jobs.erase(jobs.begin(), jobs.begin() + 2);
    shown.model()->setJobs(jobs);
    EXPECT_EQ(summary->sectionHeader()->accessoryText(), std::nullopt);
    shown.model()->setJobs({});
    EXPECT_EQ(summary->sectionHeader()->accessoryText(), std::nullopt);
    EXPECT_EQ(summary->shownValue("desktop.completed"), 5);
}

TEST_F(DesktopScanImportViewTest, TheHeaderOffersTheCatalogSetupWhileTheCatalogIsEmpty)
{
    auto& shown = showPage();
    auto* header = shown.header();
    EXPECT_FALSE(header->setUpCatalogButton()->isVisible());
    EXPECT_FALSE(header->resumeCameraButton()->isVisible());

    shown.model()->setCatalogEmpty(true);
    ASSERT_TRUE(header->setUpCatalogButton()->isVisible());
    header->setUpCatalogButton()->click();
    // The button passes its request on through the workspace; the page does not install anything
    // itself.
    EXPECT_TRUE(workspace.showCatalogSetup);
    shown.model()->setCatalogEmpty(false);
    EXPECT_FALSE(header->setUpCatalogButton()->isVisible());

    // While a catalog installs there is nothing to set up.
    shown.model()->setCatalogEmpty(true);
    // The model still reports an empty catalog here, so the installation alone hides the button,
    // and its end brings the button back without another change to the model.
    workspace.setCatalogInstalling(true);
    EXPECT_FALSE(header->setUpCatalogButton()->isVisible());
    workspace.setCatalogInstalling(false);
    EXPECT_TRUE(header->setUpCatalogButton()->isVisible());
}

TEST_F(DesktopScanImportViewTest, WithoutAModelTheDropZoneShowsAndWaitingFilesAreDiscarded)
{
    workspace.setPendingImageURLs({photoFile("one.jpg")});
    workspace.setOpenLiveCamera(true);
    // The second argument leaves the page without a model. Both requests are set before this, so
    // the page meets them when it appears.
    auto& shown = showPage(QSize(1100, 800), false);

    EXPECT_EQ(shown.model(), nullptr);
    EXPECT_EQ(shown.leftRegion(), Region::dropZone);
    // Files and camera request are cleared although no model can take them; left in place, they
    // would be acted on much later by a page that has one.
    EXPECT_TRUE(workspace.pendingImageURLs().empty());
    EXPECT_FALSE(workspace.openLiveCamera());
    EXPECT_EQ(shown.statusSummary()->shownValue("desktop.remaining"), 0);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(photoFile("two.jpg").string()))});
    // The drop is still accepted and the chooser still opens without a model, so these paths have
    // to check for it before they hand anything over.
    EXPECT_TRUE(scanImportViewDrop(shown.dropZone(), data));
    workspace.panelAnswers = {{photoFile("three.jpg")}};
    shown.dropZone()->chooseSingleButton()->click();
    EXPECT_EQ(workspace.panelRequests.size(), 1u);
}

TEST_F(DesktopScanImportViewTest, LeavingThePageStopsTheModelsWorkAndComingBackHandsTheBannersAgain)
{
    auto& shown = showPage();
    // Removes the receiver the page set when it appeared, so that finding it again at the end
    // shows it was set on the return.
    shown.model()->setFeedback(nullptr);
    const auto epoch = shown.model()->queueEpoch();

    shown.hide();
    // Hiding cancels the active processing, which moves the epoch on. The page and its model stay
    // alive, so they can be shown again below.
    EXPECT_GT(shown.model()->queueEpoch(), epoch);

    bool appeared = false;
    // Connected before the page is shown again, because the signal could otherwise be sent before
    // anyone listens.
    QObject::connect(&shown, &DesktopScanImportView::appeared, [&appeared] { appeared = true; });
    shown.show();
    ASSERT_TRUE(eventually([&] { return appeared; }));
    EXPECT_EQ(shown.model()->feedback(), &workspace.actionFeedback());
}

TEST_F(DesktopScanImportViewTest, TheCreateCardSheetEditsTheModelsDraftAndClosingItClearsTheRequest)
{
    auto& shown = showPage();
    UserCreatedCardDraft draft;
    draft.title = "Pikachu";
    // The draft is set before the request, because the sheet opens as soon as the request is made
    // and fills its form from the draft at that moment.
    shown.model()->userCardCreation().setCreateCardDraft(draft);
    shown.model()->userCardCreation().setShowCreateCard(true);

    QDialog* sheet = shown.createCardSheet()->sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_GE(sheet->minimumWidth(), 520);
    EXPECT_GE(sheet->minimumHeight(), 560);
    auto* form = sheet->findChild<CreateUserCardView*>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->draft().title, "Pikachu");

    form->cancelButton()->click();
    // The sheet goes away on a later turn of the event loop, so its absence is waited for. Request
    // and draft are both cleared, so that the next opening starts with neither.
    ASSERT_TRUE(eventually([&] { return shown.createCardSheet()->sheet() == nullptr; }));
    EXPECT_FALSE(shown.model()->userCardCreation().showCreateCard());
    EXPECT_EQ(shown.model()->userCardCreation().createCardDraft(), std::nullopt);

    // The model withdrawing its request closes the sheet as well.
    shown.model()->userCardCreation().setCreateCardDraft(draft);
    shown.model()->userCardCreation().setShowCreateCard(true);
    ASSERT_NE(shown.createCardSheet()->sheet(), nullptr);
    shown.model()->userCardCreation().setShowCreateCard(false);
    ASSERT_TRUE(eventually([&] { return shown.createCardSheet()->sheet() == nullptr; }));
    EXPECT_EQ(shown.model()->userCardCreation().createCardDraft(), std::nullopt);
}

// Prepares a scan ready for confirmation on a page that is already shown, and presses Return on a
// chosen widget. The page must exist before reviewJob is called, since the job goes straight into
// its model.
class DesktopScanImportReturnKeyTest : public DesktopScanImportViewTest {
public:
    // A stored, recognised scan under review with its match suggested, its picture loaded; a strong match shows as
    // recognized, any other as needing review.
    UUID reviewJob(RecognitionMatchCategory category = RecognitionMatchCategory::strong)
    {
        // The status is set by hand to agree with the result below: an automatic match is
        // recognized when it is strong and needs review otherwise.
        auto job =
            scanImportViewJob(category == RecognitionMatchCategory::strong ? Status::recognized : Status::review);
        // The stored scan gives the review a picture to load although the job holds no image
        // bytes.
        job.scanRecord = harness.openScan();
        CardRecognitionResult result;
        result.candidates.push_back(
            {.cardID = CardID(CatalogFixtureKeys::pikachuBase), .cardName = "Pikachu", .confidence = 0.9});
        result.classificationOutcome = ScanClassificationOutcome::autoMatch;
        result.matchCategory = category;
        job.result = result;
        const auto id = job.id;
        page->model()->setJobs({job});
        page->model()->review().select(id);
        // Confirming is disabled until the picture has loaded, so returning earlier would make a
        // Return press do nothing for the wrong reason. EXPECT is used because a gtest ASSERT
        // cannot leave a function that returns a value.
        EXPECT_TRUE(eventually([&] { return !page->model()->review().reviewActionsDisabled(); }));
        return id;
    }

    void pressReturn(QWidget* target)
    {
        // The key goes straight to the given widget, and events it posts are delivered before
        // returning. An action that continues on a worker can still be running afterwards, so
        // callers wait for that themselves.
        QTest::keyClick(target, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
};

TEST_F(DesktopScanImportReturnKeyTest, ReturnConfirmsAsTheButtonDoesUnlessTheSearchOrAnotherFieldIsBeingEdited)
{
    auto& shown = showPage();
    // A field reports focus only inside the active window, so without this the focus checks below
    // would fail.
    QApplication::setActiveWindow(&shown);
    reviewJob();
    ASSERT_EQ(shown.leftRegion(), Region::review);
    ASSERT_NE(shown.reviewPanel(), nullptr);
    QLineEdit* search = shown.reviewPanel()->details()->searchSection()->field();
    // A field unrelated to the search, owned by the review region. It shows that Return stands
    // aside for other text fields too.
    auto* other = new QLineEdit(shown.reviewRegion());
    other->show();

    for (QLineEdit* field : {search, other}) {
        field->setFocus();
        ASSERT_TRUE(field->hasFocus());
        pressReturn(field);
    }
    // Focus has moved to the other field by now, so the last Return was held back by that field
    // and not by the search state.
    EXPECT_FALSE(shown.state().catalogSearchFocused());
    // A sheet could still be on its way from a worker. Letting the pool finish and its events
    // arrive makes the absence below meaningful.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.model()->matchConfirmation().showAdd(), std::nullopt);
    EXPECT_EQ(shown.reviewPanel()->addSheet().sheet(), nullptr);

    other->clearFocus();
    shown.reviewRegion()->setFocus();
    pressReturn(shown.reviewRegion());
    // As the "scan.confirm.card" button: the add sheet opens for the active match.
    ASSERT_TRUE(eventually([&] { return shown.reviewPanel()->addSheet().sheet() != nullptr; }));
    ASSERT_TRUE(shown.model()->matchConfirmation().showAdd());
    EXPECT_EQ(shown.model()->matchConfirmation().showAdd()->card.id, CardID(CatalogFixtureKeys::pikachuBase));
    EXPECT_FALSE(shown.reviewPanel()->confirmButton()->isEnabled());

    // While the sheet is open the review actions are disabled and Return changes nothing.
    ASSERT_TRUE(shown.model()->review().reviewActionsDisabled());
    // Kept as pointers, so the later comparison is by identity: a second Return that replaced the
    // model or the sheet with an equal one would be noticed.
    const auto* pending = shown.model()->matchConfirmation().pendingAddModel();
    const auto* sheet = shown.reviewPanel()->addSheet().sheet();
    pressReturn(shown.reviewRegion());
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.model()->matchConfirmation().pendingAddModel(), pending);
    EXPECT_EQ(shown.reviewPanel()->addSheet().sheet(), sheet);
    QApplication::setActiveWindow(nullptr);
}

TEST_F(DesktopScanImportReturnKeyTest, AnUnsureMatchIsConfirmedNeitherByReturnNorByTheButtonUntilTheCardIsChosen)
{
    auto& shown = showPage();
    QApplication::setActiveWindow(&shown);
    reviewJob(RecognitionMatchCategory::weak);
    ASSERT_NE(shown.reviewPanel(), nullptr);
    EXPECT_TRUE(shown.model()->review().needsMatchChoice());
    EXPECT_FALSE(shown.reviewPanel()->confirmButton()->isEnabled());

    shown.reviewRegion()->setFocus();
    pressReturn(shown.reviewRegion());
    // Asks the model directly, past both the key and the disabled button, to show that the model
    // itself refuses an unsure match.
    QCoro::waitFor(shown.model()->matchConfirmation().confirmPrimary());
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.model()->matchConfirmation().showAdd(), std::nullopt);

    const auto suggested = shown.model()->matchComparison().suggested();
    ASSERT_TRUE(suggested);
    // Choosing the very card that was suggested is enough: what was missing is the user's
    // decision, not another card. The button is enabled at once, without a new load.
    shown.model()->matchComparison().setSelected(suggested);
    EXPECT_FALSE(shown.model()->review().needsMatchChoice());
    EXPECT_TRUE(shown.reviewPanel()->confirmButton()->isEnabled());
    pressReturn(shown.reviewRegion());
    ASSERT_TRUE(eventually([&] { return shown.model()->matchConfirmation().showAdd().has_value(); }));
    QApplication::setActiveWindow(nullptr);
}

TEST_F(DesktopScanImportReturnKeyTest, TheAddSheetsViewCardShowsTheCardPageThePageIsGiven)
{
    auto settings = store->settings()->load();
    // With this setting a copy already in the collection cannot turn the add into a question that
    // the test would have to answer.
    settings.addExistingBehavior = AddExistingBehavior::alwaysCreateCopy;
    store->settings()->save(settings);
    std::vector<CardID> built;
    // Set before the page is shown, since the page is given its hosts when it is built. The new
    // widget gets the parent passed in, so Qt deletes it along with the sheet.
    hosts.cardPage = [&](const CardID& card, CardDetailOrigin, QWidget* parent) {
        built.push_back(card);
        return new QWidget(parent);
    };
    auto& shown = showPage();
    reviewJob();
    shown.reviewPanel()->confirmActiveMatch();
    ASSERT_TRUE(eventually([&] { return shown.reviewPanel()->addSheet().sheet() != nullptr; }));
    QWidget* sheet = shown.reviewPanel()->addSheet().sheet();
    auto* add = sheet->findChild<QPushButton*>("addToCollection.add");
    // A click on a disabled button does nothing, so the test waits until the add can be made. The
    // view button likewise is clicked only after the finished add has made it visible.
    ASSERT_TRUE(eventually([&] { return add->isEnabled(); }));
    add->click();
    auto* viewCard = sheet->findChild<QPushButton*>("addToCollection.viewCard");
    ASSERT_TRUE(eventually([&] { return viewCard->isVisible(); }));
    viewCard->click();
    EXPECT_EQ(built, std::vector<CardID>{CardID(CatalogFixtureKeys::pikachuBase)});
}

TEST_F(DesktopScanImportReturnKeyTest, TheSearchFieldsFocusReachesThePageWhoseReturnThenStandsAside)
{
    auto& shown = showPage();
    QApplication::setActiveWindow(&shown);
    reviewJob();
    QLineEdit* search = shown.reviewPanel()->details()->searchSection()->field();
    search->setFocus();
    EXPECT_TRUE(shown.state().catalogSearchFocused());
    search->clearFocus();
    EXPECT_FALSE(shown.state().catalogSearchFocused());
    // Reported focused while the field has just let go: Return still does nothing.
    shown.state().setCatalogSearchFocused(true);
    // Sent to the review region, which is no text field, so the reported search focus is the one
    // thing that holds Return back.
    pressReturn(shown.reviewRegion());
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.model()->matchConfirmation().showAdd(), std::nullopt);
    QApplication::setActiveWindow(nullptr);
}

TEST_F(DesktopScanImportReturnKeyTest, EditImageCropsTheSelectedScansPictureAndQueuesItAgain)
{
    auto& shown = showPage();
    const UUID id = reviewJob();
    // A copy, because setJobs replaces the list this points into. The known picture is added to
    // the copy, which is then put back and selected again under its old id.
    auto job = *shown.model()->review().selected();
    job.imageData = scanQueueTestPhoto(Qt::darkGreen, 600, 840);
    shown.model()->setJobs({job});
    shown.model()->review().select(id);
    auto* edit = shown.findChild<QPushButton*>(QStringLiteral("scanReview.editImage"));
    ASSERT_NE(edit, nullptr);
    edit->click();
    CardImageCropEditor* editor = nullptr;
    // The editor opens as a window of its own on a later turn of the event loop, so it is looked
    // for among the top-level widgets and not below the page.
    ASSERT_TRUE(eventually([&] { return (editor = testing::topLevelChild<CardImageCropEditor>()) != nullptr; }));
    EXPECT_EQ(editor->session().imageSize, (FrameSize{600, 840}));
    EXPECT_EQ(editor->findChild<QLabel*>(QStringLiteral("cardImageCrop.title"))->text(),
              QString::fromStdString(L10n::text("collection.edit_image")));
    editor->findChild<QPushButton*>(QStringLiteral("cardDetails.personalPhoto.save"))->click();
    // Saved without moving the crop frame, and the picture is still less than 840 high. A
    // replacement may be up to 1575 high, so the lost height comes from the crop and not from a
    // size limit.
    ASSERT_TRUE(eventually([&] {
        const auto* replaced = shown.model()->review().selected();
        // The selection can be empty and the bytes unreadable while the picture is being replaced;
        // both give no size, and the wait goes on.
        const auto size = replaced ? PlatformImageCodec::pixelSize(replaced->imageData) : std::nullopt;
        return size && size->height < 840;
    }));
    // Replacing the picture keeps the job's identity, so the selection still points to the same
    // scan.
    EXPECT_EQ(shown.model()->review().selected()->id, id);
}

TEST_F(DesktopScanImportReturnKeyTest, EditImageReadsTheStoredPictureOfAScanThatHoldsNoneInMemory)
{
    auto& shown = showPage();
    reviewJob();
    // A precondition: with bytes in memory the editor would open from those, and the stored
    // picture would not be read at all.
    ASSERT_TRUE(shown.model()->review().selected()->imageData.empty());
    shown.findChild<QPushButton*>(QStringLiteral("scanReview.editImage"))->click();
    CardImageCropEditor* editor = nullptr;
    ASSERT_TRUE(eventually([&] { return (editor = testing::topLevelChild<CardImageCropEditor>()) != nullptr; }));
    // The stored photo the scan was opened from.
    EXPECT_EQ(editor->session().imageSize, (FrameSize{60, 84}));
}

} // namespace
} // namespace tessavane::testing
