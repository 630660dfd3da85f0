#pragma once

#include "foundation/concurrency/cancellation.h"

#include <chrono>
#include <memory>

namespace tessavane {

// The one way long-lived work pauses (retry delays, a busy server's advised wait, polling intervals): a wait of at
// most a given time that ends at once when its token is cancelled, so cancel, disable and quit never wait out a
// timer. Services take one so that tests drive time by hand.
class CancellableWait {
public:
    using Duration = std::chrono::milliseconds;

    virtual ~CancellableWait() = default;

    // Waits `duration` (not at all for zero or less). True when the whole time passed; false as soon as
    // `cancellation` is cancelled, before or during the wait.
    virtual bool wait(Duration duration, const CancellationToken& cancellation) = 0;

    // The same, throwing CancellationError when cancelled.
    void waitOrThrow(Duration duration, const CancellationToken& cancellation)
    {
        if (!wait(duration, cancellation)) {
            throw CancellationError();
        }
    }

    // Seconds as a wait's duration, rounded to the millisecond; negative and not-a-number give zero, and nothing
    // waits longer than `ceiling`.
    static Duration fromSeconds(double seconds, Duration ceiling);

    // The steady clock, woken by the token rather than checking it now and then. Shared; safe from any thread.
    static std::shared_ptr<CancellableWait> system();
};

} // namespace tessavane
