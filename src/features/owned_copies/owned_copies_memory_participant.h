#pragma once

#include "models/memory/memory_pressure_participating.h"

#include <QPointer>

#include <chrono>
#include <string>

namespace tessavane {

class OwnedCopiesViewModel;

// An owned copies list as the memory service sees it. It holds the model by QPointer and reads it only on the main
// thread: an event from the service's thread is handed over there and its answer awaited for at most
// `handOverLimit`. Once the model is gone, or when the main thread does not answer in time, the report is empty.
class OwnedCopiesMemoryParticipant final : public MemoryPressureParticipating {
public:
    static constexpr std::chrono::seconds handOverLimit{5};

    OwnedCopiesMemoryParticipant(OwnedCopiesViewModel* model, std::string participantID);

    std::string memoryParticipantID() const override { return m_participantID; }
    MemoryPressureCleanupReport handleMemoryPressure(const MemoryPressureEvent& event) override;

private:
    MemoryPressureCleanupReport emptyReport() const;

    const QPointer<OwnedCopiesViewModel> m_model;
    const std::string m_participantID;
};

} // namespace tessavane
