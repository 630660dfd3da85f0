/*
 * Paints a localized title centred in an accent capsule; the title is looked up once, at
 * construction, and sizing and painting share one font so that the measured text is the text
 * drawn.
 */
#include "features/catalog_browser/catalog_result_type_badge.h"

#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tessavane {
namespace {

constexpr qreal horizontalInset = 6;
constexpr qreal verticalInset = 2;

} // namespace

CatalogResultTypeBadge::CatalogResultTypeBadge(const std::string& titleKey, QWidget* parent)
    : QWidget(parent)
    , m_title(localizedText(titleKey))
{
    setObjectName("catalogResultTypeBadge");
    setAccessibleName(m_title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont CatalogResultTypeBadge::titleFont()
{
    QFont font = TessavaneTypography::caption2();
    font.setWeight(QFont::DemiBold);
    return font;
}

QSize CatalogResultTypeBadge::sizeHint() const
{
    const QFontMetricsF metrics(titleFont());
    // Rounding up keeps a fractional width from being cut off: an advance of 30.2 plus two insets
    // of 6 is 42.2, so the badge asks for 43.
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(m_title) + 2 * horizontalInset)),
                 static_cast<int>(std::ceil(metrics.height() + 2 * verticalInset)));
}

void CatalogResultTypeBadge::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    QPainterPath capsule;
    // A radius of half the height turns both ends into semicircles; a height of 18 gives 9.
    capsule.addRoundedRect(area, area.height() / 2, area.height() / 2);
    painter.fillPath(capsule, TessavaneColor::accent());
    painter.setFont(titleFont());
    painter.setPen(TessavaneColor::onAccent());
    painter.drawText(area, Qt::AlignCenter, m_title);
}

} // namespace tessavane
