#include "services/observed_state/owned_timers.h"

#include "services/observed_state/observed_fields.h"

namespace tessavane {

OwnedTimers::OwnedTimers(TimerSource& source, ObservedFields& observed)
    : m_source(source)
    , m_observed(observed)
{
}

int OwnedTimers::after(std::weak_ptr<const void> owner, std::chrono::milliseconds delay, std::function<void()> work)
{
    const int id = ++m_nextTimer;
    m_timers[id] = m_source.schedule(delay, [this, owner = std::move(owner), id, work = std::move(work)] {
        // While the owner lives, so do these timers: it holds them.
        const auto alive = owner.lock();
        if (!alive) {
            return;
        }
        // Taken out first: dropping the handle may drop this callback and what it holds.
        auto* const timers = this;
        const int timer = id;
        auto run = work;
        timers->m_timers.erase(timer);
        run();
        timers->m_observed.notifyIfChanged();
    });
    return id;
}

void OwnedTimers::cancel(int id)
{
    m_timers.erase(id);
}

} // namespace tessavane
