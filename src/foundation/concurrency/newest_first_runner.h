#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tessavane {

// Runs jobs on at most `threads` threads of its own, the newest waiting job first: a burst of jobs never starts a
// thread each, and the latest request is served before the backlog. The destructor drops the jobs still waiting and
// waits for the running ones.
class NewestFirstRunner {
public:
    explicit NewestFirstRunner(std::size_t threads);
    ~NewestFirstRunner();
    NewestFirstRunner(const NewestFirstRunner&) = delete;
    NewestFirstRunner& operator=(const NewestFirstRunner&) = delete;

    void run(std::function<void()> job);

private:
    void work();

    const std::size_t m_threadLimit;
    std::mutex m_mutex;
    std::condition_variable m_waiting;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_threads;
    std::size_t m_idle = 0;
    bool m_stopping = false;
};

} // namespace tessavane
