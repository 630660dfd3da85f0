#pragma once

#include "ui/concurrency/thread_pool_start.h"

#include <QSemaphore>
#include <QThreadPool>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace tessavane::testing {

// Keeps every thread of the global pool busy until released, so work started meanwhile waits for the release: the
// coroutine awaiting it stays suspended as long as the test wants.
class HeldWorkers {
public:
    HeldWorkers()
        : m_count(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int worker = 0; worker < m_count; ++worker) {
            startOnThreadPool([held = m_held] { held->acquire(); });
        }
    }
    ~HeldWorkers() { release(); }
    HeldWorkers(const HeldWorkers&) = delete;
    HeldWorkers& operator=(const HeldWorkers&) = delete;

    void release()
    {
        if (!m_released) {
            m_released = true;
            m_held->release(m_count);
        }
    }

private:
    std::shared_ptr<QSemaphore> m_held = std::make_shared<QSemaphore>();
    int m_count;
    bool m_released = false;
};

// Waits until `released` holds without counting against the global pool meanwhile. A test double that holds its work
// on a pooled thread waits so: with one core the pool has a single thread, which the work the test starts next and the
// main thread's parallel image scaling need.
template <typename Released>
void waitOutsideThePool(std::condition_variable& changed, std::unique_lock<std::mutex>& lock, Released released)
{
    if (released()) {
        return;
    }
    QThreadPool::globalInstance()->releaseThread();
    changed.wait(lock, released);
    QThreadPool::globalInstance()->reserveThread();
}

} // namespace tessavane::testing
