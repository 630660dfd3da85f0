/*
 * Passes a memory pressure event to the model's thread and brings the report back through a shared
 * promise, with one mutex covering the model pointer from the null check to the posting so that
 * `detach` can't come between.
 */
#include "features/analytics/collection_analytics_memory_participant.h"

#include "features/analytics/collection_analytics_view_model.h"

#include <QThread>

#include <future>
#include <memory>

namespace tessavane {

CollectionAnalyticsMemoryParticipant::CollectionAnalyticsMemoryParticipant(CollectionAnalyticsViewModel* model)
    : m_model(model)
{
}

void CollectionAnalyticsMemoryParticipant::detach()
{
    std::lock_guard lock(m_mutex);
    m_model = nullptr;
}

std::string CollectionAnalyticsMemoryParticipant::memoryParticipantID() const
{
    return std::string(CollectionAnalyticsViewModel::participantID);
}

MemoryPressureCleanupReport CollectionAnalyticsMemoryParticipant::emptyReport() const
{
    return {memoryParticipantID(), 0, 0, {}};
}

MemoryPressureCleanupReport CollectionAnalyticsMemoryParticipant::handleMemoryPressure(const MemoryPressureEvent& event)
{
    // Shared, so a call that runs after the time-out still has a promise to fill.
    auto answer = std::make_shared<std::promise<MemoryPressureCleanupReport>>();
    auto report = answer->get_future();
    {
        std::lock_guard lock(m_mutex);
        if (m_model == nullptr) {
            return emptyReport();
        }
        // A call posted to the thread that then waits here could not run, so the answer is taken
        // directly.
        if (QThread::currentThread() == m_model->thread()) {
            return m_model->handleMemoryPressure(event);
        }
        // Posted while the model is known alive; a model deleted before the call runs drops it unanswered.
        QMetaObject::invokeMethod(
            m_model, [model = m_model, event, answer] { answer->set_value(model->handleMemoryPressure(event)); },
            Qt::QueuedConnection);
    }
    // The lock is released by now; held across the wait, it would block a `detach` on the model's
    // thread.
    if (report.wait_for(std::chrono::milliseconds(handOverLimit)) != std::future_status::ready) {
        return emptyReport();
    }
    return report.get();
}

} // namespace tessavane
