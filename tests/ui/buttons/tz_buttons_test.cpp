/*
 * Draws the buttons off a real theme and reads single pixels, heights and click counts back. The
 * fixture fixes the dark appearance first, since a surface colour is compared with a literal
 * value. Sizes come from asking a button for its height at a width and then resizing it to that.
 */
#include "foundation/preferences/preference_store.h"
#include "support/test_environment.h"
#include "ui/buttons/tz_buttons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/theme_controller.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

class TzButtonsTest : public ::testing::Test {
protected:
    void SetUp() override { controller.setAppearance(AppAppearance::dark); }

    // Declared in order of dependence: the store's file lies in the folder and the controller uses
    // the store, so destruction runs controller, store, folder.
    tessavane::testing::TemporaryDirectory folder;
    PreferenceStore defaults{folder / "defaults.json"};
    ThemeController controller{defaults, nullptr};
};

TEST_F(TzButtonsTest, PrimaryIsAnAccentFillThatIgnoresClicksWhileBusy)
{
    TzPrimaryButton button(QStringLiteral("Continue"), QStringLiteral("checkmark"), false,
                           QStringLiteral("launch.continue"));
    EXPECT_EQ(button.objectName(), QStringLiteral("launch.continue"));
    button.resize(300, button.heightForWidth(300));
    button.show();
    EXPECT_GE(button.height(), 48);
    const QImage face = button.grab().toImage();
    // Eight pixels in at mid-height is past the left edge and clear of the rounded corners, so
    // plain fill is expected there.
    EXPECT_EQ(face.pixelColor(8, button.height() / 2).rgb(), TessavaneColor::accent().rgb());
    EXPECT_NE(face.pixelColor(0, 0).rgb(), TessavaneColor::accent().rgb()); // rounded corner

    // One spy counts throughout: the first click makes 1, the click while busy leaves it at 1, and
    // the click after busy ends makes 2.
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(150, button.height() / 2));
    button.setBusy(true);
    EXPECT_FALSE(button.isEnabled());
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(150, button.height() / 2));
    EXPECT_EQ(clicks.count(), 1);

    button.setBusy(false);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(4, button.height() / 2));
    EXPECT_EQ(clicks.count(), 2); // the whole face takes clicks, not just the title
}

TEST(TzPrimaryButtonTest, FillOpacityByState)
{
    EXPECT_DOUBLE_EQ(TzPrimaryButton::fillOpacity(true, false), 1.0);
    EXPECT_DOUBLE_EQ(TzPrimaryButton::fillOpacity(true, true), 0.88);
    // Once the first flag is false the second makes no difference: both give 0.45.
    EXPECT_DOUBLE_EQ(TzPrimaryButton::fillOpacity(false, false), 0.45);
    EXPECT_DOUBLE_EQ(TzPrimaryButton::fillOpacity(false, true), 0.45);
}

TEST_F(TzButtonsTest, SecondaryIsTheElevatedSurfaceAndLongTitlesWrap)
{
    TzSecondaryButton button(QStringLiteral("Choose"));
    button.resize(300, button.heightForWidth(300));
    EXPECT_EQ(button.height(), 48);
    // Grabbing renders the button without it having been shown.
    const QImage face = button.grab().toImage();
    EXPECT_EQ(face.pixelColor(8, button.height() / 2).rgb(), QColor(26, 26, 31).rgb());

    TzSecondaryButton wordy(QStringLiteral("A long title that cannot fit on one line of a narrow button at all"));
    // At 120 pixels the title needs several lines and the button grows; at 2000 it fits on one
    // line and the height is back at 48.
    EXPECT_GT(wordy.heightForWidth(120), wordy.heightForWidth(2000));
    EXPECT_EQ(wordy.heightForWidth(2000), 48);
}

} // namespace
} // namespace tessavane
