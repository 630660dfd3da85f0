#include "ui/layout/popover_placement.h"

#include <algorithm>
#include <optional>

namespace tessavane {
namespace {

// `start` moved so that [start, start + length) lies in [low, low + room), as far as it can.
int keptWithin(int start, int length, int low, int room)
{
    return std::clamp(start, low, std::max(low, low + room - length));
}

std::optional<int> verticalPosition(const QRect& anchor, int height, const QRect& area)
{
    const int below = anchor.bottom() + 1;
    const int above = anchor.top() - height;
    for (const int top : {below, above}) {
        if (top >= area.top() && top + height <= area.top() + area.height()) {
            return top;
        }
    }
    return std::nullopt;
}

} // namespace

QPoint popoverPosition(const QRect& anchor, const QSize& popover, const QRect& window, const QRect& screen)
{
    const QRect visibleWindow = window.intersected(screen);
    std::optional<int> y = verticalPosition(anchor, popover.height(), visibleWindow);
    if (!y) {
        y = verticalPosition(anchor, popover.height(), screen);
    }
    if (!y) {
        // Too tall for either side: on the side with more room, pushed back onto the screen.
        const bool moreRoomBelow = screen.bottom() - anchor.bottom() >= anchor.top() - screen.top();
        y = keptWithin(moreRoomBelow ? anchor.bottom() + 1 : anchor.top() - popover.height(), popover.height(),
                       screen.top(), screen.height());
    }
    int x = anchor.left();
    if (popover.width() <= visibleWindow.width()) {
        x = keptWithin(x, popover.width(), visibleWindow.left(), visibleWindow.width());
    }
    x = keptWithin(x, popover.width(), screen.left(), screen.width());
    return {x, *y};
}

} // namespace tessavane
