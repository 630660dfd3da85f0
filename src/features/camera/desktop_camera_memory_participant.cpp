/*
 * Carries a memory event to the camera service's thread and brings the report back through a
 * promise, or gives an empty report. The mutex covers both the check of m_service and the posting,
 * so nothing new is posted once detach has returned.
 */
#include "features/camera/desktop_camera_memory_participant.h"

#include "features/camera/desktop_camera_capture_service.h"

#include <QMetaObject>
#include <QThread>

#include <future>

namespace tessavane {

DesktopCameraMemoryParticipant::DesktopCameraMemoryParticipant(DesktopCameraCaptureService* service)
    : m_service(service)
{
}

void DesktopCameraMemoryParticipant::detach()
{
    std::lock_guard lock(m_mutex);
    m_service = nullptr;
}

std::string DesktopCameraMemoryParticipant::memoryParticipantID() const
{
    return std::string(DesktopCameraCaptureService::participantID);
}

MemoryPressureCleanupReport DesktopCameraMemoryParticipant::emptyReport() const
{
    return {memoryParticipantID(), 0, 0, {}};
}

MemoryPressureCleanupReport DesktopCameraMemoryParticipant::handleMemoryPressure(const MemoryPressureEvent& event)
{
    // Shared with the posted call, which may still set its answer after the wait has timed out.
    auto answer = std::make_shared<std::promise<MemoryPressureCleanupReport>>();
    auto report = answer->get_future();
    {
        std::lock_guard lock(m_mutex);
        if (m_service == nullptr) {
            return emptyReport();
        }
        // Waiting here for a queued call would block the very thread that has to run it.
        if (QThread::currentThread() == m_service->thread()) {
            return m_service->handleMemoryPressure(event);
        }
        // Posted while the service is known alive; a service deleted before the call runs drops it unanswered.
        QMetaObject::invokeMethod(
            m_service,
            [service = m_service, event, answer] { answer->set_value(service->handleMemoryPressure(event)); },
            Qt::QueuedConnection);
    }
    // Waits outside the lock, so that detach is not held up meanwhile.
    if (report.wait_for(handOverLimit) != std::future_status::ready) {
        return emptyReport();
    }
    return report.get();
}

} // namespace tessavane
