/*
 * Checks the counters of a sync run and the exact text of their summary. Most tests split the
 * summary into lines and address them by position, so adding or moving a line shifts the indexes
 * used here.
 */
#include "data/providers/tcgdex/client/tcgdex_sync_metrics.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Empty lines are kept, since the summary separates its blocks with them. Text without a newline
// gives one entry, and a trailing newline would give an extra empty one.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find('\n', start);
        // Without a further newline, end is npos and the computed count is huge; substr cuts it
        // down to the rest of the text.
        result.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return result;
        }
        start = end + 1;
    }
}

TEST(TCGdexSyncMetricsTest, SummaryOfANewRecordHasTwentyLines)
{
    // Two heading lines, four blocks of four lines and two totals make 2 + 16 + 2 = 20. The
    // spacings appear although nothing was recorded yet.
    const std::vector<std::string> expected{
        "[TCGdex] Request metrics", "", "taxonomy",  "requests=0", "minimumSpacing=0.5s", "", "series", "requests=0",
        "minimumSpacing=0.5s",      "", "sets",      "requests=0", "minimumSpacing=2.0s", "", "cards",  "requests=0",
        "minimumSpacing=0.5s",      "", "retries=0", "429=0",
    };
    EXPECT_EQ(lines(TCGdexSyncMetrics().formattedSummary()), expected);
}

TEST(TCGdexSyncMetricsTest, OtherRequestsAddTheirBlockAfterCards)
{
    TCGdexSyncMetrics metrics;
    metrics.recordAttempt(TCGdexRequestClass::other, TCGdexThrottlePolicy::production());
    metrics.retries = 3;
    metrics.rateLimitedCount = 1;
    const auto summary = lines(metrics.formattedSummary());
    ASSERT_EQ(summary.size(), 24U);
    // The fifth block starts at index 2 + 4 * 4 = 18 and brings the total to 24 lines.
    EXPECT_EQ(std::vector<std::string>(summary.begin() + 18, summary.end()),
              (std::vector<std::string>{"other", "requests=1", "minimumSpacing=0.5s", "", "retries=3", "429=1"}));
}

TEST(TCGdexSyncMetricsTest, SpacingIsWrittenWithOneDecimal)
{
    TCGdexSyncMetrics metrics;
    metrics.spacingByClass["taxonomy"] = std::chrono::milliseconds(80);
    metrics.spacingByClass["cards"] = std::chrono::seconds(3);
    const auto summary = lines(metrics.formattedSummary());
    // Index 4 is the taxonomy spacing, where 80 ms is 0.08 s and is rounded up to 0.1. The cards
    // block starts at index 14, so its spacing is at 16.
    EXPECT_EQ(summary[4], "minimumSpacing=0.1s");
    EXPECT_EQ(summary[16], "minimumSpacing=3.0s");
}

TEST(TCGdexSyncMetricsTest, BothSetClassesCountUnderSets)
{
    auto policy = TCGdexThrottlePolicy::production();
    TCGdexSyncMetrics metrics;
    metrics.recordAttempt(TCGdexRequestClass::setList, policy);
    metrics.recordAttempt(TCGdexRequestClass::setDetail, policy);
    EXPECT_EQ(metrics.requestAttempts, 2);
    EXPECT_EQ(metrics.requestsByClass.at("sets"), 2);
    EXPECT_EQ(metrics.spacingByClass.at("sets"), policy.setSpacing);
    // A single key proves that neither set class also opened an entry under a name of its own.
    EXPECT_EQ(metrics.requestsByClass.size(), 1U);
}

TEST(TCGdexSyncMetricsTest, TheDurationIsZeroUntilBothInstantsAreSet)
{
    TCGdexSyncMetrics metrics;
    metrics.syncStartedAt = std::chrono::steady_clock::now();
    // With a start alone the result is zero, not the time elapsed so far.
    EXPECT_EQ(metrics.syncDuration(), CatalogDuration::zero());
    metrics.syncFinishedAt = *metrics.syncStartedAt + std::chrono::seconds(4);
    EXPECT_EQ(metrics.syncDuration(), std::chrono::seconds(4));
}

} // namespace
} // namespace tessavane
