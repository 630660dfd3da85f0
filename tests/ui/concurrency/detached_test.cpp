/*
 * Checks that a task handed to detached() runs to its end without an owner, and that an exception
 * leaving it becomes one logged error made of the given context and the exception's message.
 * ManualGate decides when a suspended task goes on, and CapturedLog collects what was logged. A
 * shared counter serves twice: its value shows how far the body ran, its use count whether a
 * coroutine frame still holds a copy.
 */
#include "support/captured_log.h"
#include "ui/concurrency/detached.h"

#include <coroutine>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <utility>

namespace tessavane {
namespace {

// Holds the coroutine that awaits it until the test lets it go on. The awaiter only points at it: QCoro may copy what
// a coroutine awaits.
struct ManualGate {
    struct Awaiter {
        ManualGate* gate;

        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) const noexcept { gate->waiting = handle; }
        void await_resume() const noexcept {}
    };

    Awaiter wait() { return Awaiter{this}; }
    // Empties the stored handle before resuming, so a coroutine that waits again during the resume
    // can store a new one. A coroutine must be waiting, since an empty handle cannot be resumed.
    void open() { std::exchange(waiting, {}).resume(); }

    std::coroutine_handle<> waiting;
};

// The counter comes by value so that the frame owns a share of it; the gate is a plain pointer and
// must outlive the wait.
QCoro::Task<int> storePageSize(ManualGate* gate, bool suspends, std::shared_ptr<int> held)
{
    if (suspends) {
        co_await gate->wait();
    }
    *held += 1;
    throw std::runtime_error("disk full");
    co_return 0;
}

QCoro::Task<void> countOnce(ManualGate* gate, std::shared_ptr<int> held)
{
    co_await gate->wait();
    *held += 1;
}

std::vector<std::string> errors(const testing::CapturedLog& log)
{
    std::vector<std::string> lines;
    for (const auto& record : log.records) {
        if (record.level == AppLogLevel::error) {
            lines.push_back(record.message);
        }
    }
    return lines;
}

TEST(DetachedTest, AThrownErrorIsLoggedOnceWithItsContextWhetherItThrowsAtOnceOrAfterWaiting)
{
    for (const bool suspends : {false, true}) {
        const testing::CapturedLog log;
        ManualGate gate;
        const auto held = std::make_shared<int>(0);

        detached(storePageSize(&gate, suspends, held), "store the page size of the Pokédex");
        // Without suspension the body has already thrown by the time detached() returns, so there
        // is nothing to open.
        if (suspends) {
            EXPECT_TRUE(errors(log).empty());
            gate.open();
        }

        EXPECT_EQ(*held, 1) << suspends;
        EXPECT_EQ(errors(log), std::vector<std::string>{"store the page size of the Pokédex failed: disk full"})
            << suspends;
        // Both frames are gone once the task has ended: nothing holds its arguments any more.
        EXPECT_EQ(held.use_count(), 1) << suspends;
    }
}

TEST(DetachedTest, ATaskThatSucceedsRunsOnAfterTheCallerReturnsAndLogsNothing)
{
    const testing::CapturedLog log;
    ManualGate gate;
    const auto held = std::make_shared<int>(0);

    detached(countOnce(&gate, held), "reload the set page");
    EXPECT_EQ(*held, 0);
    gate.open();

    EXPECT_EQ(*held, 1);
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_TRUE(errors(log).empty());
}

} // namespace
} // namespace tessavane
