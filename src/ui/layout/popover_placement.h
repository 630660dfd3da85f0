#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace tessavane {

// Where a popover opening from an anchor goes, all rectangles in global coordinates: below the anchor, or above
// it where there is no room below; inside the window when it fits there, else inside the screen; left-aligned with
// the anchor, moved in from an edge of the window (or else the screen) it would cross.
QPoint popoverPosition(const QRect& anchor, const QSize& popover, const QRect& window, const QRect& screen);

} // namespace tessavane
