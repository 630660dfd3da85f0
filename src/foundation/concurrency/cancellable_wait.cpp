/*
 * Turns seconds into bounded millisecond durations and provides one process-wide wait that sleeps
 * until a steady-clock deadline or a stop request.
 */
#include "foundation/concurrency/cancellable_wait.h"

#include <cmath>
#include <condition_variable>
#include <mutex>

namespace tessavane {
namespace {

class SteadyCancellableWait final : public CancellableWait {
public:
    bool wait(Duration duration, const CancellationToken& cancellation) override
    {
        if (cancellation.isCancelled()) {
            return false;
        }
        if (duration <= Duration::zero()) {
            return true;
        }
        // Each wait has its own variable: the stop request notifies it, nothing else ever does.
        std::mutex mutex;
        std::condition_variable_any woken;
        std::unique_lock lock(mutex);
        const auto deadline = std::chrono::steady_clock::now() + duration;
        // The predicate stays false, so a spurious wake-up goes back to sleep until the deadline
        // or the stop.
        woken.wait_until(lock, cancellation.stopToken(), deadline, [] { return false; });
        return !cancellation.isCancelled();
    }
};

} // namespace

CancellableWait::Duration CancellableWait::fromSeconds(double seconds, Duration ceiling)
{
    // Written as a negation so that not-a-number, which fails every comparison, also lands here.
    if (!(seconds > 0)) {
        return Duration::zero();
    }
    const double ceilingSeconds = std::chrono::duration<double>(ceiling).count();
    if (seconds >= ceilingSeconds) {
        return ceiling;
    }
    // 0.0006 s gives 1 ms, 0.0004 s gives zero. The ceiling check above keeps infinity out of the
    // rounding.
    return Duration(std::llround(seconds * 1000));
}

std::shared_ptr<CancellableWait> CancellableWait::system()
{
    static const auto shared = std::make_shared<SteadyCancellableWait>();
    return shared;
}

} // namespace tessavane
