#pragma once

#include "models/memory/memory_pressure_level.h"
#include "services/memory/memory_service_clock.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace tessavane {

// One look at the system's memory: the kernel's pressure-stall averages over the last ten seconds (percent of
// time some or all tasks waited for memory) and the process's resident size against physical memory. Any figure
// may be unknown.
struct MemoryPressureReading {
    std::optional<double> someAvg10;
    std::optional<double> fullAvg10;
    std::optional<std::int64_t> residentBytes;
    std::optional<std::int64_t> physicalMemoryBytes;
};

class MemoryPressureReader {
public:
    virtual ~MemoryPressureReader() = default;
    virtual MemoryPressureReading read() = 0;

    // /proc/pressure/memory, the own process's resident size and the machine's physical memory.
    static std::shared_ptr<MemoryPressureReader> kernel();
};

// Turns periodic readings of memory pressure into pressure reports for the memory service. It reports a level
// only when it changes (normal included) and never debounces: that is the service's work. Linux has no thermal
// signal for it, so no thermal report is ever made.
class MemoryPressureEventMonitor {
public:
    using Handler = std::function<void(MemoryPressureLevel, MemoryPressureReason)>;

    static constexpr std::chrono::seconds pollInterval{2};
    // Warning: some task stalled on memory for 10 % of the last ten seconds, or the process holds more than half
    // of physical memory.
    static constexpr double warningSomeAvg10 = 10.0;
    static constexpr double warningResidentShare = 0.5;
    // Critical: all tasks stalled together for 5 % of the last ten seconds, or the process holds more than three
    // quarters of physical memory.
    static constexpr double criticalFullAvg10 = 5.0;
    static constexpr double criticalResidentShare = 0.75;

    MemoryPressureEventMonitor(std::shared_ptr<MemoryServiceClock> clock, std::shared_ptr<MemoryPressureReader> reader);
    ~MemoryPressureEventMonitor();
    MemoryPressureEventMonitor(const MemoryPressureEventMonitor&) = delete;
    MemoryPressureEventMonitor& operator=(const MemoryPressureEventMonitor&) = delete;

    // Replaces any earlier start; takes a first reading at once, then one per poll interval. Reports arrive on
    // the clock's thread.
    void start(Handler handler);
    // No report reaches the handler afterwards.
    void stop();
    // The application is visible again. Linux rarely reports pressure falling, so while the reading is calm this
    // reports normal once, ending a reduced policy left by the background reclaim.
    void reportReturnFromBackground();

    static MemoryPressureLevel level(const MemoryPressureReading& reading);
    // The "avg10" figures of the "some" and "full" lines of a pressure-stall file.
    static MemoryPressureReading parsePressureStall(std::string_view text);

private:
    struct State;

    std::shared_ptr<MemoryServiceClock> m_clock;
    std::shared_ptr<State> m_state;
};

} // namespace tessavane
