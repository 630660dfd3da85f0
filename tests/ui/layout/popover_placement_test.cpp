/*
 * Pins the top-left corner that popoverPosition returns for an anchor, a popover size, a window
 * and a screen. One table covers popovers that fit on a side of the anchor, and a second test
 * covers ones too tall for either side.
 */
#include "ui/layout/popover_placement.h"

#include <gtest/gtest.h>
#include <vector>

namespace tessavane {
namespace {

TEST(PopoverPlacementTest, OpensBelowOrAboveInsideTheWindowElseTheScreen)
{
    const QRect screen(0, 0, 1920, 1080);
    const QSize popover(340, 300);
    struct Case {
        const char* name;
        QRect anchor;
        QRect window;
        QPoint position;
    };
    // The window is tried before the screen: with the anchor at y 860, below would end at 884 +
    // 300 = 1184, past 900, so the popover opens above at 560. In the off-screen row the window
    // reaches 1500 but the screen stops at 1080, so below is refused there too.
    const std::vector<Case> cases{
        {"room below in the window", QRect(100, 100, 24, 24), QRect(0, 0, 1200, 900), QPoint(100, 124)},
        {"bell at the window's bottom", QRect(100, 860, 24, 24), QRect(0, 0, 1200, 900), QPoint(100, 560)},
        {"window near the screen's bottom", QRect(100, 1020, 24, 24), QRect(0, 500, 1200, 560), QPoint(100, 720)},
        {"window too short: below on the screen", QRect(100, 210, 24, 24), QRect(0, 200, 1200, 60), QPoint(100, 234)},
        {"window too short at the screen's bottom: above on the screen", QRect(100, 1030, 24, 24),
         QRect(0, 1000, 1200, 80), QPoint(100, 730)},
        {"window partly off the screen", QRect(100, 1050, 24, 24), QRect(0, 700, 1200, 800), QPoint(100, 750)},
        {"anchor at the window's right edge", QRect(1180, 100, 24, 24), QRect(0, 0, 1204, 900), QPoint(864, 124)},
        {"window narrower than the popover: kept on the screen", QRect(1880, 100, 24, 24), QRect(1700, 0, 220, 900),
         QPoint(1580, 124)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(popoverPosition(c.anchor, popover, c.window, screen), c.position) << c.name;
    }
}

TEST(PopoverPlacementTest, APopoverTallerThanEitherSideGoesWhereTheScreenHasMoreRoomAndStaysOnIt)
{
    const QRect screen(0, 0, 800, 600);
    const QRect window(0, 0, 800, 600);
    // Below has more room, 476 against 100, so the popover starts from 124 and is pulled up to 600
    // - 550 = 50.
    EXPECT_EQ(popoverPosition(QRect(10, 100, 24, 24), QSize(200, 550), window, screen), QPoint(10, 50));
    // Above has more room here, and 500 - 550 = -50 is raised to 0.
    EXPECT_EQ(popoverPosition(QRect(10, 500, 24, 24), QSize(200, 550), window, screen), QPoint(10, 0));
    EXPECT_EQ(popoverPosition(QRect(10, 300, 24, 24), QSize(200, 900), window, screen), QPoint(10, 0));
}

} // namespace
} // namespace tessavane
