/*
 * Paints a rounded fill and then its outline, with a drag taking precedence over hovering in both.
 */
#include "ui/components/image_drop_frame.h"

#include "ui/theme/tessavane_color.h"

#include <QPainter>
#include <QPainterPath>

namespace tessavane {

void paintImageDropFrame(QPainter& painter, const QRectF& bounds, qreal cornerRadius, const ImageDropFrameLook& look)
{
    const double lineWidth = look.targeted ? 2.0 : 1.5;
    // The pen straddles the path, so an inset of half its width keeps the stroke within the
    // bounds: 1 for a width of 2, 0.75 for 1.5.
    const QRectF area = bounds.adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2);
    QPainterPath shape;
    shape.addRoundedRect(area, cornerRadius, cornerRadius);
    QColor fill =
        look.targeted ? TessavaneColor::accent() : (look.hovered ? look.hoverFill : TessavaneColor::surface());
    // Only the fill turns translucent during a drag; the outline keeps the full accent colour.
    if (look.targeted) {
        fill.setAlphaF(0.16f);
    }
    painter.fillPath(shape, fill);

    QColor stroke = look.targeted ? TessavaneColor::accent() : TessavaneColor::textMuted();
    if (!look.targeted) {
        stroke.setAlphaF(look.hovered ? 0.55f : 0.35f);
    }
    QPen pen(stroke, lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    // At width 1.5 the entries are about 5.33 and 4.
    if (!look.targeted) {
        // Dashes of 8 points with gaps of 6, in units of the line width.
        pen.setDashPattern({8 / lineWidth, 6 / lineWidth});
    }
    painter.setPen(pen);
    painter.drawPath(shape);
}

} // namespace tessavane
