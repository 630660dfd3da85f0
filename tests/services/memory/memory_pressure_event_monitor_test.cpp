/*
 * Tests how memory readings become pressure reports. The monitor asks its reader at a fixed
 * interval on the clock, turns the reading into a level and calls back when that level differs
 * from the previous one. The tests swap the reading and advance the manual clock, then compare the
 * list of reported levels. Nothing arrives before start() or after stop().
 */
#include "services/memory/memory_pressure_event_monitor.h"
#include "support/manual_memory_clock.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace tessavane {
namespace {

using namespace std::chrono_literals;
using memoryPressureEventMonitorLevel = MemoryPressureLevel;

class FakePressureReader final : public MemoryPressureReader {
public:
    MemoryPressureReading read() override { return reading; }
    // The default is a calm reading, with no stalls and 100 of 1000 bytes resident, so starting
    // the monitor with it gives no report.
    MemoryPressureReading reading{0.0, 0.0, 100, 1000};
};

class MemoryPressureEventMonitorTest : public ::testing::Test {
protected:
    void start()
    {
        monitor.start([this](memoryPressureEventMonitorLevel level, MemoryPressureReason reason) {
            EXPECT_EQ(reason, MemoryPressureReason::dispatchMemoryPressure);
            reports.push_back(level);
        });
        // The first reading is taken from the clock and not inside start(), so due work has to run
        // before a test can look at the reports.
        clock->runDue();
    }
    void poll(MemoryPressureReading reading)
    {
        // The reading must be in place before the clock moves, because the reader is asked while
        // the interval elapses.
        reader->reading = reading;
        clock->advance(MemoryPressureEventMonitor::pollInterval);
    }

    std::shared_ptr<testing::ManualMemoryClock> clock = std::make_shared<testing::ManualMemoryClock>();
    std::shared_ptr<FakePressureReader> reader = std::make_shared<FakePressureReader>();
    MemoryPressureEventMonitor monitor{clock, reader};
    std::vector<memoryPressureEventMonitorLevel> reports;
};

// The two stall limits are inclusive: 10.0 for some gives a warning and 5.0 for full gives
// critical. The share of resident memory has to exceed its limit, so 500 of 1000 is still normal
// and 501 is a warning, while 751 is critical. A value that is absent raises nothing: 900 resident
// bytes without a total cannot be turned into a share and count as normal.
TEST_F(MemoryPressureEventMonitorTest, ThresholdsGiveTheLevel)
{
    const std::pair<MemoryPressureReading, memoryPressureEventMonitorLevel> cases[] = {
        {{9.99, 4.99, 500, 1000}, memoryPressureEventMonitorLevel::normal},
        {{10.0, 0.0, 100, 1000}, memoryPressureEventMonitorLevel::warning},
        {{0.0, 0.0, 501, 1000}, memoryPressureEventMonitorLevel::warning},
        {{0.0, 5.0, 100, 1000}, memoryPressureEventMonitorLevel::critical},
        {{50.0, 0.0, 751, 1000}, memoryPressureEventMonitorLevel::critical},
        {{std::nullopt, std::nullopt, 900, std::nullopt}, memoryPressureEventMonitorLevel::normal},
        {{std::nullopt, std::nullopt, std::nullopt, std::nullopt}, memoryPressureEventMonitorLevel::normal},
    };
    for (const auto& [reading, level] : cases) {
        EXPECT_EQ(MemoryPressureEventMonitor::level(reading), level)
            << reading.someAvg10.value_or(-1) << " " << reading.fullAvg10.value_or(-1) << " "
            << reading.residentBytes.value_or(-1);
    }
}

TEST_F(MemoryPressureEventMonitorTest, ReadsTheAverageOfTheLastTenSeconds)
{
    const auto reading = MemoryPressureEventMonitor::parsePressureStall(
        "some avg10=12.50 avg60=3.00 avg300=1.00 total=123\nfull avg10=0.25 avg60=0.00 avg300=0.00 total=4\n");
    EXPECT_EQ(reading.someAvg10, 12.5);
    EXPECT_EQ(reading.fullAvg10, 0.25);
    // Text without the expected lines gives an absent value, which level() treats as no pressure,
    // not a zero average.
    EXPECT_FALSE(MemoryPressureEventMonitor::parsePressureStall("").someAvg10);
}

// The monitor starts out from normal, so a calm first reading is no change. Six polls then bring
// three reports, since the second poll of each pair repeats the level before it.
TEST_F(MemoryPressureEventMonitorTest, ReportsEachChangeOnce)
{
    start();
    EXPECT_TRUE(reports.empty());
    poll({12.0, 0.0, 100, 1000});
    poll({12.0, 0.0, 100, 1000});
    poll({30.0, 6.0, 100, 1000});
    poll({30.0, 6.0, 100, 1000});
    poll({0.0, 0.0, 100, 1000});
    poll({0.0, 0.0, 100, 1000});
    EXPECT_EQ(reports, (std::vector<memoryPressureEventMonitorLevel>{memoryPressureEventMonitorLevel::warning,
                                                                     memoryPressureEventMonitorLevel::critical,
                                                                     memoryPressureEventMonitorLevel::normal}));
}

// A return to the foreground forces a normal report even though the level has not changed. The
// service needs that, as its background cleanup leaves a warning in force with no timer to lift
// it. The request is used up by one report, so the next 10 s stay silent.
TEST_F(MemoryPressureEventMonitorTest, ReturnFromBackgroundReportsNormalOnceWhileCalm)
{
    start();
    monitor.reportReturnFromBackground();
    clock->runDue();
    EXPECT_EQ(reports, std::vector<memoryPressureEventMonitorLevel>{memoryPressureEventMonitorLevel::normal});
    clock->advance(10s);
    EXPECT_EQ(reports.size(), 1u);

    poll({20.0, 0.0, 100, 1000});
    // Under pressure the return adds nothing: the warning has been reported already, and a normal
    // report would be untrue.
    monitor.reportReturnFromBackground();
    clock->runDue();
    EXPECT_EQ(reports, (std::vector<memoryPressureEventMonitorLevel>{memoryPressureEventMonitorLevel::normal,
                                                                     memoryPressureEventMonitorLevel::warning}));
}

TEST_F(MemoryPressureEventMonitorTest, NothingIsReportedAfterStop)
{
    start();
    monitor.stop();
    // This reading would be critical on a running monitor. Neither it nor the later return from
    // the background may bring a report or set a new timer.
    poll({50.0, 50.0, 100, 1000});
    monitor.reportReturnFromBackground();
    clock->advance(10s);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(clock->pendingTimerCount(), 0u);
}

} // namespace
} // namespace tessavane
