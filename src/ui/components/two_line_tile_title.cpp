/*
 * Paints a string as up to two headline lines, splitting it anew at the current width on each
 * paint, so no layout is stored.
 */
#include "ui/components/two_line_tile_title.h"

#include "ui/components/tz_card_tile.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QPainter>

#include <utility>

namespace tessavane {

TwoLineTileTitle::TwoLineTileTitle(QString title, int height, QWidget* parent)
    : QWidget(parent)
    , m_title(std::move(title))
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TwoLineTileTitle::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QFont font = TessavaneTypography::headline();
    painter.setFont(font);
    painter.setPen(TessavaneColor::textPrimary());
    const QFontMetricsF metrics(font);
    // The point given to drawText is the baseline: starting at 0 would put the first line above
    // the widget's top edge.
    double y = metrics.ascent();
    for (const QString& line : cardTileTitleLines(m_title, font, width())) {
        painter.drawText(QPointF(0, y), line);
        y += metrics.lineSpacing();
    }
}

} // namespace tessavane
