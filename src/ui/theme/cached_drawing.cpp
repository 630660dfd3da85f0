#include "ui/theme/cached_drawing.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>

#include <cmath>

namespace tessavane {
namespace {

// About a megabyte a look at most, so a few dozen fit the cache beside the symbols.
constexpr qint64 largestCachedPixels = 512 * 512;

bool drawsOnWholePixels(const QPainter& painter)
{
    const QTransform& transform = painter.worldTransform();
    return transform.type() <= QTransform::TxTranslate && transform.dx() == std::round(transform.dx()) &&
           transform.dy() == std::round(transform.dy());
}

} // namespace

void drawCachedLook(QPainter& painter, const QRect& rect, const QString& key,
                    const std::function<void(QPainter&, const QRectF&)>& paint)
{
    if (rect.isEmpty()) {
        return;
    }
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels = (QSizeF(rect.size()) * ratio).toSize();
    if (!drawsOnWholePixels(painter) || static_cast<qint64>(pixels.width()) * pixels.height() > largestCachedPixels) {
        paint(painter, QRectF(rect));
        return;
    }
    const QString sized = key + QStringLiteral("@%1x%2x%3:%4")
                                    .arg(rect.width())
                                    .arg(rect.height())
                                    .arg(ratio)
                                    .arg(static_cast<int>(painter.renderHints()));
    QPixmap look;
    if (!QPixmapCache::find(sized, &look)) {
        look = QPixmap(pixels);
        look.setDevicePixelRatio(ratio);
        look.fill(Qt::transparent);
        QPainter drawing(&look);
        drawing.setRenderHints(painter.renderHints());
        paint(drawing, QRectF(QPointF(0, 0), QSizeF(rect.size())));
        drawing.end();
        QPixmapCache::insert(sized, look);
    }
    painter.drawPixmap(rect.topLeft(), look);
}

QString paletteLookKey(const QPalette& palette)
{
    QString key = QString::number(static_cast<int>(palette.currentColorGroup()));
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const QBrush& brush =
                palette.brush(static_cast<QPalette::ColorGroup>(group), static_cast<QPalette::ColorRole>(role));
            if (brush.style() != Qt::SolidPattern && brush.style() != Qt::NoBrush) {
                return QStringLiteral("palette%1").arg(palette.cacheKey());
            }
            key += QLatin1Char(brush.style() == Qt::NoBrush ? '-' : ':');
            key += QString::number(brush.color().rgba(), 16);
        }
    }
    return key;
}

} // namespace tessavane
