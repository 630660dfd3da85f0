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
    if (!option.icon.isNull() || !mayKeepControlLook(*this)) {
        QPushButton::paintEvent(event);
        return;
    }
    const QString key = QStringLiteral("tessavane.pushButton:%1:%2:%3:%4:%5:%6:%7")
                            .arg(static_cast<int>(option.state))
                            .arg(static_cast<int>(option.features))
                            .arg(static_cast<int>(option.direction))
                            .arg(paletteLookKey(option.palette), font().key(), style()->name(), option.text);
    QPainter painter(this);
    drawCachedLook(painter, rect(), key, [&](QPainter& drawing, const QRectF& area) {
        option.rect = area.toRect();
        drawing.setFont(font());
        style()->drawControl(QStyle::CE_PushButton, &option, &drawing, this);
    });
}

} // namespace tessavane
