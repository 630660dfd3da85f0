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

} // namespace
} // namespace tessavane
