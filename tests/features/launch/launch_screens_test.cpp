/*
 * Checks how launch screens are swapped and drawn: the host hides the old screen and shows the new
 * one, its colours come from the theme, and the failure view tidies up its reason. The widgets are
 * really shown, because visibility and palettes are read from them, and labels are found by object
 * name.
 */
#include "features/launch/app_launch_failure_view.h"
#include "features/launch/app_launch_view.h"
#include "features/launch/application_launch_host.h"
#include "features/license/license_acceptance_view.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/theme_controller.h"

#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(ApplicationLaunchHostTest, AReplacedScreenIsHiddenAtOnce)
{
    ApplicationLaunchHost host(nullptr);
    host.resize(800, 600);
    host.show();
    // Becomes null if the widget is deleted, which lets the test tell a hidden screen from a
    // destroyed one.
    QPointer<QWidget> splash = new AppLaunchView();
    host.setContent(splash);
    ASSERT_TRUE(splash->isVisible());

    auto* agreement = new QWidget();
    host.setContent(agreement);
    // The old screen still exists when setContent() returns, so hiding it must not depend on its
    // deletion.
    ASSERT_FALSE(splash.isNull());
    EXPECT_FALSE(splash->isVisible());
    EXPECT_TRUE(agreement->isVisible());
    EXPECT_EQ(host.content(), agreement);
}

TEST(ApplicationLaunchHostTest, LaunchScreensDrawOnTheThemeWindowColours)
{
    ApplicationLaunchHost host(nullptr);
    auto* agreement = new LicenseAcceptanceView(nullptr, QStringLiteral("Terms"), {});
    host.setContent(agreement);
    host.resize(800, 900);
    host.show();

    // Asks for the scheme in force instead of assuming one, so the expected colours hold in light
    // and dark alike.
    const ColorScheme scheme = ThemeController::instance().effectiveScheme();
    EXPECT_TRUE(host.autoFillBackground());
    EXPECT_EQ(host.palette().color(QPalette::Window), TessavaneColor::background(scheme));
    const auto* title = agreement->findChild<QLabel*>("license.title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->palette().color(QPalette::WindowText), TessavaneColor::textPrimary(scheme));
    EXPECT_EQ(title->palette().color(QPalette::Window), TessavaneColor::background(scheme));
    const auto* link = agreement->findChild<QLabel*>("license.link.viewOnline");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->palette().color(QPalette::Link), ThemeController::palette(scheme).color(QPalette::Link));
}

TEST(AppLaunchFailureViewTest, ShowsTheReasonOnOneLineAndTheDatabasePath)
{
    // The line break and the two spaces after it collapse into a single space, which keeps the
    // reason on one line.
    AppLaunchFailureView view({}, "database disk image is malformed\n  (code 11)", "/data/Tessavane/catalog.sqlite");
    const auto* reason = view.findChild<QLabel*>("launch.failure.reason");
    const auto* path = view.findChild<QLabel*>("launch.failure.databasePath");
    ASSERT_NE(reason, nullptr);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(reason->text(), "database disk image is malformed (code 11)");
    EXPECT_TRUE(path->text().contains("/data/Tessavane/catalog.sqlite"));

    AppLaunchFailureView withoutReason({}, "", "/data/Tessavane/catalog.sqlite");
    // An empty reason creates no label at all, rather than a blank one.
    EXPECT_EQ(withoutReason.findChild<QLabel*>("launch.failure.reason"), nullptr);
}

} // namespace
} // namespace tessavane
