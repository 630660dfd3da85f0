/*
 * Checks how a runner with a fixed number of threads orders its jobs and survives one that throws.
 * The first test holds jobs on a condition variable, so that a queue builds up behind two busy
 * threads, then frees one thread and records the order in which the rest run. One mutex guards the
 * flags, counters and order list shared with the jobs.
 */
#include "foundation/concurrency/newest_first_runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace tessavane {
namespace {

TEST(NewestFirstRunnerTest, NoMoreJobsRunAtOnceThanItsThreadsAndTheNewestWaitingRunsFirst)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    bool finished = false;
    int kept = -1;
    int running = 0;
    int mostRunning = 0;
    std::vector<int> order;
    {
        NewestFirstRunner runner(2);
        for (int job = 0; job < 10; ++job) {
            // The job number is captured by value because the loop changes it while earlier jobs
            // may still be waiting to start.
            runner.run([&, job] {
                std::unique_lock lock(mutex);
                mostRunning = std::max(mostRunning, ++running);
                order.push_back(job);
                changed.notify_all();
                // Waiting gives up the mutex, so the other thread can enter its job. The kept job
                // stays until finished is set, the others until released is.
                changed.wait(lock, [&] { return finished || (released && job != kept); });
                --running;
                changed.notify_all();
            });
        }
        {
            // This scope ends before the runner is destroyed, so the jobs can take the mutex
            // again.
            std::unique_lock lock(mutex);
            // The first two are held, the eight others wait.
            ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return order.size() == 2; }));
            // One thread stays held, so the other runs the waiting eight one after another.
            kept = order[1];
            released = true;
            changed.notify_all();
            ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return order.size() == 10; }));
            finished = true;
            changed.notify_all();
            ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return running == 0; }));
        }
    }
    EXPECT_EQ(mostRunning, 2);
    // Whichever two started first, the eight that waited ran newest first.
    const std::vector<int> waited(order.begin() + 2, order.end());
    // If 0 and 4 had started first, the rest would have to read 9, 8, 7, 6, 5, 3, 2, 1, which is
    // ascending when read backwards.
    EXPECT_TRUE(std::is_sorted(waited.rbegin(), waited.rend()));
    std::vector<int> all = order;
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(NewestFirstRunnerTest, AFailingJobLeavesItsThreadServingTheNext)
{
    std::atomic<int> done = 0;
    {
        NewestFirstRunner runner(1);
        // With a single thread, the second job can run only if the exception did not end that
        // thread.
        runner.run([] { throw std::runtime_error("boom"); });
        runner.run([&] { ++done; });
        // Gives the second job up to about 20 seconds while the runner still exists, so the check
        // does not depend on what its destructor does with waiting jobs.
        for (int wait = 0; wait < 2000 && done == 0; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_EQ(done, 1);
}

} // namespace
} // namespace tessavane
