/*
 * Pairs the steady clock with QCoro's timer, so a changed system time does not distort the hold
 * and the event loop keeps running during it.
 */
#include "features/launch/launch_hold_clock.h"

#include <QCoroTimer>

namespace tessavane {
namespace {

class SystemLaunchHoldClock final : public LaunchHoldClock {
public:
    Instant now() const override { return std::chrono::steady_clock::now(); }
    QCoro::Task<void> sleepFor(std::chrono::milliseconds duration) override { co_await QCoro::sleepFor(duration); }
};

} // namespace

std::shared_ptr<LaunchHoldClock> LaunchHoldClock::system()
{
    return std::make_shared<SystemLaunchHoldClock>();
}

} // namespace tessavane
