/*
 * Drives the theme controller from its two inputs, the stored appearance text and the desktop's
 * scheme, and checks the effective scheme, the number of change signals and the pixels of an open
 * window. A fake desktop source stands in for the real one, so a test can change the answer at
 * will. The portal tests at the end need no controller: they cover a missing bus and the mapping
 * of raw values to a scheme.
 */
#include "foundation/preferences/preference_store.h"
#include "support/test_environment.h"
#include "ui/theme/app_appearance_modifier.h"
#include "ui/theme/system_color_scheme.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/theme_controller.h"

#include <QApplication>
#include <QDBusVariant>
#include <QMainWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

class FakeDesktopScheme : public SystemColorSchemeSource {
public:
    explicit FakeDesktopScheme(ColorScheme scheme)
        : m_scheme(scheme)
    {
    }
    ColorScheme colorScheme() const override { return m_scheme; }
    // Stores the scheme before emitting, so a slot that reads colorScheme() gets the new answer.
    // It emits even when the scheme is unchanged.
    void answer(ColorScheme scheme)
    {
        m_scheme = scheme;
        emit colorSchemeChanged();
    }

private:
    ColorScheme m_scheme;
};

class ThemeControllerTest : public ::testing::Test {
protected:
    // Called from the test body rather than from SetUp, so a test can first store a text for the
    // controller to start with.
    std::unique_ptr<ThemeController> makeController(ColorScheme desktop)
    {
        auto fake = std::make_unique<FakeDesktopScheme>(desktop);
        // Taken before the move, which leaves the unique_ptr null. The controller then owns the
        // fake, so this pointer is valid only while that controller lives.
        desktopScheme = fake.get();
        return std::make_unique<ThemeController>(defaults, std::move(fake));
    }

    tessavane::testing::TemporaryDirectory folder;
    PreferenceStore defaults{folder / "defaults.json"};
    FakeDesktopScheme* desktopScheme = nullptr;
};

QColor centreColour(QWidget& widget)
{
    const QImage image = widget.grab().toImage();
    // Measured on the image, not the widget: at a device pixel ratio of 2 a 200 by 120 window
    // grabs as 400 by 240.
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

TEST_F(ThemeControllerTest, StoredAppearanceRecoloursAnOpenWindowAtOnce)
{
    const auto controller = makeController(ColorScheme::light);
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    applyAppAppearance(&window);
    window.resize(200, 120);
    window.show();
    ASSERT_EQ(&ThemeController::instance(), controller.get());
    const QColor light = centreColour(window);
    EXPECT_EQ(light.rgb(), TessavaneColor::background(ColorScheme::light).rgb());

    // Attached after the controller is built, so only later changes are counted.
    QSignalSpy changes(controller.get(), &ThemeController::effectiveSchemeChanged);
    // Written the way the settings page writes it: straight to the store.
    defaults.setText("tessavane.appearance", "dark");
    EXPECT_EQ(controller->effectiveScheme(), ColorScheme::dark);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(centreColour(window).rgb(), QColor(0, 0, 0).rgb());
    // The application's palette must follow too, not just the window that was set up above.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).rgb(), QColor(0, 0, 0).rgb());

    controller->setAppearance(AppAppearance::light);
    EXPECT_EQ(centreColour(window).rgb(), light.rgb());
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(ThemeControllerTest, SystemFollowsTheDesktopAnswer)
{
    const auto controller = makeController(ColorScheme::dark);
    EXPECT_EQ(controller->appearance(), AppAppearance::system);
    EXPECT_EQ(controller->effectiveScheme(), ColorScheme::dark);
    EXPECT_EQ(TessavaneColor::surface(), QColor(18, 18, 20));

    QSignalSpy changes(controller.get(), &ThemeController::effectiveSchemeChanged);
    desktopScheme->answer(ColorScheme::light);
    EXPECT_EQ(controller->effectiveScheme(), ColorScheme::light);
    // Stops the test here on a wrong count, since the next line reads the first recorded signal.
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<ColorScheme>(), ColorScheme::light);

    // A forced choice no longer follows the desktop.
    controller->setAppearance(AppAppearance::dark);
    desktopScheme->answer(ColorScheme::light);
    EXPECT_EQ(controller->effectiveScheme(), ColorScheme::dark);
    // Writing the same choice again changes nothing.
    controller->setAppearance(AppAppearance::dark);
    // One change came from the desktop turning light and one from forcing dark; the desktop's
    // later answer and the repeated choice added none.
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(ThemeControllerTest, UnknownStoredTextFollowsTheDesktop)
{
    // Stored before the controller exists, so this covers reading at construction. The desktop is
    // dark so that a plain fallback to light would fail.
    defaults.setText("tessavane.appearance", "midnight");
    const auto controller = makeController(ColorScheme::dark);
    EXPECT_EQ(controller->appearance(), AppAppearance::system);
    EXPECT_EQ(controller->effectiveScheme(), ColorScheme::dark);
}

TEST(FreedesktopColorSchemePortalTest, ReadsLightWithoutAPortal)
{
    // No connection was ever opened under this name, so the portal gets a disconnected bus and has
    // to settle on light.
    FreedesktopColorSchemePortal portal(QDBusConnection(QStringLiteral("tessavane.no-such-bus")));
    EXPECT_EQ(portal.colorScheme(), ColorScheme::light);
}

TEST(FreedesktopColorSchemePortalTest, MapsPortalValues)
{
    struct Case {
        QVariant value;
        ColorScheme expected;
    };
    // Only an unsigned 1 means dark, however many variants wrap it: the fifth case has two layers
    // to peel off. Other numbers, text and an invalid value all give light, even the string
    // "dark".
    const Case cases[] = {
        {QVariant::fromValue(1u), ColorScheme::dark},
        {QVariant::fromValue(2u), ColorScheme::light},
        {QVariant::fromValue(0u), ColorScheme::light},
        {QVariant::fromValue(QDBusVariant(QVariant::fromValue(1u))), ColorScheme::dark},
        {QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(1u))))),
         ColorScheme::dark},
        {QVariant(QStringLiteral("dark")), ColorScheme::light},
        {QVariant(), ColorScheme::light},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(FreedesktopColorSchemePortal::schemeFromPortalValue(testCase.value), testCase.expected)
            << testCase.value.typeName();
    }
}

} // namespace
} // namespace tessavane
