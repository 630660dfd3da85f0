#include "services/memory/memory_service_clock.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace tessavane {
namespace {

using namespace std::chrono_literals;

TEST(MemoryServiceClockTest, SystemClockRunsDueActionsInOrderAndSkipsCancelledOnes)
{
    const auto clock = MemoryServiceClock::system();
    std::mutex mutex;
    std::vector<int> ran;
    std::promise<void> done;
    const auto record = [&](int value) {
        std::lock_guard lock(mutex);
        ran.push_back(value);
    };
    // The clock's thread is held while the timers are set, so however slowly this thread runs, the cancelled one
    // cannot fall due and run first.
    std::promise<void> holding;
    std::promise<void> opened;
    clock->schedule(0ms, [&holding, gate = opened.get_future().share()] {
        holding.set_value();
        gate.wait();
    });
    holding.get_future().wait();
    // Due well after the one scheduled behind it, even if this thread is put aside between the two.
    clock->schedule(200ms, [&] {
        record(3);
        done.set_value();
    });
    const auto cancelled = clock->schedule(2ms, [&] { record(2); });
    clock->schedule(0ms, [&] { record(1); });
    clock->cancel(cancelled);
    opened.set_value();

    ASSERT_EQ(done.get_future().wait_for(5s), std::future_status::ready);
    std::lock_guard lock(mutex);
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}

// The clock's thread is asleep until the first timer is due when that timer goes.
TEST(MemoryServiceClockTest, CancellingTheTimerTheClockWaitsForLetsTheNextOneRun)
{
    const auto clock = MemoryServiceClock::system();
    std::atomic_bool cancelledRan = false;
    std::promise<void> done;
    const auto waitedFor = clock->schedule(10s, [&] { cancelledRan = true; });
    std::this_thread::sleep_for(20ms);
    clock->cancel(waitedFor);
    clock->schedule(1ms, [&] { done.set_value(); });

    ASSERT_EQ(done.get_future().wait_for(5s), std::future_status::ready);
    EXPECT_FALSE(cancelledRan);
}

} // namespace
} // namespace tessavane
