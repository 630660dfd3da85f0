/*
 * Paints a button from a kept drawing when its look has a key and it has no icon, and otherwise
 * lets QPushButton paint.
 */
#include "ui/components/kept_look_push_button.h"

#include "ui/theme/cached_drawing.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace tessavane {

void KeptLookPushButton::paintEvent(QPaintEvent* event)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const std::optional<QString> key =
        controlLookKey(*this, option, u"pushButton", {QString::number(static_cast<int>(option.features)), option.text});
    if (!option.icon.isNull() || !key) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawCachedLook(painter, rect(), *key, [&](QPainter& drawing, const QRectF& area) {
        // The style lays the button out inside the option's rectangle, so that must be the area
        // handed in by the cache.
        option.rect = area.toRect();
        drawing.setFont(font());
        style()->drawControl(QStyle::CE_PushButton, &option, &drawing, this);
    });
}

} // namespace tessavane
