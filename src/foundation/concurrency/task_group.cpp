/*
 * Runs each task on its own thread and tracks it twice: m_running counts tasks for the waiters,
 * and m_children keeps thread handles until they are joined. The task's thread records its end
 * under the mutex; spawn() joins ended children and joinAll() the rest.
 */
#include "foundation/concurrency/task_group.h"

#include <algorithm>
#include <utility>

namespace tessavane {

TaskGroup::~TaskGroup()
{
    joinAll();
}

void TaskGroup::spawn(std::function<void()> task)
{
    std::lock_guard lock(m_mutex);
    joinEndedLocked();
    ++m_running;
    auto done = std::make_shared<std::atomic_bool>(false);
    try {
        auto thread = std::thread([this, done, task = std::move(task)] {
            std::exception_ptr failure;
            try {
                task();
            } catch (...) {
                failure = std::current_exception();
            }
            std::lock_guard ended(m_mutex);
            if (failure && !m_failure) {
                m_failure = failure;
            }
            --m_running;
            done->store(true);
            m_finished.notify_all();
        });
        m_children.push_back({std::move(thread), std::move(done)});
    } catch (...) {
        --m_running;
        throw;
    }
}

void TaskGroup::waitUntilFewerThan(std::size_t limit)
{
    // With 0 the unsigned test below could never hold.
    const auto bound = std::max<std::size_t>(1, limit);
    std::unique_lock lock(m_mutex);
    m_finished.wait(lock, [&] { return m_running < bound; });
}

std::size_t TaskGroup::running() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

void TaskGroup::waitAll()
{
    joinAll();
    std::exception_ptr failure;
    {
        std::lock_guard lock(m_mutex);
        // Taken out, so a second waitAll() does not report it again.
        failure = std::exchange(m_failure, nullptr);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void TaskGroup::joinEndedLocked()
{
    std::erase_if(m_children, [](Child& child) {
        if (!child.done->load()) {
            return false;
        }
        // The flag is set under the mutex held here, so the thread has already released it and
        // this join cannot deadlock.
        child.thread.join();
        return true;
    });
}

void TaskGroup::joinAll()
{
    for (;;) {
        std::vector<Child> children;
        {
            std::lock_guard lock(m_mutex);
            // Swapped out so the joins run without the mutex, which ending threads need.
            children.swap(m_children);
        }
        if (children.empty()) {
            return;
        }
        // A task may spawn more while it ends; they are joined on the next pass.
        for (auto& child : children) {
            child.thread.join();
        }
    }
}

} // namespace tessavane
