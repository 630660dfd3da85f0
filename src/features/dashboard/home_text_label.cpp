/*
 * Draws plain text after asking a function for the current colour and writing it into the palette
 * at each paint.
 */
#include "features/dashboard/home_text_label.h"

namespace tessavane {

HomeTextLabel::HomeTextLabel(const QString& text, const QFont& font, ColorRole color, QWidget* parent)
    : QLabel(text, parent)
    , m_color(color)
{
    setFont(font);
    setTextFormat(Qt::PlainText);
}

void HomeTextLabel::paintEvent(QPaintEvent* event)
{
    const QColor color = m_color();
    // Setting a palette requests another paint, so writing it unconditionally would keep the label
    // repainting.
    if (palette().color(QPalette::WindowText) != color) {
        QPalette colors = palette();
        colors.setColor(QPalette::WindowText, color);
        setPalette(colors);
    }
    QLabel::paintEvent(event);
}

} // namespace tessavane
