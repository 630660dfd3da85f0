#include "support/image_difference.h"
#include "ui/components/tz_busy_indicator.h"

#include <QAccessible>
#include <QApplication>
#include <QProgressBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <optional>

namespace tessavane {
namespace {

// Counts the paints of one widget.
class IndicatorPaints : public QObject {
public:
    explicit IndicatorPaints(QWidget& widget) { widget.installEventFilter(this); }

    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
        }
        return false;
    }
};

QProgressBar* styleBusyBar(QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    return bar;
}

// The indicator takes the place the style's busy bar takes and, not yet moved, shows what that bar first shows, under
// each palette.
TEST(TzBusyIndicatorTest, TakesThePlaceAndTheLookOfTheStylesBusyBarUnderEachPalette)
{
    QWidget frame;
    auto* layout = new QVBoxLayout(&frame);
    QProgressBar* bar = styleBusyBar(&frame);
    auto* indicator = new TzBusyIndicator(&frame);
    for (QWidget* widget : {static_cast<QWidget*>(bar), static_cast<QWidget*>(indicator)}) {
        widget->setMaximumWidth(160);
        layout->addWidget(widget, 0, Qt::AlignCenter);
    }
    frame.resize(500, 300);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    EXPECT_EQ(indicator->size(), bar->size());
    EXPECT_EQ(indicator->sizeHint(), bar->sizeHint());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(indicator);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::ProgressBar);

    QPalette red = QApplication::palette();
    red.setColor(QPalette::Highlight, QColor(200, 30, 40));
    QPalette dark = QApplication::palette();
    dark.setColor(QPalette::Window, QColor(30, 30, 34));
    dark.setColor(QPalette::Base, QColor(20, 20, 22));
    dark.setColor(QPalette::Highlight, QColor(90, 160, 250));
    std::optional<QImage> first;
    // One indicator through every palette, so a change of colours is seen by a widget that has painted before.
    TzBusyIndicator kept;
    for (const QPalette& palette : {QApplication::palette(), red, dark}) {
        // Never shown, so both are at their first step.
        QProgressBar plain;
        for (QWidget* widget : {static_cast<QWidget*>(&plain), static_cast<QWidget*>(&kept)}) {
            widget->setPalette(palette);
            widget->resize(bar->size());
        }
        plain.setRange(0, 0);
        plain.setTextVisible(false);
        const QImage shown = kept.grab().toImage();
        EXPECT_LE(testing::largestChannelDifference(shown, plain.grab().toImage()), 2)
            << palette.color(QPalette::Highlight).name().toStdString();
        EXPECT_LE(testing::largestChannelDifference(kept.grab().toImage(), shown), 0) << "copied as it was drawn";
        if (first) {
            EXPECT_GT(testing::largestChannelDifference(shown, *first), 20) << "follows the palette";
        }
        first = shown;
    }
}

// The stripes move while the indicator is shown; hidden, it stops and paints nothing, and it moves again when shown.
TEST(TzBusyIndicatorTest, AnimatesWhileShownAndStopsWhenHidden)
{
    QWidget frame;
    auto* layout = new QVBoxLayout(&frame);
    auto* indicator = new TzBusyIndicator(&frame);
    layout->addWidget(indicator, 0, Qt::AlignCenter);
    frame.resize(300, 100);
    TzBusyIndicator resting;
    EXPECT_FALSE(resting.isAnimating());
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    resting.resize(indicator->size());
    const QImage still = resting.grab().toImage();
    EXPECT_TRUE(indicator->isAnimating());
    IndicatorPaints paints(*indicator);
    ASSERT_TRUE(QTest::qWaitFor([&] { return indicator->phase() > 2 && paints.count >= 2; }, 5000));
    EXPECT_GT(testing::largestChannelDifference(indicator->grab().toImage(), still), 8) << "the stripes moved";

    frame.hide();
    EXPECT_FALSE(indicator->isAnimating());
    const int phase = indicator->phase();
    const int painted = paints.count;
    QTest::qWait(150);
    EXPECT_EQ(indicator->phase(), phase);
    EXPECT_EQ(paints.count, painted);

    frame.show();
    EXPECT_TRUE(indicator->isAnimating());
    EXPECT_TRUE(QTest::qWaitFor([&] { return indicator->phase() > 2; }, 5000));
}

} // namespace
} // namespace tessavane
