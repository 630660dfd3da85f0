#include "support/image_difference.h"
#include "support/kept_look_expectations.h"
#include "ui/components/kept_look_scroll_bar.h"

#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

struct BarLook {
    const char* name;
    int maximum;
    int value;
    bool enabled;
};

// The bar that draws its look at its start, the one that copies it, and a bar scrolled elsewhere all show what a plain
// scroll bar shows.
TEST(KeptLookScrollBarTest, ShowsWhatAPlainScrollBarShowsAtItsStartAndElsewhere)
{
    const BarLook looks[] = {
        {"at the start", 2000, 0, true},
        {"a shorter list", 300, 0, true},
        {"scrolled", 2000, 700, true},
        {"disabled", 2000, 0, false},
    };
    for (const BarLook& look : looks) {
        QWidget frame;
        frame.resize(200, 500);
        QScrollBar plain(Qt::Vertical, &frame);
        KeptLookScrollBar drawing(Qt::Vertical, &frame);
        KeptLookScrollBar copying(Qt::Vertical, &frame);
        for (QScrollBar* bar : {&plain, static_cast<QScrollBar*>(&drawing), static_cast<QScrollBar*>(&copying)}) {
            bar->setRange(0, look.maximum);
            bar->setPageStep(400);
            bar->setValue(look.value);
            bar->setEnabled(look.enabled);
            bar->resize(14, 400);
        }
        frame.show();
        testing::expectThePlainLook(plain, drawing, copying, look.name);
    }
}

// A bar moved from its start shows where it is now, not the kept look of its start.
TEST(KeptLookScrollBarTest, ABarMovedFromItsStartShowsItsNewPlace)
{
    KeptLookScrollBar bar(Qt::Vertical);
    bar.setRange(0, 2000);
    bar.setPageStep(400);
    bar.resize(14, 400);
    const QImage start = bar.grab().toImage();
    bar.setValue(1200);
    const QImage moved = bar.grab().toImage();
    EXPECT_GT(testing::largestChannelDifference(moved, start), 20);
    bar.setValue(0);
    EXPECT_LE(testing::largestChannelDifference(bar.grab().toImage(), start), 0);
}

} // namespace
} // namespace tessavane
