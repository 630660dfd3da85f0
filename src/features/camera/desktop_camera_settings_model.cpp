/*
 * Answers what the camera page shows from two sources, the capture service and the lent settings
 * record, and keeps just the preview flag itself. Answers are computed on each call, so a view has
 * to ask again when stateChanged arrives. Edits copy the record, change one field and pass it to
 * store, which writes, persists and then signals. The preview claims the service under its own
 * client name; turning it off, leaving the page or destroying the model gives that claim back.
 */
#include "features/camera/desktop_camera_settings_model.h"

#include "features/camera/desktop_camera_capture_service.h"
#include "models/camera/camera_device_selection.h"
#include "ui/properties/assign_property.h"

#include <QPointer>

#include <algorithm>

namespace tessavane {

DesktopCameraSettingsModel::DesktopCameraSettingsModel(DesktopCameraCaptureService& capture,
                                                       DesktopCameraSettingsBinding settings, QObject* parent)
    : QObject(parent)
    , m_capture(capture)
    , m_settings(std::move(settings))
{
    connect(&m_capture, &DesktopCameraCaptureService::stateChanged, this, &DesktopCameraSettingsModel::stateChanged);
}

DesktopCameraSettingsModel::~DesktopCameraSettingsModel()
{
    // The service outlives the model, so a preview that is still on has to give up its claim here.
    disappear();
}

bool DesktopCameraSettingsModel::showsPreview() const
{
    return m_previewEnabled && m_capture.authorization() == CameraAuthorization::authorized;
}

std::vector<DesktopCameraSettingsModel::PickerOption> DesktopCameraSettingsModel::pickerOptions() const
{
    std::vector<PickerOption> options;
    if (m_capture.devices().empty()) {
        // This entry carries no id, which is how a view tells it from a real camera.
        options.push_back({"camera.no_camera", true, std::nullopt});
    }
    for (const auto& device : DesktopScanCameraSource::menuDevices(m_capture.devices())) {
        options.push_back({device.localizedName, false, device.uniqueID});
    }
    return options;
}

std::optional<std::string> DesktopCameraSettingsModel::settingsCameraID() const
{
    const auto preferred = DesktopScanCameraSource::sanitizedPreferredID(m_settings.read().defaultCameraUniqueID);
    const auto& devices = m_capture.devices();
    // A stored id counts only while its camera is listed. With "b" stored and just "a" connected
    // the test fails, and the resolver picks from the list or finds nothing.
    if (preferred && std::ranges::any_of(devices, [&](const auto& device) { return device.uniqueID == *preferred; })) {
        return preferred;
    }
    const auto resolved = CameraDeviceResolver::resolvedDevice(preferred, devices).device;
    return resolved ? std::optional(resolved->uniqueID) : std::nullopt;
}

std::string_view DesktopCameraSettingsModel::statusKey() const
{
    switch (m_capture.authorization()) {
    case CameraAuthorization::notDetermined:
        return "scanner.camera_needed_title";
    case CameraAuthorization::denied:
        return "camera.permission_denied_title";
    case CameraAuthorization::restricted:
        return "camera.restricted";
    case CameraAuthorization::unavailable:
        return "camera.no_camera";
    case CameraAuthorization::authorized:
        break;
    }
    // The condition groups as running or resolvable, so a camera that could be opened reads as
    // connected even while no session runs.
    return m_capture.isRunning() || settingsCameraID() ? "camera.connected" : "camera.disconnected";
}

std::optional<DesktopCameraSettingsModel::PermissionSection> DesktopCameraSettingsModel::permissionSection() const
{
    switch (m_capture.authorization()) {
    case CameraAuthorization::notDetermined:
        return PermissionSection{"scanner.camera_needed_title", "camera.privacy_explanation"};
    case CameraAuthorization::denied:
        // Linux has no privacy pane to open; the detail says why the camera was refused.
        return PermissionSection{"scanner.camera_needed_title", "camera.permission_denied_detail"};
    case CameraAuthorization::restricted:
        return PermissionSection{"scanner.camera_unavailable", "camera.restricted"};
    case CameraAuthorization::authorized:
    // Without a camera there is no permission to explain; statusKey reports that case.
    case CameraAuthorization::unavailable:
        break;
    }
    return std::nullopt;
}

bool DesktopCameraSettingsModel::showsFallbackCaption() const
{
    // A missing preference alone is not enough: with no camera left there is no fallback to speak
    // of.
    return m_capture.preferredMissing() && settingsCameraID().has_value();
}

std::string_view DesktopCameraSettingsModel::testButtonKey() const
{
    return m_previewEnabled ? "camera.stop_preview" : "camera.test_camera";
}

bool DesktopCameraSettingsModel::resumeAfterScan() const
{
    return m_settings.read().cameraResumeAfterScan;
}

// The read and write functions must be set, as calling an empty one throws; persist may be empty.
// The signal comes last, so listeners that read the settings get the new record.
void DesktopCameraSettingsModel::store(const AppSettings& settings)
{
    m_settings.write(settings);
    if (m_settings.persist) {
        m_settings.persist();
    }
    emit stateChanged();
}

void DesktopCameraSettingsModel::appear()
{
    AppSettings settings = m_settings.read();
    // An empty setting never equals the id, so nothing is written unless the remote scanner was
    // stored.
    if (settings.defaultCameraUniqueID == remoteScannerCameraID) {
        settings.defaultCameraUniqueID.reset();
        store(settings);
    }
    m_capture.refreshDevices();
    m_capture.refreshAuthorization();
}

void DesktopCameraSettingsModel::disappear()
{
    if (m_previewEnabled) {
        m_capture.release(CameraSessionClient::settingsPreview);
        setPreviewEnabled(false);
    }
}

QCoro::Task<void> DesktopCameraSettingsModel::chooseCamera(std::optional<std::string> uniqueID)
{
    // The sanitized id goes to both the record and the service, so the two get the same choice.
    // Storing comes before the switch, so the choice is kept however the switch ends, and nothing
    // of the model is used after the wait.
    const auto id = DesktopScanCameraSource::sanitizedPreferredID(uniqueID);
    AppSettings settings = m_settings.read();
    settings.defaultCameraUniqueID = id;
    store(settings);
    co_await m_capture.switchDevice(id);
}

QCoro::Task<void> DesktopCameraSettingsModel::togglePreview()
{
    if (m_previewEnabled) {
        m_capture.release(CameraSessionClient::settingsPreview);
        setPreviewEnabled(false);
        co_return;
    }
    // The model can be destroyed while the camera opens, so no member may be touched after the
    // wait until this pointer has been checked.
    QPointer<DesktopCameraSettingsModel> self(this);
    co_await m_capture.acquire(CameraSessionClient::settingsPreview, settingsCameraID());
    if (!self) {
        co_return;
    }
    // The wait can end without a picture, for instance when access is refused, so success is read
    // from the service's state.
    const bool running = m_capture.authorization() == CameraAuthorization::authorized && m_capture.isRunning();
    if (!running) {
        // A test that showed nothing keeps no hold on the camera.
        m_capture.release(CameraSessionClient::settingsPreview);
    }
    setPreviewEnabled(running);
    // Read after the wait, so edits made while the camera opened are not overwritten by an old
    // copy. A default already stored is left alone.
    AppSettings settings = m_settings.read();
    if (!settings.defaultCameraUniqueID) {
        settings.defaultCameraUniqueID = m_capture.activeDeviceID();
        store(settings);
    }
}

void DesktopCameraSettingsModel::setResumeAfterScan(bool resume)
{
    AppSettings settings = m_settings.read();
    settings.cameraResumeAfterScan = resume;
    store(settings);
}

void DesktopCameraSettingsModel::setPreviewEnabled(bool enabled)
{
    // Changes of the flag all pass through here, which ties them to the signal.
    assignProperty(this, m_previewEnabled, enabled, &DesktopCameraSettingsModel::stateChanged);
}

} // namespace tessavane
