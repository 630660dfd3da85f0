/*
 * Runs scheduled actions one after another on a single thread that sleeps until the earliest due
 * time. The clock and the thread share the queue and its mutex: schedule() inserts an entry and
 * wakes the thread, cancel() erases one, and the thread takes an entry out before running it.
 * Destroying the clock drops the waiting actions and wakes the thread so that it can end.
 */
#include "services/memory/memory_service_clock.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace tessavane {
namespace {

// The timer queue lives apart from the clock so that the thread may outlive a clock released on it.
struct TimerQueue {
    std::mutex mutex;
    std::condition_variable changed;
    // Ordered by due time, then by the order of scheduling.
    std::map<std::pair<MemoryServiceClock::Instant, MemoryServiceClock::TimerID>, std::function<void()>> timers;
    MemoryServiceClock::TimerID nextID = 1;
    bool stopping = false;

    void run()
    {
        std::unique_lock lock(mutex);
        while (!stopping) {
            if (timers.empty()) {
                changed.wait(lock);
                continue;
            }
            const auto first = timers.begin();
            // A copy: cancelling the timer while this thread waits frees the entry the deadline lives in.
            const auto due = first->first.first;
            // Each wake-up returns to the top and looks again, since the first entry may be new,
            // cancelled or not yet due.
            if (due > std::chrono::steady_clock::now()) {
                changed.wait_until(lock, due);
                continue;
            }
            // Taken out before unlocking, so cancel() cannot touch an action that has started. It
            // runs and is destroyed without the lock, because either may call back into the clock,
            // which would deadlock on this mutex.
            auto action = std::move(first->second);
            timers.erase(first);
            lock.unlock();
            action();
            action = nullptr;
            lock.lock();
        }
    }
};

class SystemMemoryServiceClock final : public MemoryServiceClock {
public:
    SystemMemoryServiceClock()
        : m_queue(std::make_shared<TimerQueue>())
        , m_thread([queue = m_queue] { queue->run(); })
    {
    }

    ~SystemMemoryServiceClock() override
    {
        {
            std::lock_guard lock(m_queue->mutex);
            m_queue->stopping = true;
            m_queue->timers.clear();
        }
        m_queue->changed.notify_all();
        // A thread cannot join itself. When an action releases the last reference to the clock,
        // the thread is detached and finishes on its own share of the queue.
        if (m_thread.get_id() == std::this_thread::get_id()) {
            m_thread.detach();
        } else {
            m_thread.join();
        }
    }

    Instant now() const override { return std::chrono::steady_clock::now(); }
    std::chrono::system_clock::time_point date() const override { return std::chrono::system_clock::now(); }

    TimerID schedule(Duration delay, std::function<void()> action) override
    {
        TimerID id = 0;
        {
            std::lock_guard lock(m_queue->mutex);
            id = m_queue->nextID++;
            m_queue->timers.emplace(std::pair(now() + delay, id), std::move(action));
        }
        // The new timer may be due before the one the thread sleeps for, such as a zero delay
        // against two seconds.
        m_queue->changed.notify_all();
        return id;
    }

    void cancel(TimerID timer) override
    {
        // The thread is not woken; at the old deadline it finds the entry gone and waits again.
        std::lock_guard lock(m_queue->mutex);
        std::erase_if(m_queue->timers, [timer](const auto& entry) { return entry.first.second == timer; });
    }

private:
    // Declared before m_thread, whose initializer copies it.
    std::shared_ptr<TimerQueue> m_queue;
    std::thread m_thread;
};

} // namespace

std::shared_ptr<MemoryServiceClock> MemoryServiceClock::system()
{
    return std::make_shared<SystemMemoryServiceClock>();
}

} // namespace tessavane
