#pragma once

#include "foundation/time/timer_source.h"

namespace tessavane {

// Single-shot QTimers on the calling thread's event loop.
class QtTimerSource final : public TimerSource {
public:
    std::unique_ptr<Timer> schedule(std::chrono::milliseconds delay, std::function<void()> callback) override;
};

} // namespace tessavane
