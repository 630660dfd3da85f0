/*
 * Exercises the camera settings page together with its model and the capture service that the live
 * scanner harness provides. The page acts through the model, which reads and writes the settings
 * held by the fixture and opens the camera as the settingsPreview client. Each test prepares
 * backend and settings first, then shows the page, and checks what it displays, stores and leaves
 * running. Camera changes arrive through the event loop, so many checks wait for a condition.
 */
#include "features/camera/camera_preview_widget.h"
#include "features/camera/desktop_camera_settings_model.h"
#include "features/camera/desktop_camera_settings_view.h"
#include "features/camera/live_card_scanner_fixture.h"
#include "ui/localization/localized_text.h"
#include "ui/settings/tz_desktop_settings_components.h"

#include <QComboBox>
#include <QCoroTask>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tessavane::testing {
namespace {

// The camera settings page over the shared camera, its settings record held as the settings window holds it.
class DesktopCameraSettingsViewTest : public ::testing::Test {
protected:
    // Stored settings and backend state that the page should find on opening must be set before
    // this call. It is meant to be called once per test, because a second call would replace the
    // model under the page already shown.
    DesktopCameraSettingsView& showPage()
    {
        // Writing only changes the fixture's record and persisting only counts, so a test can tell
        // a changed setting from a request to save it.
        model = std::make_unique<DesktopCameraSettingsModel>(
            *harness.capture, DesktopCameraSettingsBinding{[this] { return settings; },
                                                           [this](const AppSettings& value) { settings = value; },
                                                           [this] { ++persists; }});
        page = std::make_unique<DesktopCameraSettingsView>(*model);
        page->show();
        QCoreApplication::processEvents();
        return *page;
    }
    QString status() const { return page->statusRow()->valueLabel()->text(); }

    TemporaryDirectory folder;
    // The harness is built with the folder's path, so it is declared after the folder. The model
    // uses the harness and the page uses the model, and this order destroys each user before what
    // it uses.
    LiveCardScannerHarness harness{folder.path()};
    AppSettings settings;
    int persists = 0;
    std::unique_ptr<DesktopCameraSettingsModel> model;
    std::unique_ptr<DesktopCameraSettingsView> page;
};

TEST_F(DesktopCameraSettingsViewTest, WithoutACameraThePageSaysSoAndATestShowsNothing)
{
    harness.backend->setDevices({});
    DesktopCameraSettingsView& view = showPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.capture->devices().empty(); }));
    EXPECT_EQ(status(), localizedText("camera.no_camera"));
    // The picker is not left empty: its single entry is the notice itself. The check is fatal
    // because that entry is read next.
    ASSERT_EQ(view.cameraPicker()->menu()->count(), 1);
    EXPECT_EQ(view.cameraPicker()->menu()->itemText(0), localizedText("camera.no_camera"));
    // Having no camera is not a matter of permission, so that section stays hidden.
    EXPECT_TRUE(view.permissionSection()->isHidden());

    QCoro::waitFor(model->togglePreview());
    EXPECT_FALSE(model->previewEnabled());
    EXPECT_EQ(view.testButton()->text(), localizedText("camera.test_camera"));
}

TEST_F(DesktopCameraSettingsViewTest, AStoredRemoteScannerIsClearedOnce)
{
    settings.defaultCameraUniqueID = "vellor.remote-scanner";
    DesktopCameraSettingsView& view = showPage();
    EXPECT_FALSE(settings.defaultCameraUniqueID);
    EXPECT_EQ(persists, 1);
    // Showing the page again must not save again, since the stored ID is already gone.
    view.hide();
    view.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(persists, 1);
    EXPECT_EQ(view.cameraPicker()->menu()->currentText(), "Desk Camera");
    EXPECT_EQ(status(), localizedText("camera.connected"));
}

TEST_F(DesktopCameraSettingsViewTest, ASuccessfulTestStoresTheOpenedCameraAndLeavingEndsIt)
{
    DesktopCameraSettingsView& view = showPage();
    view.testButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->previewEnabled(); }));
    // No default was stored before, so the camera that the test opened becomes the default and is
    // saved once.
    EXPECT_EQ(settings.defaultCameraUniqueID, "usb-cam-a");
    EXPECT_EQ(persists, 1);
    EXPECT_EQ(view.testButton()->text(), localizedText("camera.stop_preview"));
    EXPECT_FALSE(view.preview()->isHidden());

    // Hiding the page gives up its claim on the camera. It was the only client, so the camera
    // stops, and this is checked without waiting.
    view.hide();
    EXPECT_FALSE(model->previewEnabled());
    EXPECT_FALSE(harness.capture->clients().contains(CameraSessionClient::settingsPreview));
    EXPECT_FALSE(harness.capture->isRunning());
}

TEST_F(DesktopCameraSettingsViewTest, ChoosingACameraStoresItAndMovesTheRunningPreview)
{
    DesktopCameraSettingsView& view = showPage();
    view.testButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->previewEnabled(); }));

    QComboBox* menu = view.cameraPicker()->menu();
    const int other = menu->findText("Document Camera");
    menu->setCurrentIndex(other);
    // QComboBox emits activated for a choice by the user and not for setCurrentIndex, so the test
    // emits it to stand for that choice.
    emit menu->activated(other);
    EXPECT_EQ(settings.defaultCameraUniqueID, "usb-cam-b");
    // The setting changes at once, but the running preview moves to the other camera later, so
    // this has to wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.backend->openDeviceID() == "usb-cam-b"; }));
}

TEST_F(DesktopCameraSettingsViewTest, AMissingDefaultShowsTheConnectedCameraAndTheFallback)
{
    settings.defaultCameraUniqueID = "usb-cam-gone";
    DesktopCameraSettingsView& view = showPage();
    EXPECT_EQ(view.cameraPicker()->menu()->currentText(), "Desk Camera");
    EXPECT_EQ(status(), localizedText("camera.connected"));
    // The page tests the camera it shows, so the service opens that one without falling back.
    view.testButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->previewEnabled(); }));
    EXPECT_EQ(harness.backend->openDeviceID(), "usb-cam-a");
    EXPECT_TRUE(view.fallbackCaption()->isHidden());
    // A default that is already stored survives a successful test, even while its camera is
    // missing, so it applies again once that camera returns.
    EXPECT_EQ(settings.defaultCameraUniqueID, "usb-cam-gone");

    // Asked for the stored default, as the live scanner asks, the service falls back and the caption says so.
    QCoro::waitFor(harness.capture->switchDevice(std::string("usb-cam-gone")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.fallbackCaption()->isHidden(); }));
    EXPECT_EQ(view.cameraPicker()->menu()->currentText(), "Desk Camera");
    EXPECT_EQ(harness.backend->openDeviceID(), "usb-cam-a");
}

TEST_F(DesktopCameraSettingsViewTest, DeniedAccessExplainsWhyAndKeepsThePreviewOff)
{
    // Access is denied before the page is built, so the page has to explain it on opening and not
    // only after a failed test.
    harness.backend->setAccessStatus(CameraAccessStatus::denied, false);
    DesktopCameraSettingsView& view = showPage();
    EXPECT_EQ(status(), localizedText("camera.permission_denied_title"));
    ASSERT_FALSE(view.permissionSection()->isHidden());
    EXPECT_EQ(view.permissionDetail()->text(), localizedText("camera.permission_denied_detail"));
    // The toggle completes without an exception, and the preview simply stays off.
    QCoro::waitFor(model->togglePreview());
    EXPECT_FALSE(model->previewEnabled());
}

} // namespace
} // namespace tessavane::testing
