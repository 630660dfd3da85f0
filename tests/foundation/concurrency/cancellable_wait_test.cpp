/*
 * Covers waits that a token can cut short, the conversion of seconds into a bounded wait, and
 * links that run a callback when a token is cancelled. The waits use the system implementation and
 * real time, with an hour as the length wherever only cancellation can end them soon.
 */
#include "foundation/concurrency/cancellable_wait.h"

#include <future>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using namespace std::chrono_literals;

TEST(CancellableWaitTest, ACancelledTokenEndsAWaitAtOnce)
{
    const auto wait = CancellableWait::system();
    CancellationToken cancelled;
    cancelled.cancel();
    EXPECT_FALSE(wait->wait(std::chrono::hours(1), cancelled));
    EXPECT_THROW(wait->waitOrThrow(std::chrono::hours(1), cancelled), CancellationError);

    // Cancelled from another thread while it waits, whichever comes first.
    CancellationToken token;
    // The lambda refers to the token, which is declared first and so outlives the future, whose
    // destructor waits for the task.
    auto waiting = std::async(std::launch::async, [&] { return wait->wait(std::chrono::hours(1), token); });
    token.cancel();
    ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(waiting.get());
}

TEST(CancellableWaitTest, AWaitThatRunsItsCourseSaysSo)
{
    const auto wait = CancellableWait::system();
    // The empty braces make a fresh token that nobody cancels, so true means the time ran out.
    // Zero and negative lengths count as already run out.
    EXPECT_TRUE(wait->wait(1ms, {}));
    EXPECT_TRUE(wait->wait(0ms, {}));
    EXPECT_TRUE(wait->wait(-5ms, {}));
}

TEST(CancellableWaitTest, SecondsBecomeABoundedDuration)
{
    struct Case {
        double seconds;
        CancellableWait::Duration expected;
    };
    // Negative values and NaN become zero, 1.5 ms comes out as 2 ms instead of being cut to 1, and
    // a day or infinity is held to the limit of 120 seconds.
    for (const auto& [seconds, expected] : std::vector<Case>{{-1, 0ms},
                                                             {0, 0ms},
                                                             {std::nan(""), 0ms},
                                                             {0.0015, 2ms},
                                                             {2.5, 2500ms},
                                                             {119.9, 119'900ms},
                                                             {86'400, 120'000ms},
                                                             {INFINITY, 120'000ms}}) {
        EXPECT_EQ(CancellableWait::fromSeconds(seconds, 120s), expected) << seconds;
    }
}

TEST(CancellationLinkTest, CancellingRunsTheLinkedCallbacksOnce)
{
    CancellationToken pass;
    CancellationToken quit;
    int calls = 0;
    {
        // Quitting cancels the pass.
        const CancellationLink link(quit, [&] {
            ++calls;
            pass.cancel();
        });
        quit.cancel();
        quit.cancel();
        EXPECT_TRUE(pass.isCancelled());
    }
    EXPECT_EQ(calls, 1);

    int late = 0;
    // The token was cancelled earlier, so the callback runs while the link is being made; a late
    // link misses nothing.
    const CancellationLink already(quit, [&] { ++late; });
    EXPECT_EQ(late, 1);

    CancellationToken other;
    int unlinked = 0;
    {
        // Destroyed before the cancel below, and a link that is gone must not call back into
        // variables its owner may have lost.
        const CancellationLink gone(other, [&] { ++unlinked; });
    }
    other.cancel();
    EXPECT_EQ(unlinked, 0);
    // Copies share one flag.
    const CancellationToken copy = other;
    EXPECT_TRUE(copy.isCancelled());
}

} // namespace
} // namespace tessavane
