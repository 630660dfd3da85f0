/*
 * Chains jobs through a shared queue whose draining flag keeps a single drain on the runner at a
 * time: run() queues the job and starts a drain when none is active, and drain() empties the queue
 * front first.
 */
#include "foundation/concurrency/serial_background_lane.h"

#include <utility>

namespace tessavane {

SerialBackgroundLane::SerialBackgroundLane(Runner runner)
    : m_queue(std::make_shared<Queue>())
{
    m_queue->runner = std::move(runner);
}

void SerialBackgroundLane::run(std::function<void()> job) const
{
    {
        std::lock_guard lock(m_queue->mutex);
        m_queue->jobs.push_back(std::move(job));
        if (m_queue->draining) {
            return;
        }
        m_queue->draining = true;
    }
    m_queue->runner([queue = m_queue] { drain(queue); });
}

void SerialBackgroundLane::drain(const std::shared_ptr<Queue>& queue)
{
    for (;;) {
        std::function<void()> job;
        {
            std::lock_guard lock(queue->mutex);
            if (queue->jobs.empty()) {
                // Cleared under the lock that found the queue empty, so a concurrent run() has
                // either queued its job already or starts a new drain.
                queue->draining = false;
                return;
            }
            job = std::move(queue->jobs.front());
            queue->jobs.pop_front();
        }
        try {
            job();
        } catch (...) {
            // The jobs after it still run.
        }
    }
}

} // namespace tessavane
