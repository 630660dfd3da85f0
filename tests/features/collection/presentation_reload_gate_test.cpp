/*
 * Checks a gate that runs one reload at a time and folds requests made meanwhile into a single
 * further run. The reloads here are coroutines that count their starts and mostly suspend on a
 * hand-opened wait, so a test can inspect the gate between the start and the end of a run. Failure
 * of a reload and destruction of the gate during one are covered too.
 */
#include "features/collection/presentation_reload_gate.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QObject>

#include <cstddef>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

namespace tessavane {
namespace {

// A wait the test ends by hand, so a reload stays "running" exactly as long as the test wants.
class ManualGate {
public:
    QCoro::Task<void> wait()
    {
        // Counted before suspending, so isWaiting is already true when the caller gets control
        // back.
        ++m_waiting;
        co_await qCoro(&m_trigger, &QObject::objectNameChanged);
    }
    void open()
    {
        // The count is taken and reset before the signal fires, because a resumed reload can lead
        // straight to the next run, whose wait counts itself again. Resetting afterwards would
        // wipe out that new wait.
        const int waiting = m_waiting;
        m_waiting = 0;
        // QObject emits objectNameChanged only when the name really changes, so each opening uses
        // a new number: "1", then "2".
        m_trigger.setObjectName(QString::number(++m_opened));
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(waiting, 1);
    }
    bool isWaiting() const { return m_waiting > 0; }

private:
    QObject m_trigger;
    int m_waiting = 0;
    int m_opened = 0;
};

TEST(PresentationReloadGateTest, BurstDuringRunCostsExactlyOneFurtherRun)
{
    PresentationReloadGate gate;
    ManualGate manual;
    int started = 0;
    auto reload = [&]() -> QCoro::Task<void> {
        ++started;
        co_await manual.wait();
    };

    gate.request(reload);
    EXPECT_TRUE(gate.isActive());
    EXPECT_EQ(started, 1);
    // Three requests during the first run leave one pending run, so opening the wait takes started
    // from 1 to 2, not to 4.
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
        co_await manual.wait();
    });
    // This request only marks a run as pending. Its operation is dropped, so after two openings
    // first is 2 and later is still 0.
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
        // Never reached, but it makes the lambda a coroutine, so the exception ends up in the
        // returned task instead of leaving the call directly.
        co_return;
    };
    gate.request(failing);
    EXPECT_FALSE(gate.isActive());
    gate.request(failing);
    EXPECT_EQ(runs, 2);
}

TEST(PresentationReloadGateTest, AGateDestroyedWhileItsReloadRunsStartsNoFurtherRun)
{
    ManualGate manual;
    int started = 0;
    auto reload = [&]() -> QCoro::Task<void> {
        ++started;
        co_await manual.wait();
    };
    // The storage outlives the gate, so anything the gate still did after its end would show here.
    alignas(PresentationReloadGate) std::byte storage[sizeof(PresentationReloadGate)];
    auto* gate = new (storage) PresentationReloadGate;
    gate->request(reload);
    gate->request(reload);
    ASSERT_TRUE(gate->isPending());
    // Placement new needs the destructor called by hand. One run is suspended and another pending
    // at this point, and opening the wait must finish the first without starting the second.
    gate->~PresentationReloadGate();

    manual.open();
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(manual.isWaiting());
}

} // namespace
} // namespace tessavane
