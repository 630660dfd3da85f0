#pragma once

#include "models/camera/camera_device.h"
#include "models/settings/app_settings.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

class DesktopCameraCaptureService;

// The settings record the camera page edits, as its host lends it: reads give the current record, a write replaces
// it and is seen by the next read, and `persist` saves what was written.
struct DesktopCameraSettingsBinding {
    std::function<AppSettings()> read;
    std::function<void(const AppSettings&)> write;
    std::function<void()> persist;
};

// What the camera settings page shows and does: the default camera (the page's only selection of a camera), the
// camera's status and permission, a live test of the camera, and resuming the scanner after a scan. Owns no camera:
// the test preview claims the shared capture service as its settings-preview client while it is on. Main thread
// only; `stateChanged` follows the preview flag and every change of the capture service.
class DesktopCameraSettingsModel final : public QObject {
    Q_OBJECT

public:
    struct PickerOption {
        // A camera's name as given, or the "camera.no_camera" key for the no-camera option.
        std::string title;
        bool titleIsKey = false;
        std::optional<std::string> uniqueID;
    };
    struct PermissionSection {
        std::string_view titleKey;
        std::string_view detailKey;
    };

    DesktopCameraSettingsModel(DesktopCameraCaptureService& capture, DesktopCameraSettingsBinding settings,
                               QObject* parent = nullptr);
    ~DesktopCameraSettingsModel() override;

    bool previewEnabled() const { return m_previewEnabled; }
    // The live picture shows only while the preview is on and access is granted.
    bool showsPreview() const;
    std::vector<PickerOption> pickerOptions() const;
    // The stored camera when the list has it, else the camera the resolution picks; none without one.
    std::optional<std::string> settingsCameraID() const;
    std::string_view statusKey() const;
    std::optional<PermissionSection> permissionSection() const;
    bool showsFallbackCaption() const;
    std::string_view testButtonKey() const;
    bool resumeAfterScan() const;
    DesktopCameraCaptureService& capture() const { return m_capture; }

    // Drops a stored remote scanner and refreshes the cameras and the permission.
    void appear();
    // Ends the page's own hold on the camera.
    void disappear();
    // Stores the choice, then moves the running session to it.
    QCoro::Task<void> chooseCamera(std::optional<std::string> uniqueID);
    // Starts the test preview (a first success stores the camera that opened as default) or stops it.
    QCoro::Task<void> togglePreview();
    void setResumeAfterScan(bool resume);

signals:
    void stateChanged();

private:
    void setPreviewEnabled(bool enabled);
    void store(const AppSettings& settings);

    DesktopCameraCaptureService& m_capture;
    DesktopCameraSettingsBinding m_settings;
    bool m_previewEnabled = false;
};

} // namespace tessavane
