/*
 * Drives an ApplicationWindow, built over a session and a workspace that share one temporary
 * preference file, through window calls and reads back signals, sizes and a termination counter.
 * Nothing is launched here. The sizing tests go through the static DesktopLicenseWindowFrame,
 * which picks the window to resize by itself, so each of them shows the window first.
 */
#include "app/application_window.h"
#include "desktop/desktop_workspace.h"
#include "features/launch/desktop_license_window_frame.h"
#include "foundation/preferences/preference_store.h"
#include "support/scoped_environment_variable.h"
#include "support/test_environment.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

class ApplicationWindowTest : public ::testing::Test {
protected:
    ApplicationWindowTest()
        : session(LicenseAcceptanceStore(defaults, "device", 10), {}, {})
        , window(&session, &workspace, [this] { ++terminations; })
    {
    }

    // Members are built from top to bottom: the window comes last, after everything it is given,
    // and goes first.
    testing::TemporaryDirectory folder;
    PreferenceStore defaults{folder / "defaults.json"};
    ApplicationLaunchSession session;
    DesktopWorkspace workspace{DesktopDestination::home, defaults};
    int terminations = 0;
    ApplicationWindow window;
};

TEST_F(ApplicationWindowTest, ReturningFromHiddenOrMinimisedIsTheActiveScenePhase)
{
    QSignalSpy phases(&window, &ApplicationWindow::scenePhaseChanged);
    window.show();
    // The first show is no phase change; only a return from hidden or minimised counts.
    EXPECT_EQ(phases.count(), 0);

    window.hide();
    window.show();
    window.showMinimized();
    window.showNormal();
    std::vector<DesktopScenePhase> seen;
    for (const auto& arguments : phases) {
        seen.push_back(arguments.at(0).value<DesktopScenePhase>());
    }
    const std::vector<DesktopScenePhase> expected{DesktopScenePhase::background, DesktopScenePhase::active,
                                                  DesktopScenePhase::background, DesktopScenePhase::active};
    EXPECT_EQ(seen, expected);
}

TEST_F(ApplicationWindowTest, CtrlQQuitsFromEveryScreen)
{
    QAction* quit = window.quitAction();
    ASSERT_NE(quit, nullptr);
    EXPECT_TRUE(window.actions().contains(quit));
    EXPECT_EQ(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(quit->shortcutContext(), Qt::ApplicationShortcut);
    quit->trigger();
    EXPECT_EQ(terminations, 1);
}

TEST_F(ApplicationWindowTest, SwitchingMetricsResizesTheMainWindowBothWays)
{
    window.show();
    DesktopLicenseWindowFrame::apply(false);
    EXPECT_EQ(window.size(), QSize(1440, 900));
    EXPECT_EQ(window.minimumSize(), QSize(1280, 800));
    DesktopLicenseWindowFrame::apply(true);
    EXPECT_EQ(window.size(), QSize(800, 900));
    EXPECT_EQ(window.minimumSize(), QSize(740, 800));

    // A size set by hand is overruled even when the same metrics are applied again.
    window.resize(1000, 950);
    DesktopLicenseWindowFrame::apply(true);
    EXPECT_EQ(window.size(), QSize(800, 900));
}

TEST_F(ApplicationWindowTest, TheActiveWindowIsResizedBeforeOtherWindows)
{
    QWidget other;
    other.show();
    window.show();
    QApplication::setActiveWindow(&other);
    EXPECT_EQ(DesktopLicenseWindowFrame::mainWindow(), &other);
    // With no active window the lookup falls back to the application window, although the other
    // one is still visible.
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(DesktopLicenseWindowFrame::mainWindow(), &window);
}

TEST_F(ApplicationWindowTest, NothingIsResizedInATestHost)
{
    window.show();
    window.resize(1000, 950);
    {
        // The marker lives for this block only, so apply meets it and leaves 1000 by 950 alone.
        const testing::ScopedTestHost marker;
        DesktopLicenseWindowFrame::apply(true);
    }
    EXPECT_EQ(window.size(), QSize(1000, 950));
}

} // namespace
} // namespace tessavane
