#pragma once

#include "domain/models/memory/memory_pressure_participating.h"

#include <chrono>
#include <mutex>
#include <string>

namespace tessavane {

class CollectionAnalyticsViewModel;

// The analytics page's model as the memory service sees it. The service asks from its own thread; the model lives
// on the main thread, so the event is handed over there and the answer awaited for at most `handOverLimit` (a main
// thread that does not answer in time releases nothing this round). Once the model is gone the answer is an empty
// report.
class CollectionAnalyticsMemoryParticipant final : public MemoryPressureParticipating {
public:
    static constexpr std::chrono::seconds handOverLimit{5};

    explicit CollectionAnalyticsMemoryParticipant(CollectionAnalyticsViewModel* model);

    // Called by the model as it goes.
    void detach();

    std::string memoryParticipantID() const override;
    MemoryPressureCleanupReport handleMemoryPressure(const MemoryPressureEvent& event) override;

private:
    MemoryPressureCleanupReport emptyReport() const;

    std::mutex m_mutex;
    CollectionAnalyticsViewModel* m_model;
};

} // namespace tessavane
