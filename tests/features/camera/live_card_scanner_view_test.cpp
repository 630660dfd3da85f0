/*
 * Runs the scanner pane as a widget over the file-fed camera and checks what it shows, enables and
 * passes on. The pane has no model until it is shown; showing it creates the model and starts the
 * scanner, so camera access and devices are set beforehand. From then on clicks go through the
 * pane to the model and the camera, and the pane itself brings the status of its camera job back
 * to the scanner. Hiding it stops the scanner but keeps the model.
 */
#include "data/repositories/sqlite_settings_repository.h"
#include "features/camera/camera_preview_widget.h"
#include "features/camera/live_card_scanner_fixture.h"
#include "features/camera/live_card_scanner_view.h"
#include "models/scanning/card_scan_frame_geometry.h"
#include "ui/components/scan_marquee_overlay.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tessavane::testing {
namespace {

// Allows for rounding, as the two rectangles may be calculated along different paths.
void expectSameRect(const FrameRect& actual, const FrameRect& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6);
    EXPECT_NEAR(actual.y, expected.y, 1e-6);
    EXPECT_NEAR(actual.width, expected.width, 1e-6);
    EXPECT_NEAR(actual.height, expected.height, 1e-6);
}

class LiveCardScannerViewTest : public ::testing::Test {
protected:
    // Builds the pane without showing it, so a test can still look at the state before the model
    // exists. The close callback merely counts.
    LiveCardScannerView& makePane()
    {
        pane = std::make_unique<LiveCardScannerView>(*harness.capture, *harness.scanImport.model,
                                                     harness.scanImport.repository->settings(), [this] { ++closes; });
        pane->resize(700, 900);
        return *pane;
    }
    // The model is tested first, as it is null until the pane is shown. The result is false on a
    // timeout, so assert it before using the model.
    bool showAndWaitForCamera()
    {
        pane->show();
        return QTest::qWaitFor([&] {
            return pane->model() && harness.capture->isRunning() &&
                   pane->model()->engine().state == LiveCardScanState::lookingForCard;
        });
    }

    TemporaryDirectory folder;
    LiveCardScannerHarness harness{folder.path()};
    // Declared after the harness and so destroyed before it: the pane works on the harness's
    // camera and scan import model.
    std::unique_ptr<LiveCardScannerView> pane;
    int closes = 0;
};

TEST_F(LiveCardScannerViewTest, BeforeItsModelExistsThePaneAsksForTheCamera)
{
    LiveCardScannerView& view = makePane();
    EXPECT_EQ(view.model(), nullptr);
    EXPECT_FALSE(view.showsLivePreview());
    EXPECT_EQ(view.messageTitle()->text(), localizedText("scanner.camera_needed_title"));
    // Nothing to pause or capture yet: only Close is offered.
    EXPECT_FALSE(view.pauseButton()->isEnabled());
    EXPECT_FALSE(view.captureButton()->isEnabled());
    EXPECT_FALSE(view.resumeButton()->isEnabled());
    // The switch already shows the default lock although no model exists yet.
    EXPECT_TRUE(view.aspectLockSwitch()->isChecked());
    view.closeButton()->click();
    EXPECT_EQ(closes, 1);
}

TEST_F(LiveCardScannerViewTest, TheLivePicturePaintsAspectFillUnderTheMarquee)
{
    LiveCardScannerView& view = makePane();
    ASSERT_TRUE(showAndWaitForCamera());
    ASSERT_TRUE(view.showsLivePreview());
    EXPECT_EQ(view.cameraPicker()->count(), 2);
    EXPECT_EQ(view.cameraPicker()->currentText(), "Desk Camera");

    // A wide frame in a tall pane makes filling differ clearly from fitting. In an area of 700 ×
    // 900, for instance, 1920 × 1080 is scaled by 900 / 1080 to 1600 × 900, and 450 are cut off on
    // either side.
    harness.backend->feedFrame(liveScannerFrame(1920, 1080));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.preview()->frameSize().has_value(); }));
    const FrameSize previewSize{static_cast<double>(view.preview()->width()),
                                static_cast<double>(view.preview()->height())};
    // The preview must have been laid out, or the rectangles below would be compared for an empty
    // area.
    ASSERT_GT(previewSize.width, 1);
    expectSameRect(view.preview()->displayedRect(),
                   CardScanFrameGeometry::displayedImageRect({1920, 1080}, previewSize, PreviewContentMode::fill));

    // Once the camera's size is known the default marquee is placed for it, and the overlay shows the model's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.capture->orientedPreviewSize().has_value(); }));
    const FrameSize source = *harness.capture->orientedPreviewSize();
    expectSameRect(view.model()->marquee().normalizedRect,
                   CardScanFrameGeometry::previewMarqueeNormalizedRect(source, previewSize, PreviewContentMode::fill));
    EXPECT_EQ(view.overlay()->marquee(), view.model()->marquee());
    EXPECT_EQ(view.model()->capturePreviewSize(), previewSize);
}

TEST_F(LiveCardScannerViewTest, ACaptureBecomesACameraJobWhoseStatusReachesTheScanner)
{
    // One empty answer: the card is read but matches nothing, so the job ends unidentified.
    harness.scanImport.engine().answer({{}});
    LiveCardScannerView& view = makePane();
    ASSERT_TRUE(showAndWaitForCamera());

    view.captureButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.cameraJobStatus().has_value(); }));
    const auto& jobs = harness.scanImport.model->jobs();
    ASSERT_EQ(jobs.size(), 1U);
    EXPECT_EQ(jobs.front().url.filename(), "camera-capture.jpg");

    // Nothing in this test relays the job's status, so the scanner can get here only if the pane
    // does.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return view.model()->engine().state == LiveCardScanState::waitingForCardRemoval; }));
    EXPECT_EQ(view.model()->engine().lastOutcome, LiveCardScanOutcome::unmatched);
    EXPECT_EQ(view.cameraJobStatus()->second, DesktopScanJob::Status::unidentified);
    // The guide has the success colour although the card was not matched.
    EXPECT_EQ(view.guideColor(), TessavaneColor::success());
}

TEST_F(LiveCardScannerViewTest, ChoosingACameraInThePickerRunsIt)
{
    LiveCardScannerView& view = makePane();
    ASSERT_TRUE(showAndWaitForCamera());
    const int other = view.cameraPicker()->findText("Document Camera");
    view.cameraPicker()->setCurrentIndex(other);
    // Qt emits activated only when a user picks an entry, not for setCurrentIndex, so the test
    // emits it itself.
    emit view.cameraPicker()->activated(other);
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.backend->openDeviceID() == "usb-cam-b"; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.model()->selectedDeviceID() == "usb-cam-b"; }));
    // The choice is also stored as the default camera.
    EXPECT_EQ(harness.storedSettings().defaultCameraUniqueID, "usb-cam-b");
}

TEST_F(LiveCardScannerViewTest, DeniedAccessShowsItsMessageInPlaceOfThePicture)
{
    harness.backend->setAccessStatus(CameraAccessStatus::denied, false);
    LiveCardScannerView& view = makePane();
    view.show();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return view.model() && view.model()->engine().state == LiveCardScanState::error; }));
    EXPECT_FALSE(view.showsLivePreview());
    EXPECT_EQ(view.messageTitle()->text(), localizedText("camera.permission_denied_title"));
    EXPECT_EQ(view.messageDetail()->text(), localizedText("camera.permission_denied_detail"));
    EXPECT_FALSE(view.captureButton()->isEnabled());
}

TEST_F(LiveCardScannerViewTest, WithAccessButNoCameraThePaneSaysSoAndOffersNothingThatCannotWork)
{
    // Access stays granted and just the device list is empty. That gives the state
    // cameraUnavailable and not an error, with a message of its own.
    harness.backend->setDevices({});
    LiveCardScannerView& view = makePane();
    view.show();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return view.model() && view.model()->engine().state == LiveCardScanState::cameraUnavailable; }));
    EXPECT_EQ(harness.capture->authorization(), CameraAuthorization::unavailable);
    EXPECT_FALSE(view.showsLivePreview());
    EXPECT_EQ(view.messageTitle()->text(), localizedText("camera.no_camera_connected_title"));
    EXPECT_EQ(view.messageDetail()->text(), localizedText("camera.no_camera_connected_detail"));
    // Makes sure the pane has moved on from the message it shows before it has a model.
    EXPECT_NE(view.messageTitle()->text(), localizedText("scanner.camera_needed_title"));
    EXPECT_EQ(view.cameraPicker()->count(), 0);
    EXPECT_FALSE(view.cameraPicker()->isEnabled());
    EXPECT_FALSE(view.pauseButton()->isEnabled());
    EXPECT_FALSE(view.resumeButton()->isEnabled());
    EXPECT_FALSE(view.captureButton()->isEnabled());
    EXPECT_TRUE(view.closeButton()->isEnabled());
}

TEST_F(LiveCardScannerViewTest, HidingStopsTheScannerAndShowingAgainDoesNotRestartIt)
{
    LiveCardScannerView& view = makePane();
    ASSERT_TRUE(showAndWaitForCamera());
    LiveCardScannerViewModel* model = view.model();
    view.hide();
    // Checked directly after hide(), with no turn of the event loop: the scanner has to be stopped
    // by the time the call returns.
    EXPECT_FALSE(model->isStarted());
    EXPECT_FALSE(harness.capture->clients().contains(CameraSessionClient::liveScanner));

    view.show();
    // Lets a restart that was merely queued run, so the checks below would notice it.
    QCoreApplication::processEvents();
    EXPECT_EQ(view.model(), model);
    EXPECT_FALSE(model->isStarted());
    EXPECT_EQ(model->engine().state, LiveCardScanState::paused);
    // Resume is the way back to a running camera after the pane was hidden.
    EXPECT_TRUE(view.resumeButton()->isEnabled());
}

} // namespace
} // namespace tessavane::testing
