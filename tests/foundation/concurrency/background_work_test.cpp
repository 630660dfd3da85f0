#include "foundation/concurrency/background_work.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace tessavane {
namespace {

TEST(BackgroundWorkTest, ClosingCancelsTheRunningJobsAndReturnsOnlyOnceTheyHaveEnded)
{
    BackgroundWork work;
    auto ticket = work.admit();
    ASSERT_TRUE(ticket);
    std::atomic_bool ended{false};
    // A job that ends only when cancelled, the way a network wait does.
    std::thread job([&ended, held = std::move(*ticket)] {
        while (!held.cancellation().isCancelled()) {
            std::this_thread::yield();
        }
        ended = true;
    });
    work.closeAndWait();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(work.isClosed());
    EXPECT_TRUE(work.cancellation().isCancelled());
    EXPECT_FALSE(work.admit());
    job.join();
}

// A quit's first step: the long waits end, while a job admitted before or after still counts and delivers its result,
// so whatever awaits it resumes.
TEST(BackgroundWorkTest, CancellingTheWaitsEndsTheLongWaitsButStillAdmitsJobsAndDeliversTheirResults)
{
    BackgroundWork work;
    const auto before = work.admit();
    ASSERT_TRUE(before);
    work.cancelWaits();

    EXPECT_TRUE(work.cancellation().isCancelled());
    EXPECT_FALSE(before->cancellation().isCancelled());
    EXPECT_FALSE(work.isClosed());
    const auto after = work.admit();
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->cancellation().isCancelled());
    EXPECT_TRUE(runAdmitted(&work, [](const CancellationToken& waits) { return waits.isCancelled(); }));
}

} // namespace
} // namespace tessavane
