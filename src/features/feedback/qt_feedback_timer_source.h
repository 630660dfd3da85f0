#pragma once

#include "services/feedback/feedback_timer_source.h"

namespace tessavane {

// Single-shot QTimers on the calling thread's event loop.
class QtFeedbackTimerSource final : public FeedbackTimerSource {
public:
    std::unique_ptr<Timer> schedule(std::chrono::milliseconds delay, std::function<void()> callback) override;
};

} // namespace tessavane
