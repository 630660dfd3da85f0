/*
 * Takes the scan import page from a pending camera request to a queued capture and back. The page
 * is built over the rig's capture service and the store's settings, so the test can feed and watch
 * the same camera the pane uses. The steps wait on visible state, because camera, pane and queue
 * settle through the event loop.
 */
#include "data/repositories/sqlite_settings_repository.h"
#include "features/camera/live_card_scanner_fixture.h"
#include "features/camera/live_card_scanner_host.h"
#include "features/camera/live_card_scanner_view.h"
#include "features/scanner/desktop_scan_import_page_fixture.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace tessavane::testing {
namespace {

// The scan import page with the live card scanner as its camera, over the file-fed camera.
class LiveCardScannerPageTest : public DesktopScanImportPageTest {
protected:
    // Set up the workspace before calling this: the page is built here and shown at once. It
    // returns when the queue has loaded, so jobs seen later come from the test.
    DesktopScanImportView& showCameraPage()
    {
        page = std::make_unique<DesktopScanImportView>(workspace, dependencies(),
                                                       liveCardScannerHosts(*camera.capture, store->settings()));
        page->resize(1100, 800);
        page->show();
        EXPECT_TRUE(eventually([&] { return page->hasLoadedQueue(); }));
        return *page;
    }
    LiveCardScannerView* pane() const { return page->findChild<LiveCardScannerView*>(); }

    LiveCameraRig camera;
};

TEST_F(LiveCardScannerPageTest, ScanWithCameraShowsTheRunningPaneAndItsCaptureJoinsTheQueue)
{
    // What the File menu's "Scan with Camera" leaves for the page.
    workspace.setOpenLiveCamera(true);
    DesktopScanImportView& shown = showCameraPage();
    ASSERT_TRUE(eventually([&] { return shown.leftRegion() == DesktopScanImportView::LeftRegion::camera; }));
    // The request is used up by showing the camera.
    EXPECT_FALSE(workspace.openLiveCamera());
    ASSERT_NE(pane(), nullptr);
    // The model is tested first because the pane can exist before it has one.
    ASSERT_TRUE(eventually([&] {
        return pane()->model() && camera.capture->isRunning() &&
               pane()->model()->engine().state == LiveCardScanState::lookingForCard;
    }));
    EXPECT_TRUE(pane()->showsLivePreview());

    pane()->captureButton()->click();
    ASSERT_TRUE(eventually([&] { return !shown.model()->jobs().empty(); }));
    EXPECT_EQ(jobNames(), std::vector<std::string>{"camera-capture.jpg"});
    EXPECT_EQ(shown.model()->jobs().front().id, pane()->cameraJobStatus()->first);

    pane()->closeButton()->click();
    ASSERT_TRUE(eventually([&] { return shown.leftRegion() != DesktopScanImportView::LeftRegion::camera; }));
    ASSERT_TRUE(eventually([&] { return !camera.capture->isRunning(); }));
}

} // namespace
} // namespace tessavane::testing
