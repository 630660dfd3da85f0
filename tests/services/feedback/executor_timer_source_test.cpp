#include "foundation/concurrency/serial_executor.h"
#include "services/feedback/executor_timer_source.h"

#include <future>
#include <gtest/gtest.h>
#include <vector>

namespace tessavane {
namespace {

using namespace std::chrono_literals;

// The executor is the test's own thread: timers hand their callbacks to the queue, which the test drains.
class HandOverQueue final : public SerialExecutor {
public:
    void post(std::function<void()> task) override
    {
        queue.post(std::move(task));
        std::lock_guard lock(mutex);
        ++handedOver;
        changed.notify_all();
    }

    void waitForHandOvers(int count)
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return handedOver >= count; }));
    }

    SerialTaskQueue queue;

private:
    std::mutex mutex;
    std::condition_variable changed;
    int handedOver = 0;
};

class ExecutorTimerSourceTest : public ::testing::Test {
protected:
    HandOverQueue executor;
    ExecutorTimerSource timers{executor};
};

// A sync schedules a long time-out per file and cancels it as each arrives: those must not pile up until due.
TEST_F(ExecutorTimerSourceTest, ACancelledTimerLetsGoOfItsCallbackAtOnce)
{
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watched = held;
    std::vector<std::unique_ptr<TimerSource::Timer>> cancelledOnes;
    for (int index = 0; index < 1000; ++index) {
        cancelledOnes.push_back(timers.schedule(180s, [held] {}));
    }
    timers.schedule(180s, [held] {}).reset();
    for (auto& timer : cancelledOnes) {
        timer->cancel();
    }
    held.reset();
    EXPECT_TRUE(watched.expired());
}

TEST_F(ExecutorTimerSourceTest, OnlyTheTimersLeftRunInTheOrderTheyFallDue)
{
    std::vector<int> ran;
    std::vector<std::unique_ptr<TimerSource::Timer>> scheduled;
    scheduled.push_back(timers.schedule(30ms, [&] { ran.push_back(2); }));
    scheduled.push_back(timers.schedule(10ms, [&] { ran.push_back(1); }));
    scheduled.push_back(timers.schedule(20ms, [&] { ran.push_back(-1); }));
    scheduled.push_back(timers.schedule(10ms, [&] { ran.push_back(-2); }));
    scheduled[2]->cancel();
    scheduled[3].reset();
    // The timers are handed over in the order they fall due, so the last one's run comes after any earlier one's.
    ASSERT_TRUE(executor.queue.runUntil([&] { return !ran.empty() && ran.back() == 2; }, 10s));
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(ExecutorTimerSourceTest, ATimerCancelledOnceHandedToTheExecutorStillNeverRuns)
{
    bool ran = false;
    auto timer = timers.schedule(1ms, [&] { ran = true; });
    executor.waitForHandOvers(1);
    timer->cancel();
    executor.queue.runPending();
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace tessavane
