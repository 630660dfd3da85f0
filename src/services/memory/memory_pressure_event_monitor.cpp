/*
 * Polls the kernel's stall figures and the process's share of memory on the clock's thread, and
 * passes changes of level to a handler. Each poll takes a reading, grades it, then under the lock
 * compares it with the last level and arms the next timer. The monitor and its callbacks share one
 * State, which the callbacks hold weakly, so a pending timer does not keep it alive. A generation
 * number, raised by every stop and so by every start, tells a late callback that its run is over.
 */
#include "services/memory/memory_pressure_event_monitor.h"

#include "foundation/memory/process_memory_footprint.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <unistd.h>

namespace tessavane {
namespace {

std::optional<double> avg10(std::string_view line)
{
    constexpr std::string_view key = "avg10=";
    const auto start = line.find(key);
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    const auto value = line.substr(start + key.size());
    double number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc()) {
        return std::nullopt;
    }
    return number;
}

class KernelMemoryPressureReader final : public MemoryPressureReader {
public:
    MemoryPressureReading read() override
    {
        MemoryPressureReading reading;
        if (std::ifstream file("/proc/pressure/memory"); file) {
            const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            // Replaces the whole reading, so it must come before the sizes are filled in; later it
            // would wipe them.
            reading = MemoryPressureEventMonitor::parsePressureStall(text);
        }
        if (const auto sample = ProcessMemoryFootprint::sample()) {
            reading.residentBytes = sample->residentBytes;
        }
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGE_SIZE);
        // sysconf returns -1 on failure; the total then stays unknown and residentAbove() answers
        // false.
        if (pages > 0 && pageSize > 0) {
            // Widened before multiplying, so the product has 64 bits even where long has 32:
            // 4194304 pages of 4096 bytes give 17179869184.
            reading.physicalMemoryBytes = static_cast<std::int64_t>(pages) * pageSize;
        }
        return reading;
    }
};

// An unknown size does not count as pressure. The comparison is strict: with 16 GiB of memory and
// a share of 0.5, exactly 8 GiB is not above.
bool residentAbove(const MemoryPressureReading& reading, double share)
{
    if (!reading.residentBytes || !reading.physicalMemoryBytes || *reading.physicalMemoryBytes <= 0) {
        return false;
    }
    return static_cast<double>(*reading.residentBytes) > share * static_cast<double>(*reading.physicalMemoryBytes);
}

} // namespace

std::shared_ptr<MemoryPressureReader> MemoryPressureReader::kernel()
{
    return std::make_shared<KernelMemoryPressureReader>();
}

struct MemoryPressureEventMonitor::State {
    std::shared_ptr<MemoryServiceClock> clock;
    std::shared_ptr<MemoryPressureReader> reader;
    // Recursive: the last owner of the monitor may let it go from inside the handler.
    std::recursive_mutex mutex;
    Handler handler;
    // Each start and stop begins a new generation; timers of an older one end without effect.
    std::uint64_t generation = 0;
    std::optional<MemoryServiceClock::TimerID> pollTimer;
    MemoryPressureLevel lastLevel = MemoryPressureLevel::normal;

    // Call with the mutex held: this writes pollTimer and copies the current generation into the
    // callback.
    void schedulePoll(const std::shared_ptr<State>& self, MemoryServiceClock::Duration delay)
    {
        pollTimer = clock->schedule(delay, [weak = std::weak_ptr(self), generation = generation] {
            if (const auto state = weak.lock()) {
                state->poll(state, generation, false);
            }
        });
    }

    void poll(const std::shared_ptr<State>& self, std::uint64_t expected, bool returningFromBackground)
    {
        // Read before locking, so start and stop need not wait for the reader.
        const MemoryPressureLevel level = MemoryPressureEventMonitor::level(reader->read());
        // Reported under the lock, so that no report reaches a handler once stop has returned.
        std::lock_guard lock(mutex);
        if (expected != generation || !handler) {
            return;
        }
        const bool changed = level != lastLevel;
        lastLevel = level;
        // A return check is an extra look; arming a timer for it too would start a second chain of
        // polls. The timer is set before the handler runs, so a stop() from inside the handler
        // finds it and cancels it.
        if (!returningFromBackground) {
            schedulePoll(self, pollInterval);
        }
        // With a small process and `some` figures of 12, 15 and 3, successive polls report
        // warning, nothing, then normal.
        if (changed || (returningFromBackground && level == MemoryPressureLevel::normal)) {
            // A copy, since a stop from inside the handler clears the stored one.
            const Handler report = handler;
            report(level, MemoryPressureReason::dispatchMemoryPressure);
        }
    }
};

MemoryPressureEventMonitor::MemoryPressureEventMonitor(std::shared_ptr<MemoryServiceClock> clock,
                                                       std::shared_ptr<MemoryPressureReader> reader)
    : m_clock(std::move(clock))
    , m_state(std::make_shared<State>())
{
    m_state->clock = m_clock;
    m_state->reader = std::move(reader);
}

MemoryPressureEventMonitor::~MemoryPressureEventMonitor()
{
    stop();
}

void MemoryPressureEventMonitor::start(Handler handler)
{
    // Moves to a new generation first, so callbacks of an earlier run cannot reach the new
    // handler.
    stop();
    std::lock_guard lock(m_state->mutex);
    m_state->handler = std::move(handler);
    // Each run begins at normal, so a calm first reading is not reported.
    m_state->lastLevel = MemoryPressureLevel::normal;
    m_state->schedulePoll(m_state, MemoryServiceClock::Duration::zero());
}

void MemoryPressureEventMonitor::stop()
{
    std::lock_guard lock(m_state->mutex);
    // Cancelling cannot recall a callback that has already begun; the raised number makes it
    // return once it gets the lock.
    ++m_state->generation;
    if (m_state->pollTimer) {
        m_clock->cancel(*m_state->pollTimer);
        m_state->pollTimer.reset();
    }
    m_state->handler = nullptr;
}

void MemoryPressureEventMonitor::reportReturnFromBackground()
{
    // The lock guards the read of the generation. The timer's id is not kept, since a stop voids
    // this check through the generation alone.
    std::lock_guard lock(m_state->mutex);
    m_clock->schedule(MemoryServiceClock::Duration::zero(),
                      [weak = std::weak_ptr(m_state), generation = m_state->generation] {
                          if (const auto state = weak.lock()) {
                              state->poll(state, generation, true);
                          }
                      });
}

// Critical is tested first because such a reading can meet the warning limits as well. Stall
// limits are inclusive: a fullAvg10 of 5.0 is critical, while a someAvg10 of 9.9 in a small
// process is normal.
MemoryPressureLevel MemoryPressureEventMonitor::level(const MemoryPressureReading& reading)
{
    if ((reading.fullAvg10 && *reading.fullAvg10 >= criticalFullAvg10) ||
        residentAbove(reading, criticalResidentShare)) {
        return MemoryPressureLevel::critical;
    }
    if ((reading.someAvg10 && *reading.someAvg10 >= warningSomeAvg10) || residentAbove(reading, warningResidentShare)) {
        return MemoryPressureLevel::warning;
    }
    return MemoryPressureLevel::normal;
}

MemoryPressureReading MemoryPressureEventMonitor::parsePressureStall(std::string_view text)
{
    MemoryPressureReading reading;
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        auto lineEnd = text.find('\n', lineStart);
        // A last line without a newline runs to the end of the text; lineStart then passes the
        // size and the loop ends.
        if (lineEnd == std::string_view::npos) {
            lineEnd = text.size();
        }
        const auto line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (line.starts_with("some ")) {
            reading.someAvg10 = avg10(line);
        } else if (line.starts_with("full ")) {
            reading.fullAvg10 = avg10(line);
        }
    }
    return reading;
}

} // namespace tessavane
