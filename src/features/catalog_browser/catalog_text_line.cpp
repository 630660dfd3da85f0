/*
 * Paints one line of text, calling the font and colour functions anew whenever it measures or
 * draws, so a repaint picks up their current values. The size hint asks for the whole text but the
 * minimum allows zero width, and shownText() elides what the layout doesn't grant.
 */
#include "features/catalog_browser/catalog_text_line.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tessavane {

CatalogTextLine::CatalogTextLine(const QString& text, FontRole font, ColorRole color, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_font(font)
    , m_color(color)
{
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void CatalogTextLine::setText(const QString& text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    setAccessibleName(text);
    // The text's width is part of sizeHint(), so the layout has to ask again; an alignment change
    // only needs the repaint.
    updateGeometry();
    update();
}

void CatalogTextLine::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

// Hides QWidget::font(), so a font given through setFont() changes neither the measuring nor the
// drawing.
QFont CatalogTextLine::font() const
{
    return m_font();
}

QString CatalogTextLine::shownText() const
{
    return QFontMetricsF(font()).elidedText(m_text, Qt::ElideRight, width());
}

QSize CatalogTextLine::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(m_text))),
                 static_cast<int>(std::ceil(metrics.height())));
}

QSize CatalogTextLine::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void CatalogTextLine::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(m_color());
    painter.drawText(rect(), static_cast<int>(m_alignment), shownText());
}

} // namespace tessavane
