#include "services/feedback/executor_timer_source.h"

#include "foundation/concurrency/serial_executor.h"

#include <atomic>
#include <map>

namespace tessavane {
namespace {

using TimePoint = std::chrono::steady_clock::time_point;

struct PendingTimer {
    std::uint64_t number = 0;
    std::function<void()> callback;
    std::shared_ptr<std::atomic_bool> cancelled;
};

} // namespace

struct ExecutorTimerSource::State {
    std::mutex mutex;
    std::condition_variable changed;
    std::multimap<TimePoint, PendingTimer> due;
    std::uint64_t nextNumber = 1;
    bool stopping = false;

    // Drops a timer not yet handed to the executor, with its callback and what that holds.
    void remove(TimePoint when, std::uint64_t number)
    {
        std::function<void()> dropped;
        {
            std::lock_guard lock(mutex);
            auto [first, last] = due.equal_range(when);
            for (auto entry = first; entry != last; ++entry) {
                if (entry->second.number == number) {
                    dropped = std::move(entry->second.callback);
                    due.erase(entry);
                    break;
                }
            }
        }
        // The callback is destroyed outside the lock, as what it owns may schedule or cancel timers.
    }
};

class ExecutorTimerSource::Handle final : public TimerSource::Timer {
public:
    Handle(std::weak_ptr<State> state, TimePoint when, std::uint64_t number,
           std::shared_ptr<std::atomic_bool> cancelled)
        : m_state(std::move(state))
        , m_when(when)
        , m_number(number)
        , m_cancelled(std::move(cancelled))
    {
    }
    ~Handle() override { cancel(); }

    void cancel() override
    {
        if (m_cancelled->exchange(true)) {
            return;
        }
        if (const auto state = m_state.lock()) {
            state->remove(m_when, m_number);
        }
    }

private:
    std::weak_ptr<State> m_state;
    TimePoint m_when;
    std::uint64_t m_number;
    std::shared_ptr<std::atomic_bool> m_cancelled;
};

ExecutorTimerSource::ExecutorTimerSource(SerialExecutor& executor)
    : m_executor(executor)
    , m_state(std::make_shared<State>())
    , m_thread([this] { run(); })
{
}

ExecutorTimerSource::~ExecutorTimerSource()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->changed.notify_all();
    m_thread.join();
}

std::unique_ptr<TimerSource::Timer> ExecutorTimerSource::schedule(std::chrono::milliseconds delay,
                                                                  std::function<void()> callback)
{
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    const auto when = std::chrono::steady_clock::now() + delay;
    std::uint64_t number = 0;
    bool dueFirst = false;
    {
        std::lock_guard lock(m_state->mutex);
        number = m_state->nextNumber++;
        const auto added = m_state->due.emplace(when, PendingTimer{number, std::move(callback), cancelled});
        dueFirst = added == m_state->due.begin();
    }
    // The waiting thread is woken only when its next deadline moves closer: a wake per timer would cost a thread
    // switch on the executor for every file a sync sends.
    if (dueFirst) {
        m_state->changed.notify_all();
    }
    return std::make_unique<Handle>(m_state, when, number, cancelled);
}

void ExecutorTimerSource::run()
{
    std::unique_lock lock(m_state->mutex);
    while (!m_state->stopping) {
        if (m_state->due.empty()) {
            m_state->changed.wait(lock);
            continue;
        }
        const auto next = m_state->due.begin()->first;
        if (std::chrono::steady_clock::now() < next) {
            m_state->changed.wait_until(lock, next);
            continue;
        }
        auto timer = std::move(m_state->due.begin()->second);
        m_state->due.erase(m_state->due.begin());
        lock.unlock();
        // Cancellation is looked at again where the callback runs, so a timer cancelled after it fell due never runs.
        m_executor.post([timer = std::move(timer)] {
            if (!timer.cancelled->load()) {
                timer.callback();
            }
        });
        lock.lock();
    }
}

} // namespace tessavane
