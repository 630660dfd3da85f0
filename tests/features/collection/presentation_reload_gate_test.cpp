#include "features/collection/presentation_reload_gate.h"

#include <coroutine>
#include <gtest/gtest.h>
#include <stdexcept>

namespace tessavane {
namespace {

// An awaitable the test opens by hand, so a reload stays "running" exactly as long as the test wants.
struct ManualGate {
    std::coroutine_handle<> waiting;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { waiting = handle; }
    void await_resume() const noexcept {}
    void open()
    {
        auto handle = waiting;
        waiting = {};
        handle.resume();
    }
    bool isWaiting() const { return static_cast<bool>(waiting); }
};

TEST(PresentationReloadGateTest, BurstDuringRunCostsExactlyOneFurtherRun)
{
    PresentationReloadGate gate;
    ManualGate manual;
    int started = 0;
    auto reload = [&]() -> QCoro::Task<void> {
        ++started;
        co_await manual;
    };

    gate.request(reload);
    EXPECT_TRUE(gate.isActive());
    EXPECT_EQ(started, 1);
    gate.request(reload);
    gate.request(reload);
    gate.request(reload);
    EXPECT_TRUE(gate.isPending());
    EXPECT_EQ(started, 1);

    manual.open();
    EXPECT_EQ(started, 2);
    EXPECT_TRUE(gate.isActive());
    EXPECT_FALSE(gate.isPending());

    manual.open();
    EXPECT_FALSE(gate.isActive());
    EXPECT_FALSE(manual.isWaiting());
    EXPECT_EQ(gate.runCount(), 2);

    gate.request(reload);
    EXPECT_EQ(started, 3);
    manual.open();
    EXPECT_EQ(gate.runCount(), 3);
    EXPECT_FALSE(gate.isActive());
}

TEST(PresentationReloadGateTest, PendingRunRepeatsTheRunningOperationNotTheLaterOne)
{
    PresentationReloadGate gate;
    ManualGate manual;
    int first = 0;
    int later = 0;
    gate.request([&]() -> QCoro::Task<void> {
        ++first;
        co_await manual;
    });
    gate.request([&]() -> QCoro::Task<void> {
        ++later;
        co_return;
    });
    manual.open();
    manual.open();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(later, 0);
}

TEST(PresentationReloadGateTest, FailedReloadReopensTheGate)
{
    PresentationReloadGate gate;
    int runs = 0;
    auto failing = [&]() -> QCoro::Task<void> {
        ++runs;
        throw std::runtime_error("boom");
        co_return;
    };
    gate.request(failing);
    EXPECT_FALSE(gate.isActive());
    gate.request(failing);
    EXPECT_EQ(runs, 2);
}

} // namespace
} // namespace tessavane
