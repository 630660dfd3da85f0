#pragma once

#include "models/memory/memory_pressure_participating.h"

#include <chrono>
#include <mutex>
#include <string>

namespace tessavane {

class ScanQueueService;

// The scan queue as the memory service sees it. The memory service asks from its own thread; the queue lives on the
// main thread, so the event is handed over there and the answer awaited, for at most `handOverLimit` (a main thread
// that does not answer in time releases nothing this round). Once the queue is gone the answer is an empty report.
class ScanQueueMemoryParticipant final : public MemoryPressureParticipating {
public:
    static constexpr std::chrono::seconds handOverLimit{5};

    explicit ScanQueueMemoryParticipant(ScanQueueService* queue);

    // Called by the queue as it goes; later events get the empty report.
    void detach();

    std::string memoryParticipantID() const override;
    MemoryPressureCleanupReport handleMemoryPressure(const MemoryPressureEvent& event) override;

private:
    MemoryPressureCleanupReport emptyReport() const;

    std::mutex m_mutex;
    ScanQueueService* m_queue;
};

} // namespace tessavane
