#pragma once

#include "foundation/time/timer_source.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace tessavane {

class SerialExecutor;

// Real-time timers whose callbacks run on a serial executor, for code below the Qt line; one thread waits for the
// next one due. The callbacks must be scheduled from that executor, where they also run. A cancelled timer is dropped
// at once with its callback, so long timers cancelled early (a send's time-out) hold nothing while they would wait.
class ExecutorTimerSource final : public TimerSource {
public:
    explicit ExecutorTimerSource(SerialExecutor& executor);
    ~ExecutorTimerSource() override;
    ExecutorTimerSource(const ExecutorTimerSource&) = delete;
    ExecutorTimerSource& operator=(const ExecutorTimerSource&) = delete;

    std::unique_ptr<Timer> schedule(std::chrono::milliseconds delay, std::function<void()> callback) override;

private:
    struct State;
    class Handle;
    void run();

    SerialExecutor& m_executor;
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

} // namespace tessavane
