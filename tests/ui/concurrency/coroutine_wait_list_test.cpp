/*
 * Checks that wakeAll() resumes waiting coroutines from events posted to a context object and not
 * inside the call itself. A QCoro task starts running when it is called, so each coroutine here is
 * already waiting before the first wake.
 */
#include "ui/concurrency/coroutine_wait_list.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>
#include <memory>

namespace tessavane {
namespace {

// The coroutine keeps references, so the list and the counter must outlive the task.
QCoro::Task<void> countWakes(CoroutineWaitList& list, int& wakes)
{
    co_await list.wait();
    ++wakes;
}

// Waits again while the turn is taken, as one save waits for the one before it.
QCoro::Task<void> takeTurn(CoroutineWaitList& list, bool& busy, int& turns)
{
    while (busy) {
        co_await list.wait();
    }
    ++turns;
}

class CoroutineWaitListTest : public ::testing::Test {
protected:
    void runPosted() { QCoreApplication::sendPostedEvents(&context); }

    // Declared before the list, which is given its address, and therefore destroyed after it.
    QObject context;
    CoroutineWaitList list{&context};
};

TEST_F(CoroutineWaitListTest, WakesEachWaiterOnceFromTheEventLoopHoweverOftenItIsWoken)
{
    int first = 0;
    int second = 0;
    auto a = countWakes(list, first);
    auto b = countWakes(list, second);
    list.wakeAll();
    list.wakeAll();
    EXPECT_EQ(first, 0);
    runPosted();
    EXPECT_TRUE(a.isReady());
    EXPECT_TRUE(b.isReady());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(CoroutineWaitListTest, AWaiterThatWaitsAgainIsWokenOnlyByALaterWake)
{
    bool busy = true;
    int turns = 0;
    auto task = takeTurn(list, busy, turns);
    // Both wakes are meant for the first wait. The task resumes, finds busy still set and waits
    // again, and the second wake must not carry over to that new wait.
    list.wakeAll();
    list.wakeAll();
    runPosted();
    EXPECT_FALSE(task.isReady());
    busy = false;
    list.wakeAll();
    runPosted();
    EXPECT_TRUE(task.isReady());
    EXPECT_EQ(turns, 1);
}

TEST_F(CoroutineWaitListTest, NothingRunsOnceTheContextIsGone)
{
    int wakes = 0;
    auto context = std::make_unique<QObject>();
    CoroutineWaitList orphaned{context.get()};
    auto task = countWakes(orphaned, wakes);
    orphaned.wakeAll();
    // Deleting a QObject discards the events posted to it, so the pending wake goes too and the
    // task stays suspended.
    context.reset();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(wakes, 0);
    EXPECT_FALSE(task.isReady());
}

} // namespace
} // namespace tessavane
