#include "ui/components/kept_look_scroll_bar.h"

#include "ui/theme/cached_drawing.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace tessavane {

void KeptLookScrollBar::paintEvent(QPaintEvent* event)
{
    if (sliderPosition() != minimum() || isSliderDown() || underMouse() || !mayKeepControlLook(*this)) {
        QScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    // What the bar's own paint sets when nothing is pressed or hovered.
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    const QString key = QStringLiteral("tessavane.scrollBar:%1:%2:%3:%4:%5:%6:%7:%8:%9")
                            .arg(static_cast<int>(option.state))
                            .arg(static_cast<int>(option.orientation))
                            .arg(option.minimum)
                            .arg(option.maximum)
                            .arg(option.pageStep)
                            .arg(option.upsideDown ? 1 : 0)
                            .arg(static_cast<int>(option.direction))
                            .arg(paletteLookKey(option.palette), style()->name());
    QPainter painter(this);
    drawCachedLook(painter, rect(), key, [&](QPainter& drawing, const QRectF& area) {
        option.rect = area.toRect();
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &drawing, this);
    });
}

} // namespace tessavane
