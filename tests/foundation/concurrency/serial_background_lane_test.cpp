/*
 * Proves that a lane makes jobs strictly serial even when its runner starts a thread for each one.
 * The test plays the runner itself, hands over twenty jobs, waits until all have recorded
 * themselves, then joins the threads and checks order and overlap. While jobs run, one mutex
 * guards the order, the counters and the thread list.
 */
#include "foundation/concurrency/serial_background_lane.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace tessavane {
namespace {

TEST(SerialBackgroundLaneTest, JobsRunOneAtATimeInTheOrderGivenOnARunnerThatRunsThemSideBySide)
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> order;
    int running = 0;
    int mostRunning = 0;
    std::vector<std::thread> threads;
    {
        // Each job handed over gets a thread of its own, as a pool with free threads would give it.
        const SerialBackgroundLane lane([&](std::function<void()> job) {
            std::lock_guard lock(mutex);
            threads.emplace_back(std::move(job));
        });
        for (int job = 0; job < 20; ++job) {
            lane.run([&, job] {
                {
                    std::lock_guard lock(mutex);
                    mostRunning = std::max(mostRunning, ++running);
                }
                // Later jobs would overtake a slow one on a pool.
                std::this_thread::sleep_for(std::chrono::microseconds(job % 2 == 0 ? 300 : 0));
                std::lock_guard lock(mutex);
                order.push_back(job);
                --running;
                changed.notify_all();
                // Job 7 throws only after recording itself, so the count reaches 20 only if the
                // lane goes on to the twelve jobs behind it.
                if (job == 7) {
                    throw std::runtime_error("a failed write");
                }
            });
        }
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return order.size() == 20; }));
    }
    std::vector<std::thread> started;
    {
        std::lock_guard lock(mutex);
        started.swap(threads);
    }
    // The last job records itself before its thread has ended, so joining is still needed;
    // destroying a joinable std::thread would end the process.
    for (auto& thread : started) {
        thread.join();
    }
    std::vector<int> expected;
    for (int job = 0; job < 20; ++job) {
        expected.push_back(job);
    }
    EXPECT_EQ(order, expected);
    EXPECT_EQ(mostRunning, 1);
}

} // namespace
} // namespace tessavane
