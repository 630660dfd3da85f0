#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace tessavane {

// Runs posted tasks one at a time, in the order posted, on its own thread of control; `post` may be called from
// any thread. The application's is its main thread.
class SerialExecutor {
public:
    virtual ~SerialExecutor() = default;
    virtual void post(std::function<void()> task) = 0;
};

// A serial executor whose tasks run on whichever single thread drains it.
class SerialTaskQueue final : public SerialExecutor {
public:
    void post(std::function<void()> task) override;

    // Runs the tasks posted so far, and those they post, until none is left; returns how many ran.
    std::size_t runPending();
    // Runs tasks as they come until `done` holds (checked after each task) or the deadline passes; true when it
    // holds.
    bool runUntil(const std::function<bool()>& done, std::chrono::steady_clock::duration timeout);
    // Runs tasks as they come until `stop()`.
    void runUntilStopped();
    void stop();

private:
    bool runOne(std::unique_lock<std::mutex>& lock);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_tasks;
    bool m_stopped = false;
};

} // namespace tessavane
