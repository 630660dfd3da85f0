#pragma once

#include "foundation/time/timer_source.h"
#include "services/camera/camera_capture_backend.h"

#include <memory>

namespace tessavane {

class CameraAvailabilityMonitor;
class DesktopCameraCaptureService;

// The process's one availability monitor and one capture service over one camera backend. The application object
// installs them when it is created and removes them when it goes; the camera screens reach them through `shared`.
// Main thread only.
class DesktopCameraServices {
public:
    // `timers` runs the monitor's re-checks and the still time-out; Qt timers when none.
    explicit DesktopCameraServices(std::shared_ptr<CameraCaptureBackend> backend,
                                   std::shared_ptr<TimerSource> timers = nullptr);
    ~DesktopCameraServices();
    DesktopCameraServices(const DesktopCameraServices&) = delete;
    DesktopCameraServices& operator=(const DesktopCameraServices&) = delete;

    // The installed services; null before the application object made them and after it went.
    static DesktopCameraServices* shared();
    static void install(std::shared_ptr<DesktopCameraServices> services);
    // Removes `services` when they are the installed ones.
    static void uninstall(const DesktopCameraServices* services);

    CameraAvailabilityMonitor& monitor() const { return *m_monitor; }
    DesktopCameraCaptureService& capture() const { return *m_capture; }
    const std::shared_ptr<CameraCaptureBackend>& backend() const { return m_backend; }

private:
    std::shared_ptr<CameraCaptureBackend> m_backend;
    std::shared_ptr<CameraAvailabilityMonitor> m_monitor;
    std::unique_ptr<DesktopCameraCaptureService> m_capture;
};

} // namespace tessavane
