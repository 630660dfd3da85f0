#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace tessavane {

// What an empty image drop zone shows of the pointer and of a drag.
struct ImageDropFrameLook {
    bool targeted = false;
    bool hovered = false;
    // The fill while the pointer is over the zone.
    QColor hoverFill;
};

// The frame of an empty image drop zone inside `bounds`: a rounded area with a dashed muted outline, both turning to
// the accent colour (the outline solid and wider) while a drag is over it.
void paintImageDropFrame(QPainter& painter, const QRectF& bounds, qreal cornerRadius, const ImageDropFrameLook& look);

} // namespace tessavane
