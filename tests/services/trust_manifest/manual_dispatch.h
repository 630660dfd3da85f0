/*
 * Queues each fetch as a pair of work and completion, and runs the pairs on the calling thread in
 * the order they were dispatched. The object must outlive the dispatch function it hands out,
 * which captures it.
 */
#pragma once

#include "services/trust_manifest/trust_manifest_transport.h"

#include <deque>
#include <functional>
#include <utility>

namespace tessavane::testing {

// Holds dispatched fetches until the test lets them run, so refreshes can overlap.
class ManualDispatch {
public:
    TrustManifestTransport::Dispatch dispatch()
    {
        return [this](std::function<void()> work, std::function<void()> completion) {
            m_jobs.emplace_back(std::move(work), std::move(completion));
        };
    }
    std::size_t pending() const { return m_jobs.size(); }
    void runNext()
    {
        // The job leaves the queue before it runs, because a completion may dispatch another. The
        // queue must not be empty.
        auto [work, completion] = std::move(m_jobs.front());
        m_jobs.pop_front();
        work();
        completion();
    }
    void runAll()
    {
        // Checks the queue again after each job, so fetches started by a completion run too.
        while (!m_jobs.empty()) {
            runNext();
        }
    }

private:
    std::deque<std::pair<std::function<void()>, std::function<void()>>> m_jobs;
};

} // namespace tessavane::testing
