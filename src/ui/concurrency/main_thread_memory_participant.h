#pragma once

#include "models/memory/memory_pressure_participating.h"

#include <QMetaObject>
#include <QThread>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>

namespace tessavane {

// A main-thread owner as the memory service sees it (`Owner::participantID`). The service asks from its own
// thread, so the event is handed over to the owner's thread and the answer awaited for at most `handOverLimit`: a
// thread that does not answer in time releases nothing this round. Once the owner has detached, the answer is an
// empty report.
template <typename Owner> class MainThreadMemoryParticipant final : public MemoryPressureParticipating {
public:
    static constexpr std::chrono::seconds handOverLimit{5};

    explicit MainThreadMemoryParticipant(Owner* owner)
        : m_owner(owner)
    {
    }

    // Called by the owner as it goes.
    void detach()
    {
        std::lock_guard lock(m_mutex);
        m_owner = nullptr;
    }

    std::string memoryParticipantID() const override { return std::string(Owner::participantID); }

    MemoryPressureCleanupReport handleMemoryPressure(const MemoryPressureEvent& event) override
    {
        auto answer = std::make_shared<std::promise<MemoryPressureCleanupReport>>();
        auto report = answer->get_future();
        {
            std::lock_guard lock(m_mutex);
            if (m_owner == nullptr) {
                return emptyReport();
            }
            if (QThread::currentThread() == m_owner->thread()) {
                return m_owner->handleMemoryPressure(event);
            }
            // Posted while the owner is known alive; an owner deleted before the call runs drops it unanswered.
            QMetaObject::invokeMethod(
                m_owner, [owner = m_owner, event, answer] { answer->set_value(owner->handleMemoryPressure(event)); },
                Qt::QueuedConnection);
        }
        if (report.wait_for(handOverLimit) != std::future_status::ready) {
            return emptyReport();
        }
        return report.get();
    }

private:
    MemoryPressureCleanupReport emptyReport() const { return {memoryParticipantID(), 0, 0, {}}; }

    std::mutex m_mutex;
    Owner* m_owner;
};

} // namespace tessavane
