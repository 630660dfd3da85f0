/*
 * Keeps tasks in a mutex-guarded queue that the draining methods empty through runOne(), which
 * releases the lock while a task runs, so a task can itself post or stop.
 */
#include "foundation/concurrency/serial_executor.h"

namespace tessavane {

void SerialTaskQueue::post(std::function<void()> task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_changed.notify_all();
}

bool SerialTaskQueue::runOne(std::unique_lock<std::mutex>& lock)
{
    if (m_tasks.empty()) {
        return false;
    }
    auto task = std::move(m_tasks.front());
    m_tasks.pop_front();
    lock.unlock();
    task();
    lock.lock();
    return true;
}

std::size_t SerialTaskQueue::runPending()
{
    std::unique_lock lock(m_mutex);
    std::size_t count = 0;
    while (runOne(lock)) {
        ++count;
    }
    return count;
}

bool SerialTaskQueue::runUntil(const std::function<bool()>& done, std::chrono::steady_clock::duration timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(m_mutex);
    while (true) {
        lock.unlock();
        const bool satisfied = done();
        lock.lock();
        if (satisfied) {
            return true;
        }
        // Waits only when there was nothing to run. At the deadline done() is asked once more, so
        // a change made during the wait still counts.
        if (!runOne(lock) && !m_changed.wait_until(lock, deadline, [this] { return !m_tasks.empty(); })) {
            lock.unlock();
            return done();
        }
    }
}

void SerialTaskQueue::runUntilStopped()
{
    std::unique_lock lock(m_mutex);
    // Checked before each task, so those still queued at stop() stay there. The flag is not reset,
    // and a later call returns at once.
    while (!m_stopped) {
        if (!runOne(lock)) {
            m_changed.wait(lock, [this] { return m_stopped || !m_tasks.empty(); });
        }
    }
}

void SerialTaskQueue::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_changed.notify_all();
}

} // namespace tessavane
