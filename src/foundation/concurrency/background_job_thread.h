#pragma once

#include "foundation/concurrency/serial_executor.h"

#include <functional>
#include <thread>

namespace tessavane {

// One thread of its own that runs the jobs handed to `runner()` in order, for a program without the application's
// thread pool (the phone-role program, benchmarks, tests): database work then leaves the executor, and with it the
// link's keep-alive, free. Jobs not started when it is destroyed are dropped; it waits for the running one.
class BackgroundJobThread {
public:
    BackgroundJobThread()
        : m_thread([this] { m_queue.runUntilStopped(); })
    {
    }
    ~BackgroundJobThread() { stop(); }
    BackgroundJobThread(const BackgroundJobThread&) = delete;
    BackgroundJobThread& operator=(const BackgroundJobThread&) = delete;

    std::function<void(std::function<void()>)> runner()
    {
        return [this](std::function<void()> job) { m_queue.post(std::move(job)); };
    }

    // Ends the thread before what its jobs touch goes.
    void stop()
    {
        m_queue.stop();
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

private:
    SerialTaskQueue m_queue;
    std::thread m_thread;
};

} // namespace tessavane
