#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace tessavane {

// A repeating timer on the UI thread, so tests can fire the ticks by hand.
class ResourceUsagePollTimer {
public:
    virtual ~ResourceUsagePollTimer() = default;
    // Calls `tick` every `interval` until stopped; starting again replaces the previous schedule.
    virtual void start(std::chrono::milliseconds interval, std::function<void()> tick) = 0;
    virtual void stop() = 0;

    // A Qt timer on the calling thread's event loop.
    static std::unique_ptr<ResourceUsagePollTimer> system();
};

} // namespace tessavane
