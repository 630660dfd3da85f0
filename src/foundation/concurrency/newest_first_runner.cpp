#include "foundation/concurrency/newest_first_runner.h"

#include <algorithm>

namespace tessavane {

NewestFirstRunner::NewestFirstRunner(std::size_t threads)
    : m_threadLimit(std::max<std::size_t>(threads, 1))
{
}

NewestFirstRunner::~NewestFirstRunner()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_jobs.clear();
    }
    m_waiting.notify_all();
    for (auto& thread : m_threads) {
        thread.join();
    }
}

void NewestFirstRunner::run(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        // Each idle thread takes one waiting job; a thread is added only for the jobs none of them will take.
        if (m_jobs.size() > m_idle && m_threads.size() < m_threadLimit) {
            m_threads.emplace_back([this] { work(); });
            return;
        }
    }
    m_waiting.notify_one();
}

void NewestFirstRunner::work()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        ++m_idle;
        m_waiting.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        --m_idle;
        if (m_stopping) {
            return;
        }
        auto job = std::move(m_jobs.back());
        m_jobs.pop_back();
        lock.unlock();
        try {
            job();
        } catch (...) {
            // A failed job ends alone; the thread serves the next.
        }
        lock.lock();
    }
}

} // namespace tessavane
