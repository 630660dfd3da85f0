#include "domain/services/memory/memory_service_clock.h"

#include <future>
#include <gtest/gtest.h>
#include <mutex>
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
    clock->schedule(4ms, [&] {
        record(3);
        done.set_value();
    });
    const auto cancelled = clock->schedule(2ms, [&] { record(2); });
    clock->schedule(0ms, [&] { record(1); });
    clock->cancel(cancelled);

    ASSERT_EQ(done.get_future().wait_for(5s), std::future_status::ready);
    std::lock_guard lock(mutex);
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}

} // namespace
} // namespace tessavane
