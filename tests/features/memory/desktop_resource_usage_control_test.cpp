/*
 * Exercises the resource usage chip and its popover with faked sources and a faked poll timer. A
 * click opens the popover, samples memory at once, starts a workspace measurement and sets the
 * timer going; closing it by any of the tested ways stops the timer. Measurements end when a test
 * calls finishMeasurement() with the index of the one it means, counted from zero in starting
 * order. The result reaches the labels after deliverQueuedEvents().
 */
#include "features/memory/desktop_resource_usage_control.h"
#include "features/memory/resource_usage_fakes.h"
#include "foundation/preferences/preference_store.h"
#include "support/test_environment.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/theme_controller.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::FakePollTimer;
using testing::FakeResourceUsageSources;
namespace IDs = DesktopResourceUsageIDs;

// Handling one event may post another, so a single pass might stop short of the final label
// update. The number of rounds is fixed, so the call ends even if events keep coming.
void deliverQueuedEvents()
{
    for (int round = 0; round < 5; ++round) {
        QApplication::processEvents();
    }
}

// The control is declared last because it is built from the sources and the timer state, and so it
// is also destroyed before them.
class DesktopResourceUsageControlTest : public ::testing::Test {
protected:
    DesktopResourceUsageControlTest()
    {
        // The last-updated line is relative to the real present.
        sources.now = QDateTime::currentDateTimeUtc();
        control.show();
        deliverQueuedEvents();
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value: a missing part
    // is reported with its id, and null is returned.
    QWidget* part(const char* id) const
    {
        QWidget* found = control.popover()->findChild<QWidget*>(QString::fromLatin1(id));
        EXPECT_NE(found, nullptr) << id;
        return found;
    }
    // Goes through Qt's property system, so it serves labels and buttons alike; a widget without a
    // text property yields an empty string.
    QString text(const char* id) const { return part(id)->property("text").toString(); }

    tessavane::testing::TemporaryDirectory folder;
    PreferenceStore defaults{folder / "defaults.json"};
    ThemeController theme{defaults, nullptr};
    FakeResourceUsageSources sources;
    // Shared with the timer that the control owns. Its interval holds a value while polling runs
    // and is empty once it has stopped.
    std::shared_ptr<FakePollTimer::State> timer = std::make_shared<FakePollTimer::State>();
    DesktopResourceUsageControl control{
        std::make_unique<DesktopResourceUsageModel>("/workspace", sources.dependencies()),
        std::make_unique<FakePollTimer>(timer)};
};

TEST(DesktopResourceUsageChipTest, BackgroundFollowsOpenStateAndHoverInTheDarkSchemeOnly)
{
    const auto dark = ColorScheme::dark;
    const auto light = ColorScheme::light;
    const QColor clear(Qt::transparent);
    // Being open wins over hover in both schemes. Hover alone gives a background in the dark
    // scheme, while in the light one the chip stays transparent.
    const struct {
        bool presented;
        bool hovered;
        ColorScheme scheme;
        QColor expected;
    } cases[] = {
        {true, false, dark, TessavaneColor::selectedSurface(dark)},
        {true, true, light, TessavaneColor::selectedSurface(light)},
        {false, true, dark, TessavaneColor::hoverSurface(dark)},
        {false, true, light, clear},
        {false, false, dark, clear},
        {false, false, light, clear},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(DesktopResourceUsageControl::iconBackground(testCase.presented, testCase.hovered, testCase.scheme),
                  testCase.expected)
            << testCase.presented << testCase.hovered << static_cast<int>(testCase.scheme);
    }
}

TEST_F(DesktopResourceUsageControlTest, ChipCarriesItsTextsAndNoFigure)
{
    EXPECT_EQ(control.objectName(), IDs::control);
    EXPECT_EQ(control.size(), QSize(28, 28));
    EXPECT_EQ(control.toolTip(), "Resource usage");
    EXPECT_EQ(control.accessibleName(), "Resource usage");
    EXPECT_FALSE(control.accessibleDescription().isEmpty());
    EXPECT_TRUE(control.text().isEmpty());
}

TEST_F(DesktopResourceUsageControlTest, UnrefreshedPopoverShowsUnavailableAndNoLastUpdatedLine)
{
    EXPECT_FALSE(control.popover()->isVisible());
    EXPECT_EQ(sources.samplesTaken, 0) << "nothing is sampled while closed";
    EXPECT_EQ(text(IDs::memoryValue), "Unavailable");
    EXPECT_EQ(text(IDs::workspaceValue), "Unavailable");
    // The popover is closed, so isVisible() would be false for each of its parts. isHidden() tells
    // whether this line itself has been hidden.
    EXPECT_TRUE(part(IDs::lastUpdated)->isHidden());
    EXPECT_EQ(part(IDs::memoryRow)->accessibleName(), "Memory usage Unavailable");
}

TEST_F(DesktopResourceUsageControlTest, OpeningShowsMemoryAtOnceAndTheWorkspaceOnceMeasured)
{
    sources.setFootprint(1'500'000);
    control.click();
    ASSERT_TRUE(control.isPresented());
    EXPECT_TRUE(control.popover()->isVisible());
    EXPECT_EQ(control.popover()->objectName(), IDs::popover);
    EXPECT_EQ(control.popover()->width(), 280);

    // Memory is shown in binary units: 1,500,000 / 1,048,576 is about 1.43. The same number of
    // bytes reads 1.5 MB for the workspace below, which counts in decimal units.
    EXPECT_EQ(text(IDs::memoryValue), "1.4 MB");
    EXPECT_EQ(part(IDs::memoryRow)->accessibleName(), "Memory usage 1.4 MB");
    // The measurement is still open, so the row shows progress while the memory figure is already
    // there.
    EXPECT_EQ(text(IDs::workspaceValue), "Calculating…");
    EXPECT_EQ(part(IDs::workspaceRow)->accessibleName(), "Workspace storage Calculating…");
    EXPECT_TRUE(part(IDs::workspaceProgress)->isVisible());
    EXPECT_FALSE(part(IDs::lastUpdated)->isHidden());

    sources.finishMeasurement(0, 1'500'000);
    deliverQueuedEvents();
    EXPECT_EQ(text(IDs::workspaceValue), "1.5 MB");
    EXPECT_EQ(part(IDs::workspaceRow)->accessibleName(), "Workspace storage 1.5 MB");
    EXPECT_FALSE(part(IDs::workspaceProgress)->isVisible());
    EXPECT_EQ(part(IDs::lastUpdated)->accessibleName(), "Updated now");
    EXPECT_TRUE(timer->interval.has_value());

    // A second click on the open chip closes the popover.
    control.click();
    EXPECT_FALSE(control.isPresented());
    EXPECT_FALSE(control.popover()->isVisible());
    EXPECT_FALSE(timer->interval.has_value()) << "closing stops the sampling";
}

TEST_F(DesktopResourceUsageControlTest, PopoverClosedByThePlatformUnpresentsTheChip)
{
    // Ways to close the popover that bypass the chip, which must notice them all the same.
    const std::function<void(QWidget*)> closers[] = {
        [](QWidget* popover) { popover->close(); },
        [](QWidget* popover) { QTest::keyClick(popover, Qt::Key_Escape); },
    };
    std::size_t openings = 0;
    for (const auto& closePopover : closers) {
        control.click();
        ++openings;
        ASSERT_TRUE(control.popover()->isVisible());
        EXPECT_EQ(sources.measurements.size(), openings) << "every opening measures again";
        // Each opening adds one measurement, so the current one sits at openings - 1.
        sources.finishMeasurement(openings - 1, 1'000);
        deliverQueuedEvents();
        EXPECT_TRUE(timer->interval.has_value());

        closePopover(control.popover());
        EXPECT_FALSE(control.popover()->isVisible());
        // If the chip still counted as open, the click of the next round would close it instead of
        // opening the popover.
        EXPECT_FALSE(control.isPresented());
        EXPECT_FALSE(timer->interval.has_value());
    }
}

TEST_F(DesktopResourceUsageControlTest, RefreshSamplesMemoryAndSupersedesTheRunningMeasurement)
{
    sources.setFootprint(1'024);
    control.click();
    sources.setFootprint(4'194'304);
    auto* refresh = qobject_cast<QPushButton*>(part(IDs::refresh));
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->text(), "Refresh");
    refresh->click();
    // The new sample shows at once: 4,194,304 bytes are exactly 4 × 1,048,576.
    EXPECT_EQ(text(IDs::memoryValue), "4 MB");
    ASSERT_EQ(sources.measurements.size(), 2u);

    // Finishes the newer measurement first and the older one after it. The late 9,999,999 must be
    // dropped, which leaves 2,000 bytes, or 2 KB.
    sources.finishMeasurement(1, 2'000);
    deliverQueuedEvents();
    sources.finishMeasurement(0, 9'999'999);
    deliverQueuedEvents();
    EXPECT_EQ(text(IDs::workspaceValue), "2 KB");
}

TEST_F(DesktopResourceUsageControlTest, ChipPaintsItsBackgroundForOpenStateAndDarkHover)
{
    // Samples one pixel just below the top edge at mid-width, away from the corners and the centre
    // of the chip. rgb() leaves out the alpha channel on both sides of the comparison.
    const auto topCentre = [this] {
        const QImage image = control.grab().toImage();
        return image.pixelColor(image.width() / 2, 1).rgb();
    };
    // Sends the enter and leave events directly, so the result does not depend on where the real
    // pointer is.
    const auto hover = [this](bool entering) {
        if (entering) {
            QEnterEvent enter(QPointF(14, 14), QPointF(14, 14), control.mapToGlobal(QPointF(14, 14)));
            QApplication::sendEvent(&control, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(&control, &leave);
        }
    };

    theme.setAppearance(AppAppearance::dark);
    hover(true);
    EXPECT_TRUE(control.isHovered());
    EXPECT_EQ(topCentre(), TessavaneColor::hoverSurface(ColorScheme::dark).rgb());
    hover(false);
    EXPECT_FALSE(control.isHovered());
    EXPECT_NE(topCentre(), TessavaneColor::hoverSurface(ColorScheme::dark).rgb());

    theme.setAppearance(AppAppearance::light);
    hover(true);
    EXPECT_NE(topCentre(), TessavaneColor::hoverSurface(ColorScheme::light).rgb());

    theme.setAppearance(AppAppearance::dark);
    // No leave event was sent after the last hover, so this also checks that the open colour wins
    // over the hover colour.
    control.click();
    EXPECT_EQ(topCentre(), TessavaneColor::selectedSurface(ColorScheme::dark).rgb());
}

} // namespace
} // namespace tessavane
