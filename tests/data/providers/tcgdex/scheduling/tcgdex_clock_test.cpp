/*
 * Checks the real clock's waits and readings, and that scheduled request records compare exactly.
 */
#include "data/providers/tcgdex/scheduling/tcgdex_clock.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(SystemTCGdexClockTest, ACancelledWaitFailsWhileANothingWaitReturns)
{
    SystemTCGdexClock clock;
    CancellationToken cancellation;
    cancellation.cancel();
    // Zero and negative waits return normally even though the token is already cancelled; only the
    // positive wait below reports the cancellation.
    EXPECT_NO_THROW(clock.sleep(CatalogDuration::zero(), cancellation));
    EXPECT_NO_THROW(clock.sleep(std::chrono::milliseconds(-5), cancellation));
    EXPECT_THROW(clock.sleep(std::chrono::milliseconds(120), cancellation), CancellationError);
}

TEST(SystemTCGdexClockTest, NowMovesForwardWithAWait)
{
    SystemTCGdexClock clock;
    const double before = clock.now();
    clock.sleep(std::chrono::milliseconds(2), CancellationToken());
    // Readings are in seconds, so the wait of 2 milliseconds must add at least 0.002.
    EXPECT_GE(clock.now() - before, 0.002);
}

TEST(TCGdexScheduledRequestTest, RecordsDifferingOnlyInTimeAreUnequal)
{
    const TCGdexScheduledRequest first{TCGdexRequestClass::card, "/v2/en/cards/a", 1.0};
    auto second = first;
    // A shift of a tenth of a microsecond must count, so equality has no tolerance.
    second.at = 1.0000001;
    EXPECT_NE(first, second);
}

} // namespace
} // namespace tessavane
