#include "features/feedback/qt_timer_source.h"

#include <QTest>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using namespace std::chrono_literals;

TEST(QtTimerSourceTest, FiresOnceUnlessCancelledOrDropped)
{
    QtTimerSource source;
    int fired = 0;
    int cancelledFired = 0;
    int droppedFired = 0;
    std::unique_ptr<TimerSource::Timer> firing;
    // The callback drops its own handle, as a banner center does when its timer dismisses the banner.
    firing = source.schedule(1ms, [&] {
        ++fired;
        firing.reset();
    });
    auto cancelled = source.schedule(1ms, [&] { ++cancelledFired; });
    cancelled->cancel();
    source.schedule(1ms, [&] { ++droppedFired; });
    // Due after all of them: once it has fired, so would have any of them that was going to.
    bool later = false;
    const auto sentinel = source.schedule(2ms, [&] { later = true; });

    EXPECT_TRUE(QTest::qWaitFor([&] { return fired > 0 && later; }, 20000));
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(firing, nullptr);
    EXPECT_EQ(cancelledFired, 0);
    EXPECT_EQ(droppedFired, 0);
}

} // namespace
} // namespace tessavane
