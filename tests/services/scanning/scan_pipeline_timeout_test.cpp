/*
 * Checks how ScanStageDeadline settles a recognition stage that finishes, fails, overruns or is
 * stopped, and how the timing lines are written to the log. Time moves only when a test advances
 * the ManualTimerSource, so the 45 second limit is tested to the millisecond without waiting. A
 * deadline shares a CancellationToken with its stage: expiry cancels the token, and settle or
 * settleFailure later turns the stage's outcome into its own result or a timeout.
 */
#include "services/scanning/scan_pipeline_timeout.h"
#include "services/scanning/scan_recognition_pipeline_metrics.h"
#include "support/captured_log.h"
#include "support/manual_timer_source.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace tessavane {
namespace {

using namespace std::chrono_literals;

TEST(ScanStageDeadlineTest, AStageFinishingFirstKeepsItsValueOrItsOwnError)
{
    testing::ManualTimerSource timers;
    CancellationToken token;
    ScanStageDeadline deadline(timers, ScanPipelineTimeout::stageLimit, "recognition-extract", token);
    // One millisecond short of the 45 second limit, so the deadline has not passed yet.
    timers.advance(44'999ms);
    EXPECT_EQ(deadline.settle(7), 7);
    // Settling removes the timer. The clock then moves to 54.999 seconds, past the limit, and the
    // token must stay uncancelled.
    EXPECT_EQ(timers.pendingCount(), 0u);
    timers.advance(10s);
    EXPECT_FALSE(token.isCancelled());

    ScanStageDeadline failing(timers, ScanPipelineTimeout::stageLimit, "recognition-enrich", token);
    // Before expiry the stage's own error is passed on with its type intact and is not turned into
    // a timeout.
    EXPECT_THROW(failing.settleFailure(std::make_exception_ptr(std::runtime_error("catalog closed"))),
                 std::runtime_error);
}

TEST(ScanStageDeadlineTest, APassedDeadlineCancelsTheStageAndAnswersTimedOutOnceItStops)
{
    testing::ManualTimerSource timers;
    CancellationToken token;
    ScanStageDeadline deadline(timers, ScanPipelineTimeout::stageLimit, "recognition-enrich", token);
    // Reaching exactly 45 seconds already counts as expired.
    timers.advance(45s);
    EXPECT_TRUE(token.isCancelled());
    EXPECT_TRUE(deadline.hasExpired());
    // The stage ignored the cancellation and still produced a value: it is discarded.
    try {
        deadline.settle(std::string("late"));
        FAIL() << "expected timedOut";
    } catch (const ScanPipelineError& error) {
        EXPECT_EQ(error.kind(), ScanPipelineError::Kind::timedOut);
        EXPECT_STREQ(error.what(), "Card recognition did not complete during recognition-enrich.");
    }
    // The second deadline starts when the clock stands at 45 seconds, so it needs another full 45
    // to pass. Once it has expired, the CancellationError with which the stage stops is reported
    // as a timeout, since the deadline caused it.
    ScanStageDeadline cancelled(timers, ScanPipelineTimeout::stageLimit, "recognition", CancellationToken());
    timers.advance(45s);
    EXPECT_THROW(cancelled.settleFailure(std::make_exception_ptr(CancellationError())), ScanPipelineError);
}

TEST(ScanStageDeadlineTest, AStoppedDeadlineNeverExpires)
{
    testing::ManualTimerSource timers;
    CancellationToken token;
    ScanStageDeadline deadline(timers, ScanPipelineTimeout::stageLimit, "recognition", token);
    deadline.stop();
    timers.advance(60s);
    EXPECT_FALSE(token.isCancelled());
    // Without an expiry a cancellation came from somewhere else, so it stays a CancellationError.
    EXPECT_THROW(deadline.settleFailure(std::make_exception_ptr(CancellationError())), CancellationError);
}

TEST(ScanRecognitionPipelineMetricsTest, TimingLines)
{
    using std::chrono::nanoseconds;
    const std::optional<ScanID> scan = ScanID("3f2a9c1e-5b7d-4e0a-9c3b-1a2b3c4d5e6f");
    // Nanoseconds are shown as milliseconds with one decimal: 1'234'560'000 is 1234.56 and prints
    // as 1234.6, while 40'000 is 0.04 and prints as 0.0. The scan id is cut to its first 8
    // characters, a shorter one is printed whole, and without a scan that part is left out.
    const std::tuple<const char*, nanoseconds, std::optional<ScanID>, const char*> cases[] = {
        {"catalog-lookup", nanoseconds(1'234'560'000), scan, "[ScanTiming] catalog-lookup=1234.6ms scan=3f2a9c1e"},
        {"recognition", nanoseconds(40'000), scan, "[ScanTiming] recognition=0.0ms scan=3f2a9c1e"},
        {"recognition", nanoseconds(45'000'000'000), std::nullopt, "[ScanTiming] recognition=45000.0ms"},
        {"candidate-matching", nanoseconds(1'000'000), ScanID("short"),
         "[ScanTiming] candidate-matching=1.0ms scan=short"},
    };
    for (const auto& [stretch, elapsed, id, expected] : cases) {
        EXPECT_EQ(ScanRecognitionPipelineMetrics::timingLine(stretch, elapsed, id), expected);
    }
    testing::CapturedLog log;
    ScanRecognitionPipelineMetrics::interval("recognition-extract", ScanRecognitionPipelineMetrics::Clock::now(), scan);
    ASSERT_EQ(log.records.size(), 1u);
    // The elapsed time comes from the real clock and differs from run to run, so just the text
    // before it is compared.
    EXPECT_TRUE(log.records[0].message.starts_with("[ScanTiming] recognition-extract="));
    EXPECT_EQ(log.records[0].category, AppLogCategory::recognition);
}

} // namespace
} // namespace tessavane
