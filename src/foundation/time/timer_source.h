#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace tessavane {

// Runs a callback once after a delay, on the thread that scheduled it. Tests drive a manual one by hand.
class TimerSource {
public:
    // A pending callback. Cancelling it, or dropping the handle, keeps the callback from running.
    class Timer {
    public:
        virtual ~Timer() = default;
        virtual void cancel() = 0;
    };

    virtual ~TimerSource() = default;
    virtual std::unique_ptr<Timer> schedule(std::chrono::milliseconds delay, std::function<void()> callback) = 0;
};

} // namespace tessavane
