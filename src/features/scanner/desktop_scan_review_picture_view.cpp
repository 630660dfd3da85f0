/*
 * Holds one image and paints it over a rounded surface: a new picture replaces the old one and
 * schedules a repaint, and each paint fits whatever is held to the widget's current size, so a
 * resize needs no new picture.
 */
#include "features/scanner/desktop_scan_review_picture_view.h"

#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tessavane {

DesktopScanReviewPictureView::DesktopScanReviewPictureView(QWidget* parent)
    : QWidget(parent)
{
}

void DesktopScanReviewPictureView::setPicture(QImage picture)
{
    if (picture.isNull() && m_picture.isNull()) {
        return;
    }
    // Copies of a QImage share a cache key until one is modified, so setting the same picture
    // again costs no repaint.
    if (!picture.isNull() && !m_picture.isNull() && picture.cacheKey() == m_picture.cacheKey()) {
        return;
    }
    m_picture = std::move(picture);
    update();
}

void DesktopScanReviewPictureView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, TessavaneColor::surfaceElevated());
    painter.setClipPath(shape);
    if (m_picture.isNull()) {
        const int side = QFontMetrics(TessavaneTypography::title2()).height();
        painter.drawPixmap(QPointF((width() - side) / 2.0, (height() - side) / 2.0),
                           symbolPixmap("photo", side, TessavaneColor::textMuted()));
        return;
    }
    // An 800 by 400 picture in a 400 by 400 widget becomes 400 by 200, drawn from y 0 with the
    // spare height below it; a narrower one is centred sideways.
    const QSizeF fitted = QSizeF(m_picture.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF((width() - fitted.width()) / 2.0, 0), fitted), m_picture);
}

} // namespace tessavane
