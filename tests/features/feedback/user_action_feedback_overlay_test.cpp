/*
 * Checks the path from the feedback center to the screen: the overlay follows the center's current
 * feedback, puts a banner on the host widget and places its surface. A manual clock stands in for
 * real time, so expiry can be tested without waiting. The later tests take the geometry function
 * and the banner by themselves, without a center.
 */
#include "features/feedback/user_action_feedback_banner.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/feedback/user_action_feedback_overlay.h"
#include "support/manual_timer_source.h"

#include <QAccessible>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using namespace std::chrono_literals;
using userActionFeedbackOverlayKind = UserActionFeedbackKind;

TEST(UserActionFeedbackOverlayTest, ShowsTheCurrentBannerAtTheTopAndHidesItWhenItGoes)
{
    auto timers = std::make_shared<testing::ManualTimerSource>();
    UserActionFeedbackCenter center(timers);
    QWidget host;
    host.resize(600, 400);
    host.show();
    // Declared after center and host, so it is destroyed first, while both pointers it was given
    // still hold.
    UserActionFeedbackOverlay overlay(&host, &center);
    EXPECT_EQ(overlay.banner(), nullptr);

    center.presentError(std::string("Could not save"), std::string("Disk full"));

    UserActionFeedbackBanner* banner = overlay.banner();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->parentWidget(), &host);
    EXPECT_EQ(banner->feedback(), *center.current());
    // Assistive technologies read the banner as one static text.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(banner);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::StaticText);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Error. Could not save. Disk full"));
    // The banner slides in vertically only, so its horizontal place is final at once.
    EXPECT_EQ(banner->surfaceRect().width(), 408);
    // The surface rectangle is relative to the banner, so adding the banner's x gives its place in
    // the host: (600 - 408) / 2 = 96.
    EXPECT_EQ(banner->x() + banner->surfaceRect().x(), 96);

    // Resizing the host moves the banner at once. With 16 kept free on each side, 300 - 2 * 16 =
    // 268 remains, and the vertical place is already the final 12.
    host.resize(300, 400);
    EXPECT_EQ(banner->surfaceRect().width(), 268);
    EXPECT_EQ(banner->x() + banner->surfaceRect().x(), 16);
    EXPECT_EQ(banner->y() + banner->surfaceRect().y(), 12);

    // The click clears the center's feedback, and the overlay drops its banner in response, all
    // within the click.
    QTest::mouseClick(banner->dismissButton(), Qt::LeftButton);
    EXPECT_EQ(center.current(), std::nullopt);
    EXPECT_EQ(overlay.banner(), nullptr);

    center.presentSuccess(std::string("Saved"));
    ASSERT_NE(overlay.banner(), nullptr);
    // A success banner goes by itself; moving the manual clock by 2800 ms is enough to expire it.
    timers->advance(2800ms);
    EXPECT_EQ(overlay.banner(), nullptr);
}

TEST(UserActionFeedbackOverlayTest, BannerSurfaceIsAtMost408WideCentredTwelveFromTheTop)
{
    struct Case {
        int contentWidth;
        QRect expected;
    };
    // The width is the content less 16 on each side, held between 0 and 408, and then centred.
    // 1000 gives 408 at (1000 - 408) / 2 = 296, 440 is the narrowest content with the full 408,
    // and 20 would give -12, so the width becomes 0 at the middle, 10.
    const std::vector<Case> cases{
        {1000, QRect(296, 12, 408, 50)},
        {440, QRect(16, 12, 408, 50)},
        {300, QRect(16, 12, 268, 50)},
        {20, QRect(10, 12, 0, 50)},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(UserActionFeedbackOverlay::surfaceGeometry(testCase.contentWidth, 50), testCase.expected)
            << testCase.contentWidth;
    }
}

TEST(UserActionFeedbackOverlayTest, OnlyErrorWarningAndProgressHaveADismissButtonButATapDismissesAny)
{
    const std::vector<std::pair<userActionFeedbackOverlayKind, bool>> cases{
        {userActionFeedbackOverlayKind::success, false},
        {userActionFeedbackOverlayKind::info, false},
        {userActionFeedbackOverlayKind::warning, true},
        {userActionFeedbackOverlayKind::error, true},
        {userActionFeedbackOverlayKind::progress, true}};
    for (const auto& [kind, hasButton] : cases) {
        int dismissed = 0;
        UserActionFeedbackBanner banner(UserActionFeedback::make(kind, "Title"), [&] { ++dismissed; });
        // No overlay lays out this banner, so the test gives it the height its width calls for
        // before clicking inside it.
        banner.resize(440, banner.heightForWidth(440));
        banner.show();
        EXPECT_EQ(banner.dismissButton() != nullptr, hasButton) << rawValue(kind);
        // Looks through the children as well, so a button that is present but not returned by
        // dismissButton() would also be noticed.
        EXPECT_EQ(banner.findChildren<QToolButton*>().size(), hasButton ? 1 : 0);
        // The click lands in the middle of the surface, and the count of exactly 1 shows that the
        // tap dismisses kinds without a button and does not report twice.
        QTest::mouseClick(&banner, Qt::LeftButton, {}, banner.surfaceRect().center());
        EXPECT_EQ(dismissed, 1) << rawValue(kind);
    }
}

TEST(UserActionFeedbackOverlayTest, LongTextsWrapIntoATallerBanner)
{
    const auto shortBanner = UserActionFeedback::make(userActionFeedbackOverlayKind::info, "Saved");
    // Three unbroken runs of 40 letters leave just the two spaces as natural places to wrap, so
    // the narrow width needs more lines than the wide one.
    const auto longBanner =
        UserActionFeedback::make(userActionFeedbackOverlayKind::info, "Saved",
                                 std::string(40, 'x') + " " + std::string(40, 'y') + " " + std::string(40, 'z'));
    UserActionFeedbackBanner one(shortBanner, {});
    UserActionFeedbackBanner two(longBanner, {});
    // The heights are compared with each other and not with fixed values, since those depend on
    // the font in use.
    EXPECT_GT(two.heightForWidth(300), one.heightForWidth(300) + 10);
    EXPECT_GT(two.heightForWidth(300), two.heightForWidth(600));
}

} // namespace
} // namespace tessavane
