#include "ui/components/kept_look_combo_box.h"

#include "ui/theme/cached_drawing.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace tessavane {

void KeptLookComboBox::paintEvent(QPaintEvent* event)
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    if (option.editable || !option.currentIcon.isNull() || currentIndex() < 0 || !mayKeepControlLook(*this)) {
        QComboBox::paintEvent(event);
        return;
    }
    const QString key = QStringLiteral("tessavane.comboBox:%1:%2:%3:%4:%5:%6:%7:%8:%9")
                            .arg(static_cast<int>(option.state))
                            .arg(static_cast<int>(option.subControls))
                            .arg(static_cast<int>(option.activeSubControls))
                            .arg(option.frame ? 1 : 0)
                            .arg(static_cast<int>(option.direction))
                            .arg(paletteLookKey(option.palette), font().key(), style()->name(), option.currentText);
    QPainter painter(this);
    drawCachedLook(painter, rect(), key, [&](QPainter& drawing, const QRectF& area) {
        option.rect = area.toRect();
        // What the box's own painter starts with.
        drawing.setFont(font());
        drawing.setPen(palette().color(QPalette::Text));
        style()->drawComplexControl(QStyle::CC_ComboBox, &option, &drawing, this);
        style()->drawControl(QStyle::CE_ComboBoxLabel, &option, &drawing, this);
    });
}

} // namespace tessavane
