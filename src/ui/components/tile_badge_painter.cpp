/*
 * Paints a small round badge whose symbol and colour depend on its kind. tileBadgeSize derives the
 * natural size from the caption font, and paintTileBadge works back from the rectangle it is
 * given, so both must use the same inset.
 */
#include "ui/components/tile_badge_painter.h"

#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QFontInfo>
#include <QPainter>

namespace tessavane {
namespace {

constexpr qreal inset = 5;
constexpr double circleOpacity = 0.65;

qreal symbolSide()
{
    QFont font = TessavaneTypography::caption2();
    font.setBold(true);
    // QFontInfo gives the pixel size of the font actually matched, even when the font was set in
    // points.
    return QFontInfo(font).pixelSize();
}

} // namespace

std::string_view tileBadgeSymbolName(TileBadgeKind kind)
{
    switch (kind) {
    case TileBadgeKind::favorite:
        return "star.fill";
    case TileBadgeKind::graded:
        return "seal.fill";
    case TileBadgeKind::trade:
        return "arrow.left.arrow.right";
    case TileBadgeKind::sale:
        return "tag.fill";
    case TileBadgeKind::audit:
        return "exclamationmark.triangle.fill";
    case TileBadgeKind::owned:
        return "checkmark";
    }
    // Reached only by a value outside the enum, which is then drawn like an owned badge;
    // tileBadgeColor falls back the same way.
    return "checkmark";
}

QColor tileBadgeColor(TileBadgeKind kind)
{
    switch (kind) {
    case TileBadgeKind::favorite:
    case TileBadgeKind::owned:
        return TessavaneColor::highlight();
    case TileBadgeKind::graded:
        return TessavaneColor::accent();
    case TileBadgeKind::trade:
        return TessavaneColor::accentSecondary();
    case TileBadgeKind::sale:
        return TessavaneColor::specialty();
    case TileBadgeKind::audit:
        return TessavaneColor::warning();
    }
    return TessavaneColor::highlight();
}

QSizeF tileBadgeSize()
{
    const qreal side = symbolSide() + 2 * inset;
    return {side, side};
}

void paintTileBadge(QPainter& painter, const QRectF& rect, TileBadgeKind kind)
{
    // Undoes the sum in tileBadgeSize: a badge 21 wide leaves 11 for the symbol. At a width of 10
    // or less only the circle is drawn.
    const qreal symbol = rect.width() - 2 * inset;
    const QRectF& circle = rect;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, static_cast<float>(circleOpacity)));
    painter.drawEllipse(circle);
    if (symbol > 0) {
        const QPixmap pixmap = symbolPixmap(tileBadgeSymbolName(kind), static_cast<int>(symbol), tileBadgeColor(kind));
        // The pixmap is requested at a whole size, then its full pixel area is stretched to the
        // exact one: 11.6 asks for 11 and fills 11.6.
        painter.drawPixmap(QRectF(circle.topLeft() + QPointF(inset, inset), QSizeF(symbol, symbol)), pixmap,
                           QRectF(pixmap.rect()));
    }
    painter.restore();
}

} // namespace tessavane
