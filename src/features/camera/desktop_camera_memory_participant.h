#pragma once

#include "domain/models/memory/memory_pressure_participating.h"

#include <chrono>
#include <mutex>
#include <string>

namespace tessavane {

class DesktopCameraCaptureService;

// The camera service as the memory service sees it ("desktop-camera"). The memory service asks from its own thread;
// the camera service lives on the main thread, so the event is handed over there and the answer awaited, for at most
// `handOverLimit`. Once the service is gone the answer is an empty report.
class DesktopCameraMemoryParticipant final : public MemoryPressureParticipating {
public:
    static constexpr std::chrono::seconds handOverLimit{5};

    explicit DesktopCameraMemoryParticipant(DesktopCameraCaptureService* service);

    // Called by the service as it goes; later events get the empty report.
    void detach();

    std::string memoryParticipantID() const override;
    MemoryPressureCleanupReport handleMemoryPressure(const MemoryPressureEvent& event) override;

private:
    MemoryPressureCleanupReport emptyReport() const;

    std::mutex m_mutex;
    DesktopCameraCaptureService* m_service;
};

} // namespace tessavane
