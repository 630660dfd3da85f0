/*
 * Paints a combo box from a kept drawing where a key can describe its look, and leaves the other
 * cases to QComboBox. One style option feeds both the key and the style calls, so what the drawing
 * shows has to be in the key.
 */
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
    const std::optional<QString> key = controlLookKey(*this, option, u"comboBox",
                                                      {QString::number(static_cast<int>(option.subControls)),
                                                       QString::number(static_cast<int>(option.activeSubControls)),
                                                       QString::number(option.frame ? 1 : 0), option.currentText});
    // The key holds the current text but no icon, and an index below 0 means there is no current
    // item to show.
    if (option.editable || !option.currentIcon.isNull() || currentIndex() < 0 || !key) {
        QComboBox::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawCachedLook(painter, rect(), *key, [&](QPainter& drawing, const QRectF& area) {
        option.rect = area.toRect();
        // What the box's own painter starts with.
        drawing.setFont(font());
        drawing.setPen(palette().color(QPalette::Text));
        style()->drawComplexControl(QStyle::CC_ComboBox, &option, &drawing, this);
        // Drawn second, so the text lies on top of the frame.
        style()->drawControl(QStyle::CE_ComboBoxLabel, &option, &drawing, this);
    });
}

} // namespace tessavane
