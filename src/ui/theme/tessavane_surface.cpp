#include "ui/theme/tessavane_surface.h"

#include "ui/theme/cached_drawing.h"
#include "ui/theme/tessavane_color.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

namespace tessavane {
namespace {

constexpr qreal glowRadius = 8;
constexpr double glowOpacity = 0.28;

QPainterPath roundedPath(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    const qreal clamped = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    path.addRoundedRect(rect, clamped, clamped);
    return path;
}

// A soft falloff of thin accent rings outside the shape, densest at its edge.
void paintGlow(QPainter& painter, const QRectF& rect, qreal radius)
{
    QColor layer = TessavaneColor::accent();
    layer.setAlphaF(static_cast<float>(glowOpacity / glowRadius));
    const auto inside = roundedPath(rect, radius);
    for (int distance = static_cast<int>(glowRadius); distance >= 1; --distance) {
        const auto ring = roundedPath(rect.adjusted(-distance, -distance, distance, distance), radius + distance);
        painter.fillPath(ring.subtracted(inside), layer);
    }
}

} // namespace

void paintTessavaneSurface(QPainter& painter, const QRectF& rect, const QColor& fill, qreal radius, bool selected)
{
    if (rect.isEmpty()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (selected) {
        paintGlow(painter, rect, radius);
    }
    painter.fillPath(roundedPath(rect, radius), fill);
    const qreal lineWidth = selected ? 1.5 : 1.0;
    QPen pen(selected ? TessavaneColor::accent() : TessavaneColor::border(), lineWidth, Qt::SolidLine, Qt::FlatCap,
             Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Inset by half the line so the stroke lies wholly inside the shape.
    const qreal half = lineWidth / 2;
    painter.drawPath(roundedPath(rect.adjusted(half, half, -half, -half), std::max<qreal>(0, radius - half)));
    painter.restore();
}

TessavaneSurface::TessavaneSurface(FillRole fill, qreal radius, bool selected, QWidget* parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_radius(radius)
    , m_selected(!selected)
{
    setSelected(selected);
}

void TessavaneSurface::setSelected(bool selected)
{
    if (m_selected == selected) {
        return;
    }
    m_selected = selected;
    // The glow lies outside the widget, so it is drawn by an effect that paints beyond its bounds. The effect is
    // made once and only switched: selection follows the pointer, and Qt sends the pointer's leave while it hides
    // the surface's children, so deleting a child then would pull it from under that walk.
    if (selected && !m_glow) {
        m_glow = new QGraphicsDropShadowEffect(this);
        m_glow->setBlurRadius(glowRadius * 2);
        m_glow->setOffset(0, 0);
        QColor color = TessavaneColor::accent();
        color.setAlphaF(static_cast<float>(glowOpacity));
        m_glow->setColor(color);
        setGraphicsEffect(m_glow);
    }
    if (m_glow) {
        m_glow->setEnabled(selected);
    }
    update();
}

void TessavaneSurface::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    const QColor fill = m_fill();
    if (m_selected) {
        // Its own glow falls outside the widget and is clipped; the effect shows it.
        paintTessavaneSurface(painter, QRectF(rect()), fill, m_radius, true);
        return;
    }
    // Tiles show the same surface by the dozen: its antialiased outline is drawn once per look and size.
    const QString key = QStringLiteral("tessavane.surface:%1:%2:%3")
                            .arg(fill.rgba())
                            .arg(TessavaneColor::border().rgba())
                            .arg(m_radius);
    drawCachedLook(painter, rect(), key, [&](QPainter& drawing, const QRectF& area) {
        paintTessavaneSurface(drawing, area, fill, m_radius, false);
    });
}

TessavaneRoundedFill::TessavaneRoundedFill(TessavaneSurface::FillRole fill, qreal radius, QWidget* parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_radius(radius)
{
}

void TessavaneRoundedFill::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.fillPath(path, m_fill());
}

} // namespace tessavane
