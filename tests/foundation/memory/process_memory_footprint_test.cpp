/*
 * Checks the reading of a process's memory figures from status text and the peak kept on top of
 * them. The parser is fed fixed text, then the live process is sampled for plausibility only. The
 * tracker gets footprints directly through record, or from a sampler function given at
 * construction, and answers with the highest one so far.
 */
#include "foundation/memory/memory_peak_tracker.h"
#include "foundation/memory/process_memory_footprint.h"

#include <gtest/gtest.h>
#include <vector>

namespace tessavane {
namespace {

constexpr std::int64_t megabyte = 1024 * 1024;

TEST(ProcessMemoryFootprintTest, StatusFiguresBecomeByteCounts)
{
    // The physical footprint is RssAnon plus VmSwap: 200000 + 1000 = 201000 kB, at 1024 bytes
    // each. The peaks VmPeak and VmHWM are in the text but must not be mistaken for the current
    // figures.
    const auto sample = ProcessMemoryFootprint::parseStatus("Name:\ttessavane\n"
                                                            "VmPeak:\t  900000 kB\n"
                                                            "VmSize:\t  800000 kB\n"
                                                            "VmHWM:\t  300000 kB\n"
                                                            "VmRSS:\t  250000 kB\n"
                                                            "RssAnon:\t  200000 kB\n"
                                                            "RssFile:\t   50000 kB\n"
                                                            "VmSwap:\t    1000 kB\n");
    ASSERT_TRUE(sample.has_value());
    EXPECT_EQ(*sample,
              (ProcessMemoryFootprint::Sample{201000 * 1024LL, 250000 * 1024LL, 800000 * 1024LL, 1000 * 1024LL}));
}

// VmSize, VmRSS and RssAnon are each required, while VmSwap may be absent, as in the first row. A
// figure also needs the kB unit, no minus sign and a value that fits: the twenty-digit one exceeds
// 64 bits. A longer name such as VmSizeX doesn't count as VmSize.
TEST(ProcessMemoryFootprintTest, MissingOrMalformedFiguresGiveNoSample)
{
    const struct {
        const char* status;
        bool available;
    } cases[] = {
        {"VmSize:\t10 kB\nVmRSS:\t5 kB\nRssAnon:\t4 kB\n", true},
        {"VmSize:\t10 kB\nVmRSS:\t5 kB\n", false},
        {"VmSize:\t10 kB\nRssAnon:\t4 kB\n", false},
        {"VmSize:\t10 MB\nVmRSS:\t5 kB\nRssAnon:\t4 kB\n", false},
        {"VmSize:\t-10 kB\nVmRSS:\t5 kB\nRssAnon:\t4 kB\n", false},
        {"VmSize:\t99999999999999999999 kB\nVmRSS:\t5 kB\nRssAnon:\t4 kB\n", false},
        {"VmSizeX:\t10 kB\nVmRSS:\t5 kB\nRssAnon:\t4 kB\n", false},
        {"", false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(ProcessMemoryFootprint::parseStatus(testCase.status).has_value(), testCase.available)
            << testCase.status;
    }
}

TEST(ProcessMemoryFootprintTest, OwnProcessIsSampled)
{
    const auto sample = ProcessMemoryFootprint::sample();
    ASSERT_TRUE(sample.has_value());
    EXPECT_GT(sample->physicalFootprintBytes, 0);
    EXPECT_GT(sample->residentBytes, 0);
    EXPECT_GE(sample->virtualBytes, sample->residentBytes);
}

TEST(MemoryPeakTrackerTest, PeakRisesOnlyWithLargerPositiveFootprints)
{
    MemoryPeakTracker tracker;
    EXPECT_EQ(tracker.record(300 * megabyte, "launch"), 300 * megabyte);
    EXPECT_EQ(tracker.record(500 * megabyte), 500 * megabyte);
    EXPECT_EQ(tracker.record(400 * megabyte), 500 * megabyte);
    // A zero or absent footprint yields no value and leaves the peak at 500 MB, as current shows
    // afterwards.
    EXPECT_EQ(tracker.record(0), std::nullopt);
    EXPECT_EQ(tracker.record(std::nullopt), std::nullopt);
    EXPECT_EQ(tracker.current(), 500 * megabyte);
}

TEST(MemoryPeakTrackerTest, MetricsReportTheSampleAndThePeak)
{
    std::vector<std::optional<ProcessMemoryFootprint::Sample>> samples = {
        ProcessMemoryFootprint::Sample{500 * megabyte, 450 * megabyte, 2000 * megabyte, 10 * megabyte},
        std::nullopt,
        ProcessMemoryFootprint::Sample{0, 1, 2, 3},
    };
    std::size_t next = 0;
    // Each metrics call takes the next sample; at would throw if the three calls took more than
    // three between them.
    MemoryPeakTracker tracker([&] { return samples.at(next++); });

    EXPECT_EQ(tracker.applicationMetrics("monitor"),
              (MemoryApplicationMetrics{500 * megabyte, 450 * megabyte, 2000 * megabyte, 10 * megabyte, 500 * megabyte,
                                        true}));
    EXPECT_EQ(tracker.applicationMetrics(), (MemoryApplicationMetrics{std::nullopt, std::nullopt, std::nullopt,
                                                                      std::nullopt, 500 * megabyte, false}));
    // A sample with a footprint of 0 still counts as available, yet it doesn't lower or clear the
    // peak.
    EXPECT_EQ(tracker.applicationMetrics(), (MemoryApplicationMetrics{0, 1, 2, 3, 500 * megabyte, true}));
}

} // namespace
} // namespace tessavane
