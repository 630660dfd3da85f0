/*
 * Builds the availability monitor and the capture service over one backend and one timer source,
 * and keeps one shared instance in a process-wide slot. Installing replaces what the slot held.
 * The pointer handed out owns nothing, so it must not be kept past an uninstall or a replacement.
 */
#include "features/camera/desktop_camera_services.h"

#include "features/camera/desktop_camera_capture_service.h"
#include "features/feedback/qt_timer_source.h"
#include "services/camera/camera_availability_monitor.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace tessavane {
namespace {

std::shared_ptr<DesktopCameraServices>& installedCameraServices()
{
    static std::shared_ptr<DesktopCameraServices> installed;
    return installed;
}

} // namespace

DesktopCameraServices::DesktopCameraServices(std::shared_ptr<CameraCaptureBackend> backend,
                                             std::shared_ptr<TimerSource> timers)
    : m_backend(std::move(backend))
{
    // Settled before the monitor is built, so monitor and service get the same source.
    if (!timers) {
        timers = std::make_shared<QtTimerSource>();
    }
    m_monitor = std::make_shared<CameraAvailabilityMonitor>(CameraAvailabilityMonitor::Collaborators{
        m_backend, timers, {}, [](std::function<void()> work) {
            // Queued, so the work runs later from the application object's event loop and not
            // inside the call that posts it.
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
        }});
    m_capture = std::make_unique<DesktopCameraCaptureService>(
        DesktopCameraCaptureService::Collaborators{m_backend, m_monitor, timers, {}});
}

DesktopCameraServices::~DesktopCameraServices()
{
    // The service stops its session before the monitor it listens to goes.
    m_capture.reset();
    m_monitor.reset();
}

DesktopCameraServices* DesktopCameraServices::shared()
{
    return installedCameraServices().get();
}

void DesktopCameraServices::install(std::shared_ptr<DesktopCameraServices> services)
{
    installedCameraServices() = std::move(services);
}

void DesktopCameraServices::uninstall(const DesktopCameraServices* services)
{
    // An owner that goes away late cannot remove services installed since by another.
    if (installedCameraServices().get() == services) {
        installedCameraServices().reset();
    }
}

} // namespace tessavane
