#include "features/feedback/qt_feedback_timer_source.h"

#include <QTest>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using namespace std::chrono_literals;

TEST(QtFeedbackTimerSourceTest, FiresOnceUnlessCancelledOrDropped)
{
    QtFeedbackTimerSource source;
    int fired = 0;
    int cancelledFired = 0;
    int droppedFired = 0;
    std::unique_ptr<FeedbackTimerSource::Timer> firing;
    // The callback drops its own handle, as a banner center does when its timer dismisses the banner.
    firing = source.schedule(1ms, [&] {
        ++fired;
        firing.reset();
    });
    auto cancelled = source.schedule(1ms, [&] { ++cancelledFired; });
    cancelled->cancel();
    source.schedule(1ms, [&] { ++droppedFired; });

    EXPECT_TRUE(QTest::qWaitFor([&] { return fired > 0; }, 20000));
    QTest::qWait(5);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(firing, nullptr);
    EXPECT_EQ(cancelledFired, 0);
    EXPECT_EQ(droppedFired, 0);
}

} // namespace
} // namespace tessavane
