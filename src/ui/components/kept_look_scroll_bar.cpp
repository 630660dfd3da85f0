/*
 * Paints a resting scroll bar at its minimum from a kept drawing and passes other states to
 * QScrollBar.
 */
#include "ui/components/kept_look_scroll_bar.h"

#include "ui/theme/cached_drawing.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace tessavane {

void KeptLookScrollBar::paintEvent(QPaintEvent* event)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    // What the bar's own paint sets when nothing is pressed or hovered.
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    // The position is left out because only the minimum gets as far as the cache. The range and
    // page step are in because the style sizes the slider from them.
    const std::optional<QString> key =
        controlLookKey(*this, option, u"scrollBar",
                       {QString::number(static_cast<int>(option.orientation)), QString::number(option.minimum),
                        QString::number(option.maximum), QString::number(option.pageStep),
                        QString::number(option.upsideDown ? 1 : 0)});
    // Dragging and hovering highlight parts that the fixed sub-controls above do not describe, so
    // those states are not kept.
    if (sliderPosition() != minimum() || isSliderDown() || underMouse() || !key) {
        QScrollBar::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawCachedLook(painter, rect(), *key, [&](QPainter& drawing, const QRectF& area) {
        option.rect = area.toRect();
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &drawing, this);
    });
}

} // namespace tessavane
