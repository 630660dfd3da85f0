/*
 * Exercises a PaginationBarModel and the TzPaginationBar built on it from both ends: changes to
 * the model must show in the bar's field, buttons and texts, and clicks or typing in the bar must
 * move the model. The model counts pages from 0, the page field from 1. The bar's width chooses
 * between a wide and a compact arrangement, so the tests begin at 2000 pixels and some then narrow
 * the bar. The last tests compare rendered images, to show that reused drawings still match the
 * present state.
 */
#include "support/image_difference.h"
#include "ui/components/tz_pagination_bar.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace tessavane {
namespace {

using Button = TzPaginationBar::Button;

TEST(TzPaginationBarTest, SwitchesToTheCompactArrangementBelowTheWideRowsWidth)
{
    PaginationBarModel model({25, 3, 812});
    TzPaginationBar bar(model);
    bar.resize(2000, bar.sizeHint().height());
    bar.show();
    // The width where the arrangement changes is read from the bar rather than written down, since
    // it follows from the texts and fonts in use. At exactly this width the bar is still wide; one
    // pixel less makes it compact.
    const int wide = bar.wideWidth();
    ASSERT_LT(wide, 2000);

    const auto resizeTo = [&](int width, int height) {
        bar.resize(width, height);
        // Layout requests are posted as events, so they have to be processed before the sizes of
        // the inner controls can be checked.
        QCoreApplication::processEvents();
    };
    resizeTo(wide, bar.height());
    EXPECT_FALSE(bar.isCompact());
    EXPECT_EQ(bar.button(Button::first)->text(), bar.button(Button::first)->accessibleName());
    // In the wide row the button carries its title and so is wider than 36, the side of the square
    // it becomes in the compact row.
    EXPECT_GT(bar.button(Button::first)->width(), 36);

    resizeTo(wide - 1, bar.height());
    EXPECT_TRUE(bar.isCompact());
    EXPECT_FALSE(bar.isSummaryStacked());
    // The height hint can differ once the bar is compact, so the bar takes the new hint before the
    // controls are measured.
    resizeTo(wide - 1, bar.sizeHint().height());
    EXPECT_EQ(bar.button(Button::next)->size(), QSize(36, 36));
    EXPECT_EQ(bar.pageField()->size(), QSize(40, 36));

    const int compactHeight = bar.sizeHint().height();
    // At 180 pixels the summary no longer fits beside the controls and is stacked, which is why
    // the height hint must grow beyond the one kept just above.
    resizeTo(180, bar.height());
    EXPECT_TRUE(bar.isSummaryStacked());
    EXPECT_GT(bar.sizeHint().height(), compactHeight);
    EXPECT_LT(bar.minimumSizeHint().width(), wide);
}

TEST(TzPaginationBarTest, TheCompactArrangementFirstNeededAfterChangesShowsTheModelAsItIsThen)
{
    PaginationBarModel model({25, 3, 812});
    TzPaginationBar bar(model);
    bar.resize(2000, bar.sizeHint().height());
    bar.show();
    QCoreApplication::processEvents();
    ASSERT_FALSE(bar.isCompact());
    // Taken before the compact arrangement has been needed, to be compared once it is in use: the
    // minimum width must not depend on which arrangement has been shown so far.
    const int minimumWidth = bar.minimumSizeHint().width();

    // Both changes arrive while the bar is wide. 812 items at 50 a page make 17 pages, so index 16
    // is the last one and the compact field must open with 17, with the buttons disabled by
    // loading.
    model.setWindow({50, 16, 812});
    model.setLoading(true);
    bar.resize(bar.wideWidth() - 1, bar.sizeHint().height());
    QCoreApplication::processEvents();
    ASSERT_TRUE(bar.isCompact());
    EXPECT_TRUE(bar.pageField()->isVisible());
    EXPECT_EQ(bar.pageField()->size(), QSize(40, 36));
    EXPECT_EQ(bar.pageField()->text(), QStringLiteral("17"));
    EXPECT_EQ(bar.pageSizeMenu()->currentText(), QStringLiteral("50"));
    EXPECT_FALSE(bar.button(Button::first)->isEnabled());
    EXPECT_EQ(bar.minimumSizeHint().width(), minimumWidth);

    // With loading over, the position alone decides: on the last page there is a way back but none
    // forward.
    model.setLoading(false);
    EXPECT_TRUE(bar.button(Button::previous)->isEnabled());
    EXPECT_FALSE(bar.button(Button::next)->isEnabled());
    // The same in the other direction: this change is made while compact and must be found in the
    // wide row when it returns.
    model.setWindow({50, 0, 812});
    bar.resize(2000, bar.height());
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar.isCompact());
    EXPECT_TRUE(bar.pageField()->isVisible());
    EXPECT_EQ(bar.pageField()->text(), QStringLiteral("1"));
    EXPECT_TRUE(bar.button(Button::next)->isEnabled());
}

TEST(TzPaginationBarTest, ControlsDriveTheModel)
{
    // 812 items at 25 a page fill 32 pages and part of another, hence 33 pages. Index 3 is page 4,
    // and the last page has index 32.
    PaginationBarModel model({25, 3, 812});
    std::vector<std::int64_t> navigatedTo;
    model.setOnNavigate([&] { navigatedTo.push_back(model.window().pageIndex); });
    TzPaginationBar bar(model);
    bar.resize(2000, bar.sizeHint().height());
    bar.show();
    EXPECT_EQ(bar.pageField()->text(), QStringLiteral("4"));
    EXPECT_EQ(bar.accessibleDescription(), QStringLiteral("Page 4 of 33"));

    QTest::mouseClick(bar.button(Button::last), Qt::LeftButton);
    EXPECT_EQ(model.window().pageIndex, 32);
    EXPECT_FALSE(bar.button(Button::next)->isEnabled());
    EXPECT_TRUE(bar.button(Button::first)->isEnabled());
    EXPECT_EQ(bar.pageField()->text(), QStringLiteral("33"));

    bar.pageField()->setFocus();
    // Selecting the old text lets the typed digit replace it; otherwise 7 would be added to the 33
    // already there. Page 7 then becomes index 6.
    bar.pageField()->selectAll();
    QTest::keyClicks(bar.pageField(), QStringLiteral("7"));
    QTest::keyClick(bar.pageField(), Qt::Key_Return);
    EXPECT_EQ(model.window().pageIndex, 6);
    EXPECT_EQ(navigatedTo, (std::vector<std::int64_t>{32, 6}));

    // QComboBox emits activated for a choice by the user and not for a change of index from code,
    // so the signal is emitted by hand to stand for that choice.
    bar.pageSizeMenu()->activated(bar.pageSizeMenu()->findText(QStringLiteral("100")));
    EXPECT_EQ(model.window().pageSize, 100);
    EXPECT_EQ(bar.pageSizeMenu()->currentText(), QStringLiteral("100"));
}

TEST(TzPaginationBarTest, LeavingThePageFieldSubmitsItLikeReturn)
{
    PaginationBarModel model({10, 0, 100});
    int navigations = 0;
    model.setOnNavigate([&] { ++navigations; });
    QWidget window;
    // The window owns the bar and the line edit as their parent. The model is declared before the
    // window and so is destroyed after the bar.
    auto* bar = new TzPaginationBar(model, &window);
    auto* elsewhere = new QLineEdit(&window);
    elsewhere->move(0, 200);
    window.resize(2000, 300);
    bar->resize(2000, bar->sizeHint().height());
    window.show();
    // Qt gives keyboard focus to widgets of the active window, so without this the field would not
    // gain focus and could not lose it to the other line edit. It is reset at the end so that
    // later tests don't inherit it.
    QApplication::setActiveWindow(&window);
    bar->pageField()->setFocus();
    bar->pageField()->selectAll();
    QTest::keyClicks(bar->pageField(), QStringLiteral("9"));
    elsewhere->setFocus();
    EXPECT_EQ(model.window().pageIndex, 8);
    // Exactly one navigation: losing focus must submit the typed page once, 9 becoming index 8.
    EXPECT_EQ(navigations, 1);
    QApplication::setActiveWindow(nullptr);
}

TEST(TzPaginationBarTest, AnEmptyListDisablesEveryButtonAndLoadingDimsTheBar)
{
    // No items still count as one page, so the description reads 1 of 1 rather than 1 of 0, while
    // there is nowhere to go in either direction.
    PaginationBarModel model({25, 0, 0});
    TzPaginationBar bar(model);
    bar.resize(2000, bar.sizeHint().height());
    bar.show();
    for (const auto which : {Button::first, Button::previous, Button::next, Button::last}) {
        EXPECT_FALSE(bar.button(which)->isEnabled());
    }
    EXPECT_EQ(bar.accessibleDescription(), QStringLiteral("Page 1 of 1"));

    model.setWindow({25, 0, 812});
    EXPECT_TRUE(bar.button(Button::next)->isEnabled());
    model.setLoading(true);
    EXPECT_FALSE(bar.button(Button::next)->isEnabled());
    EXPECT_FALSE(bar.pageField()->isEnabled());
    // This pointer is used again after loading ends, so the bar must switch the effect off and
    // keep it. Taking the effect off the widget would delete it and leave the pointer dangling.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(bar.graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->isEnabled());
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.72);
    model.setLoading(false);
    EXPECT_TRUE(bar.button(Button::next)->isEnabled());
    EXPECT_FALSE(effect->isEnabled());
}

// The buttons' looks are kept: a button shows the look of the state it is in now, not one it had.
TEST(TzPaginationBarTest, EachButtonShowsTheLookOfItsPresentState)
{
    PaginationBarModel model({25, 0, 812});
    TzPaginationBar bar(model);
    bar.resize(2000, bar.sizeHint().height());
    bar.show();
    QAbstractButton* next = bar.button(Button::next);
    const QImage enabled = next->grab().toImage();
    EXPECT_NE(bar.button(Button::previous)->grab().toImage(), enabled) << "another title, another look";

    // Going to the last page and back takes the button from enabled to disabled and to enabled
    // again. The third image must equal the first exactly, whether it is drawn anew or reused.
    model.goLast();
    ASSERT_FALSE(next->isEnabled());
    const QImage disabled = next->grab().toImage();
    EXPECT_NE(disabled, enabled);
    model.goFirst();
    EXPECT_EQ(next->grab().toImage(), enabled);

    bar.resize(200, bar.sizeHint().height());
    QCoreApplication::processEvents();
    ASSERT_TRUE(bar.isCompact());
    EXPECT_NE(bar.button(Button::next)->grab().toImage(), bar.button(Button::last)->grab().toImage())
        << "each symbol its own look";
}

// The summary is as wide as its text, measured again whenever the text changes.
TEST(TzPaginationBarTest, TheSummaryIsAsWideAsItsPresentText)
{
    PaginationBarModel model({25, 0, 5});
    TzPaginationBar bar(model);
    bar.resize(2000, bar.sizeHint().height());
    bar.show();
    // Finds the summary by its accessible name, which equals its text, and passes over hidden
    // widgets. The result of -1 for no match can't equal a text width, so a missing summary fails
    // the comparison.
    const auto summaryWidth = [&] {
        for (auto* widget : bar.findChildren<QWidget*>()) {
            if (widget->isVisible() && widget->accessibleName() == model.summaryText()) {
                return widget->sizeHint().width();
            }
        }
        return -1;
    };
    const auto textWidth = [&] {
        // Text widths are fractional and size hints whole pixels, so the width is rounded up to
        // keep the last glyph from being cut.
        return static_cast<int>(
            std::ceil(QFontMetricsF(TessavaneTypography::caption()).horizontalAdvance(model.summaryText())));
    };
    EXPECT_EQ(summaryWidth(), textWidth());
    model.setWindow({25, 0, 81200});
    EXPECT_EQ(summaryWidth(), textWidth());
    // Equality alone would also hold for an empty summary, with both widths 0.
    EXPECT_GT(summaryWidth(), 0);
}

// The captions' drawings are kept: the summary shows its present text as drawing it directly shows it, after a change
// and after a return to a text it had.
TEST(TzPaginationBarTest, TheSummaryShowsItsPresentTextAsItsDirectDrawingDoes)
{
    PaginationBarModel model({25, 0, 5});
    TzPaginationBar bar(model);
    bar.resize(2000, bar.sizeHint().height());
    bar.show();
    const auto summary = [&]() -> QWidget* {
        for (auto* widget : bar.findChildren<QWidget*>()) {
            if (widget->isVisible() && widget->accessibleName() == model.summaryText()) {
                return widget;
            }
        }
        return nullptr;
    };
    // Both drawings go onto the same opaque colour, so that the half-covered pixels at glyph edges
    // blend with the same ground and can be compared.
    const auto onGround = [](QSize size, const std::function<void(QPainter&)>& paint) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(40, 60, 90));
        QPainter painter(&image);
        paint(painter);
        return image;
    };
    // The third window repeats the first, so a drawing kept for the earlier text would be met
    // again here.
    for (const PageWindow& window : {PageWindow{25, 0, 5}, PageWindow{25, 0, 81200}, PageWindow{25, 0, 5}}) {
        model.setWindow(window);
        QCoreApplication::processEvents();
        QWidget* caption = summary();
        ASSERT_NE(caption, nullptr);
        // Empty render flags leave out the window background and child widgets, which Qt draws by
        // default, so the image holds the caption's own painting.
        const QImage shown = onGround(caption->size(), [&](QPainter& painter) {
            caption->render(&painter, QPoint(), QRegion(), QWidget::RenderFlags());
        });
        const QImage direct = onGround(caption->size(), [&](QPainter& painter) {
            painter.setFont(TessavaneTypography::caption());
            painter.setPen(TessavaneColor::textSecondary());
            painter.drawText(QRectF(caption->rect()), Qt::AlignLeft | Qt::AlignVCenter, model.summaryText());
        });
        // Up to 2 steps of difference in a colour channel are accepted, as blending a kept image
        // can round differently from drawing the text directly.
        EXPECT_LE(testing::largestChannelDifference(shown, direct), 2) << model.summaryText().toStdString();
    }
}

} // namespace
} // namespace tessavane
