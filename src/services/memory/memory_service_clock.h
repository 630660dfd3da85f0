#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace tessavane {

// The time and the timers of the memory services; tests drive it by hand.
class MemoryServiceClock {
public:
    using Instant = std::chrono::steady_clock::time_point;
    using Duration = std::chrono::steady_clock::duration;
    using TimerID = std::uint64_t;

    virtual ~MemoryServiceClock() = default;

    // The monotonic clock, for intervals.
    virtual Instant now() const = 0;
    // The wall clock, for records.
    virtual std::chrono::system_clock::time_point date() const = 0;
    // Runs `action` once, `delay` from now, on the clock's own thread; actions run one at a time.
    virtual TimerID schedule(Duration delay, std::function<void()> action) = 0;
    // An action not yet started never runs.
    virtual void cancel(TimerID timer) = 0;

    // The steady and system clocks with one timer thread of its own.
    static std::shared_ptr<MemoryServiceClock> system();
};

} // namespace tessavane
