#pragma once

#include "foundation/time/timer_source.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace tessavane {

class ObservedFields;

// The timers of an object made shared: their work runs only while the owner lives (held for the time it runs), each
// timer is dropped once it fired, and the owner's observers then hear of what the work changed. A member of the
// owner, used on the timer source's thread.
class OwnedTimers {
public:
    OwnedTimers(TimerSource& source, ObservedFields& observed);

    // `work` after `delay`, while `owner` lives; the timer's id.
    int after(std::weak_ptr<const void> owner, std::chrono::milliseconds delay, std::function<void()> work);
    void cancel(int id);

private:
    TimerSource& m_source;
    ObservedFields& m_observed;
    std::map<int, std::unique_ptr<TimerSource::Timer>> m_timers;
    int m_nextTimer = 0;
};

} // namespace tessavane
