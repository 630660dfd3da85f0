#include "features/scanner/scan_queue_memory_participant.h"

#include "features/scanner/scan_queue_service.h"
#include "ui/concurrency/detached.h"

#include <QObject>
#include <QThread>

#include <future>

namespace tessavane {
namespace {

// Runs the queue's handler and hands its report to the waiting thread.
QCoro::Task<void> scanQueueAnswerPressure(ScanQueueService* queue, MemoryPressureEvent event,
                                          std::shared_ptr<std::promise<MemoryPressureCleanupReport>> answer)
{
    auto handling = queue->handleMemoryPressure(event);
    answer->set_value(co_await std::move(handling));
}

} // namespace

ScanQueueMemoryParticipant::ScanQueueMemoryParticipant(ScanQueueService* queue)
    : m_queue(queue)
{
}

void ScanQueueMemoryParticipant::detach()
{
    std::lock_guard lock(m_mutex);
    m_queue = nullptr;
}

std::string ScanQueueMemoryParticipant::memoryParticipantID() const
{
    return std::string(ScanQueueService::participantID);
}

MemoryPressureCleanupReport ScanQueueMemoryParticipant::emptyReport() const
{
    return {memoryParticipantID(), 0, 0, {}};
}

MemoryPressureCleanupReport ScanQueueMemoryParticipant::handleMemoryPressure(const MemoryPressureEvent& event)
{
    auto answer = std::make_shared<std::promise<MemoryPressureCleanupReport>>();
    auto report = answer->get_future();
    auto waitLimit = std::chrono::milliseconds(handOverLimit);
    {
        std::lock_guard lock(m_mutex);
        if (m_queue == nullptr) {
            return emptyReport();
        }
        if (QThread::currentThread() == m_queue->thread()) {
            // Waiting here would stall the very thread the handler resumes on: it finishes on its own, and only an
            // answer it gave without waiting is reported.
            detached(scanQueueAnswerPressure(m_queue, event, answer), "answer memory pressure for the scan queue");
            waitLimit = std::chrono::milliseconds(0);
        } else {
            // Posted while the queue is known alive; a queue deleted before the call runs drops it unanswered.
            QMetaObject::invokeMethod(
                m_queue,
                [queue = m_queue, event, answer] {
                    detached(scanQueueAnswerPressure(queue, event, answer),
                             "answer memory pressure for the scan queue");
                },
                Qt::QueuedConnection);
        }
    }
    if (report.wait_for(waitLimit) != std::future_status::ready) {
        return emptyReport();
    }
    try {
        return report.get();
    } catch (...) {
        return emptyReport();
    }
}

} // namespace tessavane
