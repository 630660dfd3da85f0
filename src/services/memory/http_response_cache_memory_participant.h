#pragma once

#include "models/memory/memory_pressure_participating.h"

namespace tessavane {

// The memory participant of the process's shared HTTP response cache. Our transport keeps no such cache, so there
// is never anything to trim: it reports idle at the normal level and an empty cache otherwise.
class HTTPResponseCacheMemoryParticipant final : public MemoryPressureParticipating {
public:
    std::string memoryParticipantID() const override { return "url-cache"; }
    MemoryPressureCleanupReport handleMemoryPressure(const MemoryPressureEvent& event) override;
};

} // namespace tessavane
