#pragma once

#include "models/memory/memory_concurrency_policy.h"
#include "models/memory/memory_pressure_level.h"

#include <cstdint>
#include <string>

namespace tessavane {

// What every participant is handed in a cleanup.
struct MemoryPressureEvent {
    MemoryPressureLevel level = MemoryPressureLevel::normal;
    MemoryPressureReason reason = MemoryPressureReason::dispatchMemoryPressure;
    MemoryConcurrencyPolicy policy;
    // Only in the cleanup that follows a normal report while the service still recovers.
    bool isRecovering = false;

    friend bool operator==(const MemoryPressureEvent&, const MemoryPressureEvent&) = default;
};

// A participant's answer to one event.
struct MemoryPressureCleanupReport {
    std::string participantID;
    std::int64_t itemsReleased = 0;
    std::int64_t estimatedBytesReleased = 0;
    std::string detail;

    bool releasedSomething() const { return itemsReleased > 0 || estimatedBytesReleased > 0; }

    friend bool operator==(const MemoryPressureCleanupReport&, const MemoryPressureCleanupReport&) = default;
};

// A cache, worker or model that releases what it can rebuild when memory is pressed. The memory service holds
// participants weakly and asks them one after another, from its own thread: an implementation that lives on
// another thread hands the work over itself and returns once it is done.
class MemoryPressureParticipating {
public:
    virtual ~MemoryPressureParticipating() = default;

    // Lower-case words joined by hyphens; read once at registration and distinct among live participants.
    virtual std::string memoryParticipantID() const = 0;
    // Releases what can be rebuilt for `event.level`, adopts `event.policy`, and reports under its own identifier.
    virtual MemoryPressureCleanupReport handleMemoryPressure(const MemoryPressureEvent& event) = 0;
};

} // namespace tessavane
