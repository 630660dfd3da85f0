#pragma once

#include <QColor>
#include <QWidget>

class QGraphicsDropShadowEffect;
class QPainter;
class QRectF;

namespace tessavane {

// The brand frame of panels and tiles: `fill` in a rounded rectangle of `radius`, a border drawn wholly inside it
// (1 pt border colour, or 1.5 pt accent when selected) and, when selected, an accent glow of radius 8 at 0.28
// opacity around it. The glow reaches 8 pt beyond `rect`; callers that want it visible leave that margin.
void paintTessavaneSurface(QPainter& painter, const QRectF& rect, const QColor& fill, qreal radius, bool selected);

// A container that paints the surface behind its children, over its whole rectangle. The fill is a role read while
// painting, so an appearance switch repaints it with the other scheme's value.
class TessavaneSurface : public QWidget {
    Q_OBJECT

public:
    using FillRole = QColor (*)();

    explicit TessavaneSurface(FillRole fill, qreal radius = 12, bool selected = false, QWidget* parent = nullptr);

    qreal radius() const { return m_radius; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FillRole m_fill;
    qreal m_radius;
    bool m_selected;
    QGraphicsDropShadowEffect* m_glow = nullptr;
};

// A plain rounded fill behind its children, without the surface's border: the inset cards of sheets and sections.
class TessavaneRoundedFill : public QWidget {
public:
    explicit TessavaneRoundedFill(TessavaneSurface::FillRole fill, qreal radius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TessavaneSurface::FillRole m_fill;
    qreal m_radius;
};

} // namespace tessavane
