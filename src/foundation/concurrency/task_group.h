#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tessavane {

// Child work of one run, each task on a thread of its own; the run bounds how many are in flight and waits for
// them all before it goes on. The destructor waits too, so no task outlives what it was given.
class TaskGroup {
public:
    TaskGroup() = default;
    ~TaskGroup();
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;

    // Also joins the threads of tasks that have ended, so a long-lived group holds only the running ones.
    void spawn(std::function<void()> task);
    // Returns once fewer than `limit` tasks are running (a limit below 1 counts as 1).
    void waitUntilFewerThan(std::size_t limit);
    std::size_t running() const;
    // Waits for every task, then rethrows the first failure of one, if any.
    void waitAll();

private:
    struct Child {
        std::thread thread;
        std::shared_ptr<std::atomic_bool> done;
    };

    void joinAll();
    void joinEndedLocked();

    mutable std::mutex m_mutex;
    std::condition_variable m_finished;
    std::size_t m_running = 0;
    std::exception_ptr m_failure;
    std::vector<Child> m_children;
};

} // namespace tessavane
