#pragma once

#include "services/camera/camera_capture_backend.h"

#include <mutex>
#include <set>

namespace tessavane {

// A camera backend without hardware, for tests and benchmarks: the devices, access and stills are scripted, frames
// are fed from image files or given buffers, and plug events are raised by hand. Thread-safe; handlers are called on
// the thread that feeds or scripts.
class FileFedCameraBackend final : public CameraCaptureBackend {
public:
    enum class StillMode {
        // Answers with the scripted still bytes.
        photo,
        // The camera takes no stills of its own.
        unsupported,
        // Answers with the scripted error.
        failure,
        // Keeps the handler and never answers.
        silent,
    };

    // The devices in order; the default is the first unless set. Raises "was-connected" when a device was added,
    // else "was-disconnected" when one was removed, else "discovery-changed".
    void setDevices(std::vector<CameraDevice> devices);
    void setAccessStatus(CameraAccessStatus status, bool grantOnRequest = true);
    // Opening these devices fails as held by another program.
    void setBusyDeviceIDs(std::set<std::string> uniqueIDs);
    void setStillMode(StillMode mode, std::vector<std::uint8_t> photo = {}, std::exception_ptr error = nullptr);

    // Delivers the frame while running; returns whether it was delivered.
    bool feedFrame(SharedCameraFrame frame);
    // Raises a session event as a running camera would.
    void raiseEvent(const CameraSessionEvent& event);
    // Answers the still requests kept in silent mode.
    void answerPendingStills(CameraPhotoResult result);
    // While held, closing the camera completes only on completePendingClose, as a slow device would.
    void setHoldsClose(bool holds);
    void completePendingClose();

    std::int64_t openCount() const;
    std::optional<std::string> openDeviceID() const;
    std::int64_t stillRequests() const;

    std::vector<CameraDevice> devices() override;
    std::optional<CameraDevice> defaultDevice() override;
    CameraAccessStatus accessStatus() override;
    bool requestAccess() override;
    void setDevicesChangedHandler(DevicesChangedHandler handler) override;
    void setFrameHandler(FrameHandler handler) override;
    void setEventHandler(EventHandler handler) override;
    CameraOpenResult open(const std::optional<std::string>& uniqueID) override;
    bool isRunning() override;
    void close(std::function<void()> closed) override;
    bool canCaptureStill() override;
    void captureStill(StillHandler handler) override;

private:
    std::optional<CameraDevice> defaultDeviceLocked() const;

    mutable std::mutex m_mutex;
    std::vector<CameraDevice> m_devices;
    CameraAccessStatus m_access = CameraAccessStatus::authorized;
    bool m_grantOnRequest = true;
    std::set<std::string> m_busy;
    StillMode m_stillMode = StillMode::photo;
    std::vector<std::uint8_t> m_photo;
    std::exception_ptr m_stillError;
    std::vector<StillHandler> m_silentStills;
    std::int64_t m_stillRequests = 0;
    DevicesChangedHandler m_devicesChanged;
    FrameHandler m_frameHandler;
    EventHandler m_eventHandler;
    std::optional<CameraDevice> m_open;
    std::optional<FrameSize> m_lastFrameSize;
    std::int64_t m_openCount = 0;
    bool m_holdsClose = false;
    std::vector<std::function<void()>> m_pendingCloses;
};

} // namespace tessavane
