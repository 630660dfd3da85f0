/*
 * Drives a refresh cycle over a real usage model whose memory samples, disk measurements and poll
 * timer are fakes, so each step happens when the test triggers it. Presenting samples memory at
 * once and starts a disk measurement; polling starts only after the newest measurement has
 * finished. Each test therefore ends a measurement, runs the event loop, then checks the model and
 * the timer state.
 */
#include "features/memory/desktop_resource_usage_refresh_cycle.h"
#include "features/memory/resource_usage_fakes.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::FakePollTimer;
using testing::FakeResourceUsageSources;

// Lets a finished measurement resume the coroutines that wait for it.
void desktopResourceUsageRefreshCycleDeliverQueuedEvents()
{
    // One pass may resume a coroutine that queues further work, so a single call could stop
    // halfway along the chain.
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::processEvents();
    }
}

class DesktopResourceUsageRefreshCycleTest : public ::testing::Test {
protected:
    FakeResourceUsageSources sources;
    // The model's dependencies capture the address of sources, so sources has to be declared first
    // and destroyed last.
    DesktopResourceUsageModel model{"/workspace", sources.dependencies()};
    std::shared_ptr<FakePollTimer::State> timer = std::make_shared<FakePollTimer::State>();
    DesktopResourceUsageRefreshCycle cycle{model, std::make_unique<FakePollTimer>(timer)};
};

TEST_F(DesktopResourceUsageRefreshCycleTest, OpeningSamplesMemoryMeasuresDiskThenPollsMemoryOnly)
{
    // 4'194'304 is 4 * 1024 * 1024, hence "4 MB" below.
    sources.setFootprint(4'194'304);
    cycle.setPresented(true);
    EXPECT_EQ(sources.samplesTaken, 1);
    EXPECT_EQ(model.memoryDisplay(), "4 MB");
    EXPECT_EQ(sources.measurements.size(), 1u);
    EXPECT_FALSE(timer->interval.has_value()) << "no memory polling during the first measurement";

    sources.finishMeasurement(0, 42'000);
    desktopResourceUsageRefreshCycleDeliverQueuedEvents();
    EXPECT_EQ(model.diskBytes(), 42'000);
    ASSERT_EQ(timer->interval, std::chrono::milliseconds(3000));
    EXPECT_TRUE(cycle.isPolling());

    timer->tick();
    timer->tick();
    EXPECT_EQ(sources.samplesTaken, 3);
    EXPECT_EQ(sources.measurements.size(), 1u) << "the disk is never measured on the timer";

    cycle.setPresented(false);
    EXPECT_FALSE(timer->interval.has_value());
    EXPECT_FALSE(cycle.isPolling());
    EXPECT_EQ(sources.samplesTaken, 3);

    // Presenting again samples at once, 3 + 1 = 4, and starts a second measurement.
    cycle.setPresented(true);
    EXPECT_EQ(sources.samplesTaken, 4);
    EXPECT_EQ(sources.measurements.size(), 2u);
}

TEST_F(DesktopResourceUsageRefreshCycleTest, ClosingDuringMeasurementStopsPollingButTheResultIsApplied)
{
    cycle.setPresented(true);
    cycle.setPresented(false);
    sources.finishMeasurement(0, 9'000);
    desktopResourceUsageRefreshCycleDeliverQueuedEvents();
    EXPECT_EQ(model.diskBytes(), 9'000);
    EXPECT_FALSE(timer->interval.has_value());
    EXPECT_EQ(timer->starts, 0);
    EXPECT_EQ(sources.samplesTaken, 1);
}

TEST_F(DesktopResourceUsageRefreshCycleTest, QuickReopenWaitsForTheSecondMeasurement)
{
    cycle.setPresented(true);
    cycle.setPresented(false);
    cycle.setPresented(true);
    ASSERT_EQ(sources.measurements.size(), 2u);

    // Measurement 1 is still pending, so the result of measurement 0 must neither end the
    // calculating state nor start the timer.
    sources.finishMeasurement(0, 1'000);
    desktopResourceUsageRefreshCycleDeliverQueuedEvents();
    EXPECT_TRUE(model.isCalculatingDisk());
    EXPECT_EQ(model.diskDisplay(), "Calculating…");
    EXPECT_EQ(timer->starts, 0);

    sources.finishMeasurement(1, 2'000);
    desktopResourceUsageRefreshCycleDeliverQueuedEvents();
    EXPECT_EQ(model.diskBytes(), 2'000);
    EXPECT_EQ(timer->starts, 1);
    EXPECT_TRUE(cycle.isPolling());
}

} // namespace
} // namespace tessavane
