/*
 * Checks who runs a job that is offered to a worker but can also be taken by the thread waiting
 * for it. Runners that drop, queue or really execute the job stand in for the worker, and thread
 * ids and flags show where it ran, if at all.
 */
#include "foundation/concurrency/background_job_thread.h"
#include "foundation/concurrency/claimable_job.h"

#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

namespace tessavane {
namespace {

TEST(ClaimableJobTest, AJobNoWorkerTakesRunsOnTheWaitingThread)
{
    // A pool that drops the job (the process ending), and one that keeps it queued behind other work.
    std::vector<std::function<void()>> queued;
    // The first runner is an empty function, so a job without any runner must also work.
    const std::vector<ClaimableJob<int>::Runner> runners{
        {},
        [](std::function<void()>) {},
        [&](std::function<void()> job) { queued.push_back(std::move(job)); },
    };
    for (const auto& runner : runners) {
        std::thread::id ranOn;
        ClaimableJob<int> job(
            [&] {
                ranOn = std::this_thread::get_id();
                return 7;
            },
            runner);
        EXPECT_EQ(job.wait(), 7);
        EXPECT_EQ(ranOn, std::this_thread::get_id());
    }
    // The worker that reaches the job late finds it done and runs nothing.
    ASSERT_EQ(queued.size(), 1U);
    // The job object and ranOn went with their pass of the loop, so the queued function may touch
    // neither.
    queued.front()();
}

TEST(ClaimableJobTest, AJobAWorkerTookIsAwaitedAndItsFailureRethrown)
{
    BackgroundJobThread worker;
    std::promise<void> started;
    std::promise<void> release;
    std::thread::id ranOn;
    ClaimableJob<int> job(
        [&]() -> int {
            ranOn = std::this_thread::get_id();
            started.set_value();
            release.get_future().wait();
            throw std::runtime_error("refused");
        },
        worker.runner());
    // The worker must have claimed the job before wait is called. Otherwise this thread could
    // claim it and block on a release that only it can give.
    started.get_future().wait();
    release.set_value();
    EXPECT_THROW(job.wait(), std::runtime_error);
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST(ClaimableJobTest, AJobNeverWaitedForDoesNotStartAfterItsOwnerWent)
{
    std::vector<std::function<void()>> queued;
    bool ran = false;
    {
        ClaimableJob<int> job(
            [&] {
                ran = true;
                return 1;
            },
            [&](std::function<void()> work) { queued.push_back(std::move(work)); });
    }
    // The function outlives the job it was made for, and running it must be harmless: the flag
    // stays false.
    queued.front()();
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace tessavane
