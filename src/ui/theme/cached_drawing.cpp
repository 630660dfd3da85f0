#include "ui/theme/cached_drawing.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <deque>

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

namespace {

// The look of `key` at `size` from the cache, drawn and kept first when it is not there.
QPixmap keptLook(const QPainter& painter, QSize size, qreal ratio, const QString& key,
                 const std::function<void(QPainter&, const QRectF&)>& paint)
{
    const QString sized = key + QStringLiteral("@%1x%2x%3:%4")
                                    .arg(size.width())
                                    .arg(size.height())
                                    .arg(ratio)
                                    .arg(static_cast<int>(painter.renderHints()));
    QPixmap look;
    if (!QPixmapCache::find(sized, &look)) {
        look = QPixmap((QSizeF(size) * ratio).toSize());
        look.setDevicePixelRatio(ratio);
        look.fill(Qt::transparent);
        QPainter drawing(&look);
        drawing.setRenderHints(painter.renderHints());
        paint(drawing, QRectF(QPointF(0, 0), QSizeF(size)));
        drawing.end();
        QPixmapCache::insert(sized, look);
    }
    return look;
}

qreal pixelRatio(const QPainter& painter)
{
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

} // namespace

void drawCachedLook(QPainter& painter, const QRect& rect, const QString& key,
                    const std::function<void(QPainter&, const QRectF&)>& paint)
{
    if (rect.isEmpty()) {
        return;
    }
    const qreal ratio = pixelRatio(painter);
    const QSize pixels = (QSizeF(rect.size()) * ratio).toSize();
    if (!drawsOnWholePixels(painter) || static_cast<qint64>(pixels.width()) * pixels.height() > largestCachedPixels) {
        paint(painter, QRectF(rect));
        return;
    }
    painter.drawPixmap(rect.topLeft(), keptLook(painter, rect.size(), ratio, key, paint));
}

void fillCachedRoundedRect(QPainter& painter, const QRect& rect, qreal radius, const QColor& color)
{
    const auto paint = [&](QPainter& drawing, const QRectF& area) {
        drawing.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(area, radius, radius);
        drawing.fillPath(shape, color);
    };
    const QString key = QStringLiteral("tessavane.roundedFill:%1:%2").arg(color.rgba()).arg(radius);
    // Each end holds a corner's arc and a column beyond it.
    const int end = static_cast<int>(std::ceil(radius)) + 1;
    const qreal ratio = pixelRatio(painter);
    if (rect.isEmpty() || rect.width() <= 2 * end + 1 || ratio != 1.0 || !drawsOnWholePixels(painter) ||
        static_cast<qint64>(2 * end + 1) * rect.height() > largestCachedPixels) {
        drawCachedLook(painter, rect, key, paint);
        return;
    }
    // Between the ends every column is the colour from top to bottom: only the ends come from a kept drawing, the
    // narrowest rectangle of that height, and the rest is filled.
    const QPixmap ends = keptLook(painter, QSize(2 * end + 1, rect.height()), ratio, key, paint);
    painter.drawPixmap(rect.topLeft(), ends, QRect(0, 0, end, rect.height()));
    painter.drawPixmap(QPoint(rect.right() + 1 - end, rect.top()), ends, QRect(end + 1, 0, end, rect.height()));
    painter.fillRect(QRect(rect.left() + end, rect.top(), rect.width() - 2 * end, rect.height()), color);
}

namespace {

QString paletteColoursKey(const QPalette& palette)
{
    QString key;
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

} // namespace

QString paletteLookKey(const QPalette& palette)
{
    // The widgets of a page draw with a few palettes in many copies: comparing a copy's brushes with a kept one costs
    // far less than naming its colours again.
    struct Named {
        QPalette palette;
        QString colours;
    };
    constexpr std::size_t keptPalettes = 8;
    thread_local std::deque<Named> named;
    auto found = std::find_if(named.begin(), named.end(), [&](const Named& kept) { return kept.palette == palette; });
    if (found == named.end()) {
        if (named.size() == keptPalettes) {
            named.pop_back();
        }
        named.push_front({palette, paletteColoursKey(palette)});
        found = named.begin();
    }
    return QString::number(static_cast<int>(palette.currentColorGroup())) + found->colours;
}

std::optional<QString> controlLookKey(const QWidget& widget, const QStyleOption& option, QStringView control,
                                      const QStringList& particulars)
{
    if (widget.testAttribute(Qt::WA_StyleSheet) || widget.style()->inherits("QStyleSheetStyle")) {
        return std::nullopt;
    }
    return QStringLiteral("tessavane.%1:%2:%3:%4:%5:%6:%7")
        .arg(control)
        .arg(static_cast<int>(option.state))
        .arg(static_cast<int>(option.direction))
        .arg(paletteLookKey(option.palette), widget.font().key(), widget.style()->name(), particulars.join(u':'));
}

} // namespace tessavane
