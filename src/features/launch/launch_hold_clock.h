#pragma once

#include <QCoroTask>

#include <chrono>
#include <memory>

namespace tessavane {

// The monotonic time and the sleep of the launch placeholder's hold; tests drive it by hand.
class LaunchHoldClock {
public:
    using Instant = std::chrono::steady_clock::time_point;

    virtual ~LaunchHoldClock() = default;
    virtual Instant now() const = 0;
    virtual QCoro::Task<void> sleepFor(std::chrono::milliseconds duration) = 0;

    // The steady clock with a Qt timer on the current thread's event loop.
    static std::shared_ptr<LaunchHoldClock> system();
};

} // namespace tessavane
