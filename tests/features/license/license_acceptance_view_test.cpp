/*
 * Runs the licence screen against a real ApplicationLaunchSession and checks its layout, its texts
 * and its accept and decline paths. Clicks and keys go to the view, which passes them to the
 * session; the tests then read the session's phase and which parts of the view are showing. The
 * bootstrap and the termination callback merely count their calls.
 */
#include "features/launch/application_launch_session.h"
#include "features/license/license_acceptance_view.h"
#include "foundation/preferences/preference_store.h"
#include "support/test_environment.h"
#include "ui/theme/tessavane_color.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using licenseAcceptanceViewPhase = ApplicationLaunchSession::Phase;

TEST(LicenseAcceptanceViewTest, ColumnWidthFollowsTheWindowWidth)
{
    // From 720 up the column is 720 wide. Below that it is the window less 40, so 700 gives 660,
    // and the result stops at zero: 30 would give -10 and becomes 0.
    const std::pair<int, int> cases[] = {{800, 720}, {740, 720}, {720, 720}, {700, 660}, {30, 0}, {0, 0}, {-10, 0}};
    for (const auto& [window, column] : cases) {
        EXPECT_EQ(LicenseAcceptanceView::columnWidth(window), column) << window;
    }
}

class LicenseAcceptanceViewFlowTest : public ::testing::Test {
protected:
    // The session is evaluated before the view is built, so the view opens on the review. The view
    // keeps a plain pointer to the session; being declared after it, the view is destroyed first.
    LicenseAcceptanceViewFlowTest()
    {
        ApplicationLaunchOptions options;
        options.requiredAgreement = [] { return LicenseAgreementVersion{"apple-standard-eula", "sha256:x"}; };
        options.agreementAvailable = [] { return true; };
        session = std::make_unique<ApplicationLaunchSession>(
            LicenseAcceptanceStore(defaults, "device", 10),
            [this]() -> QCoro::Task<std::shared_ptr<AppDependencies>> {
                ++bootstraps;
                // A null container still counts as a successful bootstrap, and the session goes on
                // to ready.
                co_return std::shared_ptr<AppDependencies>();
            },
            ApplicationLaunchSession::DeferredWork{}, std::move(options));
        session->evaluateLaunchState();
        view = std::make_unique<LicenseAcceptanceView>(session.get(), QStringLiteral("Line one\n\nLine three\n"),
                                                       [this] { ++terminations; });
        view->resize(800, 900);
        view->show();
    }

    // Returns null both for a part that does not exist and for one that is hidden, so a null check
    // means "not on screen". This relies on the view having been shown, since a child of a hidden
    // window is not visible.
    template <typename Widget> Widget* shown(const char* name) const
    {
        auto* widget = view->findChild<Widget*>(name);
        return widget && widget->isVisible() ? widget : nullptr;
    }

    testing::TemporaryDirectory folder;
    PreferenceStore defaults{folder / "defaults.json"};
    std::unique_ptr<ApplicationLaunchSession> session;
    std::unique_ptr<LicenseAcceptanceView> view;
    int bootstraps = 0;
    int terminations = 0;
};

TEST_F(LicenseAcceptanceViewFlowTest, ShowsTheTextVerbatimInAColumnAndAcceptsWithReturn)
{
    ASSERT_NE(shown<QPlainTextEdit>("license.agreement"), nullptr);
    EXPECT_EQ(shown<QPlainTextEdit>("license.agreement")->toPlainText(), QStringLiteral("Line one\n\nLine three\n"));
    // The view is 800 wide, which is enough for the full column.
    EXPECT_EQ(shown<QWidget>("license.column")->width(), 720);
    EXPECT_EQ(shown<QLabel>("license.saveFailure"), nullptr);
    ASSERT_NE(shown<QLabel>("license.link.viewOnline"), nullptr);
    EXPECT_NE(shown<QLabel>("license.link.supportMail"), nullptr);

    QApplication::setActiveWindow(view.get());
    // Qt matches shortcuts only in the active window, so the key must wait for activation. It is
    // sent to the review page, not to a button.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    QTest::keyClick(shown<QWidget>("license.review"), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->phase() == licenseAcceptanceViewPhase::ready; }, 5000));
    EXPECT_EQ(bootstraps, 1);
}

TEST_F(LicenseAcceptanceViewFlowTest, TheIntroductionAndAcknowledgementAreDrawnInTheSecondaryTextColour)
{
    for (const char* name : {"license.intro", "license.acknowledge"}) {
        const QLabel* label = shown<QLabel>(name);
        ASSERT_NE(label, nullptr) << name;
        // Reads the colour through the label's own foreground role, so the check holds whichever
        // role the label draws with.
        EXPECT_EQ(label->palette().color(label->foregroundRole()), TessavaneColor::textSecondary()) << name;
    }
}

TEST_F(LicenseAcceptanceViewFlowTest, DeclineShowsTheDeclinedStateFromWhichReviewAndAcceptProceed)
{
    shown<QPushButton>("license.decline")->click();
    // The callback only counts, so the process goes on and the declined state can be examined.
    EXPECT_EQ(terminations, 1);
    ASSERT_NE(shown<QWidget>("license.declined"), nullptr);
    EXPECT_EQ(shown<QWidget>("license.review"), nullptr);

    shown<QPushButton>("license.declined.review")->click();
    ASSERT_NE(shown<QWidget>("license.review"), nullptr);

    // Declines a second time, because the review button has left the declined state from which
    // acceptance is to be tested.
    shown<QPushButton>("license.decline")->click();
    shown<QPushButton>("license.declined.accept")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->phase() == licenseAcceptanceViewPhase::ready; }, 5000));
    EXPECT_EQ(bootstraps, 1);
}

} // namespace
} // namespace tessavane
