#pragma once

#include "foundation/concurrency/cancellation.h"
#include "foundation/time/timer_source.h"
#include "models/recognition/scan_pipeline_error.h"

#include <chrono>
#include <exception>
#include <memory>
#include <string>
#include <utility>

namespace tessavane {

namespace ScanPipelineTimeout {

// The limit every caller gives one recognition stage.
inline constexpr std::chrono::milliseconds stageLimit{45'000};

} // namespace ScanPipelineTimeout

// Bounds one recognition stage by a deadline. Armed on the thread whose timer source runs it (the main thread, or a
// manual source in tests) before the stage starts elsewhere with `stageCancellation`; when the deadline passes first
// it cancels that token, and once the stage has stopped `settle` answers ScanPipelineError::timedOut(stage) in place
// of whatever the stage produced. A stage that ends first keeps its own value or error, never wrapped. Not
// thread-safe: arm, stop and settle on the timer's thread.
class ScanStageDeadline {
public:
    ScanStageDeadline(TimerSource& timers, std::chrono::milliseconds limit, std::string stage,
                      CancellationToken stageCancellation);
    ~ScanStageDeadline();
    ScanStageDeadline(const ScanStageDeadline&) = delete;
    ScanStageDeadline& operator=(const ScanStageDeadline&) = delete;

    const std::string& stage() const { return m_stage; }
    // The deadline passed before the stage was settled or stopped.
    bool hasExpired() const { return *m_expired; }
    // The caller cancelled the stage itself: the timer stops, and a later expiry can no longer happen.
    void stop();

    // After the stage returned `value`: the value, or timedOut when the deadline passed first.
    template <class T> T settle(T value)
    {
        throwIfExpired();
        stop();
        return value;
    }
    // After the stage failed: timedOut when the deadline passed first, else the stage's own error unchanged.
    [[noreturn]] void settleFailure(std::exception_ptr failure);
    // After a stage without a value returned: timedOut when the deadline passed first.
    void settle();

private:
    void throwIfExpired();

    std::string m_stage;
    std::shared_ptr<bool> m_expired;
    std::unique_ptr<TimerSource::Timer> m_timer;
};

} // namespace tessavane
