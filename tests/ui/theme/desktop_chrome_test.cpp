/*
 * Checks the brand look of sidebar, text field, sheet and footer by switching the theme controller
 * between schemes and reading pixels from grabbed images. In dark the widgets take fixed brand
 * colours; in light the list, field and sheet go without them. The chrome is applied once to a
 * widget and must follow later switches by itself. Sample points are chosen to avoid text and
 * rounded edges unless an edge is what is tested.
 */
#include "foundation/preferences/preference_store.h"
#include "support/test_environment.h"
#include "ui/theme/desktop_chrome.h"
#include "ui/theme/tessavane_chrome.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/theme_controller.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// The members are built in order and destroyed in reverse: the controller goes before the store it
// was given, and the store before the folder that holds its file.
class ChromeTest : public ::testing::Test {
protected:
    void setScheme(ColorScheme scheme)
    {
        controller.setAppearance(scheme == ColorScheme::dark ? AppAppearance::dark : AppAppearance::light);
    }

    tessavane::testing::TemporaryDirectory folder;
    PreferenceStore defaults{folder / "defaults.json"};
    ThemeController controller{defaults, nullptr};
};

TEST(DesktopSidebarRowChromeTest, HighlightAndContentColours)
{
    using namespace DesktopSidebarRowChrome;
    // The highlight is inset by 5 on the left and right only: x becomes 0 + 5 and the width 200 -
    // 10 = 190, while y and height stay.
    EXPECT_EQ(highlightRect(QRectF(0, 10, 200, 28)), QRectF(5, 10, 190, 28));
    struct Case {
        bool selected;
        bool hovered;
        QColor highlight;
        QColor content;
    };
    const auto dark = ColorScheme::dark;
    // Selection wins over hovering: a selected row has the same highlight either way, and hovering
    // alone leaves the content colour unchanged.
    const Case cases[] = {
        {true, false, QColor(33, 54, 63), QColor(255, 255, 255)},
        {true, true, QColor(33, 54, 63), QColor(255, 255, 255)},
        {false, true, QColor(46, 46, 54), QColor(176, 176, 182)},
        {false, false, QColor(Qt::transparent), QColor(176, 176, 182)},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(highlightColor(testCase.selected, testCase.hovered, dark), testCase.highlight);
        EXPECT_EQ(contentColor(testCase.selected, dark), testCase.content);
    }
}

TEST_F(ChromeTest, SidebarListPaintsBrandRowsInDarkOnly)
{
    QListWidget list;
    list.addItems({QStringLiteral("Home"), QStringLiteral("Collection")});
    DesktopNavigationChrome::apply(&list);
    list.resize(200, 120);
    list.setCurrentRow(0);
    const QRect row = list.visualItemRect(list.item(0));

    setScheme(ColorScheme::dark);
    QImage image = list.grab().toImage();
    // Eight pixels from the right edge lies within the highlight, past its 5 pixel inset, and away
    // from the short title at the left.
    const QPoint inside(row.right() - 8, row.center().y());
    EXPECT_EQ(image.pixelColor(inside).rgb(), QColor(33, 54, 63).rgb());
    EXPECT_EQ(image.pixelColor(row.left() + 2, row.center().y()).rgb(), QColor(0, 0, 0).rgb()); // the 5 pt inset
    // A point near the bottom of the 120 pixel list, below its two rows, where only the list's
    // background shows.
    EXPECT_EQ(image.pixelColor(100, 110).rgb(), QColor(0, 0, 0).rgb());

    setScheme(ColorScheme::light);
    image = list.grab().toImage();
    EXPECT_NE(image.pixelColor(100, 110).rgb(), QColor(0, 0, 0).rgb());
}

TEST_F(ChromeTest, TextFieldIsAPaddedBrandBoxInDark)
{
    setScheme(ColorScheme::light);
    QLineEdit field;
    QLineEdit plain;
    // The reference field has no frame, so the differences measured below are the added padding
    // alone: 16 in width and 10 in height.
    plain.setFrame(false);
    applyTessavaneTextFieldChrome(&field);
    EXPECT_TRUE(field.hasFrame());

    setScheme(ColorScheme::dark);
    EXPECT_FALSE(field.hasFrame());
    EXPECT_EQ(field.sizeHint().width(), plain.sizeHint().width() + 16);
    EXPECT_EQ(field.sizeHint().height(), plain.sizeHint().height() + 10);
    field.resize(field.sizeHint());
    const QImage image = field.grab().toImage();
    // Four pixels from the right edge falls in the padding, so the box's fill is sampled and not
    // text.
    EXPECT_EQ(image.pixelColor(field.width() - 4, field.height() / 2).rgb(), QColor(26, 26, 31).rgb());
    EXPECT_NE(image.pixelColor(0, 0).rgb(), QColor(26, 26, 31).rgb()); // rounded corner

    setScheme(ColorScheme::light);
    EXPECT_TRUE(field.hasFrame());
    // Going back to light must undo the padding as well as restore the frame, otherwise the
    // margins would stay after a switch.
    EXPECT_EQ(field.textMargins(), QMargins());
}

TEST_F(ChromeTest, SheetGetsTheBrandBackgroundInDarkAndTheOverlayAlways)
{
    std::vector<QWidget*> overlaid;
    setSheetFeedbackOverlayInstaller([&](QWidget* sheet) { overlaid.push_back(sheet); });
    QWidget sheet;
    sheet.resize(60, 40);
    applyTessavaneSheetChrome(&sheet);
    // The installer is kept outside the test and refers to the local vector, so it is replaced by
    // an empty one before that vector goes out of scope.
    setSheetFeedbackOverlayInstaller({});
    // The overlay is requested exactly once, and before this test has chosen any scheme.
    EXPECT_EQ(overlaid, std::vector<QWidget*>{&sheet});

    setScheme(ColorScheme::dark);
    EXPECT_EQ(sheet.grab().toImage().pixelColor(30, 20).rgb(), QColor(0, 0, 0).rgb());
    setScheme(ColorScheme::light);
    EXPECT_EQ(sheet.grab().toImage().pixelColor(30, 20).rgb(), QApplication::palette().color(QPalette::Window).rgb());
}

TEST_F(ChromeTest, FooterSeparatorIsOneSeparatorLine)
{
    setScheme(ColorScheme::dark);
    QWidget footer;
    DesktopSidebarFooterChrome::apply(&footer);
    // The footer is the line's parent and deletes it; there is no layout, so the geometry is set
    // by hand from the size hint.
    auto* line = new DesktopSidebarFooterSeparator(&footer);
    footer.resize(100, 30);
    line->setGeometry(0, 0, 100, line->sizeHint().height());
    EXPECT_EQ(line->height(), 1);
    const QImage image = footer.grab().toImage();
    EXPECT_EQ(image.pixelColor(50, 20).rgb(), QColor(0, 0, 0).rgb());
    // 0.12 * 255 = 30.6, which rounds to 31; the tolerance of 1 allows for rounding when blending.
    EXPECT_NEAR(image.pixelColor(50, 0).red(), 31, 1); // white at 0.12 over black
}

} // namespace
} // namespace tessavane
