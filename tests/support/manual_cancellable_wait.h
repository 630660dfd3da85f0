#pragma once

#include "foundation/concurrency/cancellable_wait.h"

#include <condition_variable>
#include <mutex>
#include <vector>

namespace tessavane::testing {

// A wait the test drives: every wait asked for is recorded and ends at once as if its time had passed, unless the
// test holds them: then a wait lasts until the test releases it or its token is cancelled, as the real one does.
class ManualCancellableWait final : public CancellableWait {
public:
    bool wait(Duration duration, const CancellationToken& cancellation) override
    {
        std::unique_lock lock(m_mutex);
        m_waits.push_back(duration);
        if (cancellation.isCancelled()) {
            return false;
        }
        if (!m_holding || duration <= Duration::zero()) {
            return true;
        }
        const auto release = m_releases;
        ++m_waiting;
        m_changed.notify_all();
        m_changed.wait(lock, cancellation.stopToken(), [&] { return m_releases != release; });
        --m_waiting;
        return !cancellation.isCancelled();
    }

    // Every duration asked for, in order.
    std::vector<Duration> waits() const
    {
        std::lock_guard lock(m_mutex);
        return m_waits;
    }

    // Later waits last until released or cancelled.
    void hold()
    {
        std::lock_guard lock(m_mutex);
        m_holding = true;
    }

    // Ends the held waits as if their time had passed.
    void release()
    {
        std::lock_guard lock(m_mutex);
        ++m_releases;
        m_changed.notify_all();
    }

    // Returns once a held wait has begun; false when none began within `limit`.
    bool waitUntilWaiting(std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] { return m_waiting > 0; });
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::vector<Duration> m_waits;
    bool m_holding = false;
    int m_releases = 0;
    int m_waiting = 0;
};

} // namespace tessavane::testing
