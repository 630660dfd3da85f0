/*
 * Simulates timers on a clock that starts at zero and moves only in advance(), which steps from
 * one due entry to the next and runs the callbacks on the caller's thread. The list and the
 * returned handle share each entry, so cancelling only marks it done and advance() sweeps it out
 * later. Nothing is locked, so use it from one thread.
 */
#pragma once

#include "foundation/time/timer_source.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace tessavane::testing {

// Timers that fire only when the test advances the clock, in the order they fall due.
class ManualTimerSource final : public TimerSource {
public:
    std::unique_ptr<Timer> schedule(std::chrono::milliseconds delay, std::function<void()> callback) override
    {
        auto entry = std::make_shared<Entry>(Entry{m_now + delay, std::move(callback), false});
        m_entries.push_back(entry);
        // The handle's destructor cancels, so a caller that drops the result at once gets no
        // callback.
        return std::make_unique<Handle>(entry);
    }

    void advance(std::chrono::milliseconds duration)
    {
        const auto target = m_now + duration;
        // The list is searched afresh each round because callbacks may add or cancel timers. If a
        // 10 ms timer schedules another 10 ms one, advance(25 ms) runs them at 10 and 20 and ends
        // at 25.
        while (true) {
            std::erase_if(m_entries, [](const auto& entry) { return entry->done; });
            // min_element returns the first of equal entries, so timers due at the same time fire
            // in the order they were scheduled.
            const auto next = std::min_element(m_entries.begin(), m_entries.end(),
                                               [](const auto& lhs, const auto& rhs) { return lhs->due < rhs->due; });
            if (next == m_entries.end() || (*next)->due > target) {
                break;
            }
            const auto entry = *next;
            m_now = entry->due;
            entry->done = true;
            // Moved out first: the callback may drop its own handle.
            auto callback = std::move(entry->callback);
            callback();
        }
        m_now = target;
    }

    std::size_t pendingCount() const
    {
        return static_cast<std::size_t>(
            std::count_if(m_entries.begin(), m_entries.end(), [](const auto& entry) { return !entry->done; }));
    }

private:
    struct Entry {
        std::chrono::milliseconds due;
        std::function<void()> callback;
        bool done;
    };

    class Handle final : public Timer {
    public:
        explicit Handle(std::shared_ptr<Entry> entry)
            : m_entry(std::move(entry))
        {
        }
        ~Handle() override { cancel(); }
        void cancel() override { m_entry->done = true; }

    private:
        std::shared_ptr<Entry> m_entry;
    };

    std::chrono::milliseconds m_now{0};
    std::vector<std::shared_ptr<Entry>> m_entries;
};

} // namespace tessavane::testing
