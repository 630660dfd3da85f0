/*
 * Delivers delayed callbacks through a serial executor. schedule files an entry by due time under
 * the mutex, and one dedicated thread sleeps until the earliest entry, removes it and posts it to
 * the executor. The returned handle and the entry share an atomic flag, which is how a
 * cancellation reaches a callback that is already queued.
 */
#include "domain/services/feedback/executor_timer_source.h"

#include "foundation/concurrency/serial_executor.h"

#include <atomic>
#include <map>

namespace tessavane {
namespace {

struct PendingTimer {
    std::function<void()> callback;
    std::shared_ptr<std::atomic_bool> cancelled;
};

class ExecutorTimerHandle final : public FeedbackTimerSource::Timer {
public:
    explicit ExecutorTimerHandle(std::shared_ptr<std::atomic_bool> cancelled)
        : m_cancelled(std::move(cancelled))
    {
    }
    // Dropping the handle cancels the timer, so the caller must keep it for as long as the
    // callback is wanted.
    ~ExecutorTimerHandle() override { cancel(); }
    void cancel() override { m_cancelled->store(true); }

private:
    std::shared_ptr<std::atomic_bool> m_cancelled;
};

} // namespace

struct ExecutorTimerSource::State {
    std::mutex mutex;
    std::condition_variable changed;
    std::multimap<std::chrono::steady_clock::time_point, PendingTimer> due;
    bool stopping = false;
};

// The thread enters run() at once, so the class must declare m_executor and m_state before
// m_thread: members are initialized in declaration order.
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
        // Set under the mutex so the thread cannot miss it between testing the flag and going to
        // sleep. Entries still waiting are dropped, not run.
        m_state->stopping = true;
    }
    m_state->changed.notify_all();
    m_thread.join();
}

std::unique_ptr<FeedbackTimerSource::Timer> ExecutorTimerSource::schedule(std::chrono::milliseconds delay,
                                                                          std::function<void()> callback)
{
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    {
        std::lock_guard lock(m_state->mutex);
        m_state->due.emplace(std::chrono::steady_clock::now() + delay, PendingTimer{std::move(callback), cancelled});
    }
    // The new entry may be due first: a thread sleeping for another 500 ms must wake to serve one
    // due in 100 ms.
    m_state->changed.notify_all();
    return std::make_unique<ExecutorTimerHandle>(cancelled);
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
            // Goes back to the top after any wake-up, since the cause may be a stop, an earlier
            // entry or nothing at all.
            continue;
        }
        auto timer = std::move(m_state->due.begin()->second);
        m_state->due.erase(m_state->due.begin());
        // Released while posting, so that schedule calls are not held up by the executor. The
        // entry has already left the map.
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
