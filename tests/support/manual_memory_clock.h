#pragma once

#include "services/memory/memory_service_clock.h"

#include <map>
#include <mutex>
#include <utility>

namespace tessavane::testing {

// A memory-service clock that moves only when the test advances it; due timers run on the test's thread, in order.
class ManualMemoryClock final : public MemoryServiceClock {
public:
    Instant now() const override
    {
        std::lock_guard lock(m_mutex);
        return m_now;
    }
    std::chrono::system_clock::time_point date() const override
    {
        return std::chrono::system_clock::time_point(now().time_since_epoch());
    }

    TimerID schedule(Duration delay, std::function<void()> action) override
    {
        std::lock_guard lock(m_mutex);
        const TimerID id = m_nextID++;
        m_timers.emplace(std::pair(m_now + delay, id), std::move(action));
        return id;
    }

    void cancel(TimerID timer) override
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_timers, [timer](const auto& entry) { return entry.first.second == timer; });
    }

    // Moves time forward, running every timer that falls due on the way, also those scheduled meanwhile.
    void advance(Duration duration)
    {
        std::unique_lock lock(m_mutex);
        const Instant target = m_now + duration;
        while (!m_timers.empty() && m_timers.begin()->first.first <= target) {
            const auto first = m_timers.begin();
            m_now = std::max(m_now, first->first.first);
            auto action = std::move(first->second);
            m_timers.erase(first);
            lock.unlock();
            action();
            lock.lock();
        }
        m_now = target;
    }
    // Runs what is due now.
    void runDue() { advance(Duration::zero()); }

    std::size_t pendingTimerCount() const
    {
        std::lock_guard lock(m_mutex);
        return m_timers.size();
    }

private:
    mutable std::mutex m_mutex;
    Instant m_now{std::chrono::hours(1)};
    TimerID m_nextID = 1;
    std::map<std::pair<Instant, TimerID>, std::function<void()>> m_timers;
};

} // namespace tessavane::testing
