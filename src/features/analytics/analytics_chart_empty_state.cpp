/*
 * Paints a title and a wrapping explanation directly on the widget, without child labels. The size
 * hints, the height for a width and the painting all rest on the same content measurement, so the
 * height a layout grants matches what gets drawn. That measurement adds one title line, a fixed
 * gap and the detail wrapped to the width.
 */
#include "features/analytics/analytics_chart_empty_state.h"

#include "features/analytics/analytics_fonts.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tessavane {
namespace {

constexpr double emptyStateSpacing = 4;
// Shared by measuring and painting, so the detail breaks into the same lines in both.
constexpr int emptyStateDetailFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

} // namespace

AnalyticsChartEmptyState::AnalyticsChartEmptyState(std::string_view titleKey, std::string_view detailKey, bool compact,
                                                   QWidget* parent)
    : QWidget(parent)
    , m_title(localizedText(titleKey))
    , m_detail(localizedText(detailKey))
    , m_compact(compact)
{
    setObjectName(QStringLiteral("analytics.emptyState"));
    // The texts are painted rather than held in labels, so the widget itself has to expose them to
    // assistive technology.
    setAccessibleName(m_title);
    setAccessibleDescription(m_detail);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

double AnalyticsChartEmptyState::detailHeight(double width) const
{
    // The very tall box leaves the wrapped text unbounded in height, and the floor of 1 keeps a
    // zero width out of the measurement.
    return QFontMetricsF(AnalyticsFonts::caption())
        .boundingRect(QRectF(0, 0, std::max(width, 1.0), 1e6), emptyStateDetailFlags, m_detail)
        .height();
}

double AnalyticsChartEmptyState::contentHeight(double width) const
{
    return QFontMetricsF(AnalyticsFonts::captionSemibold()).height() + emptyStateSpacing + detailHeight(width);
}

int AnalyticsChartEmptyState::heightForWidth(int width) const
{
    // A compact state with 40 of content gets max(40, 72) + 2 * 4 = 80.
    const double frame = std::max(contentHeight(width), m_compact ? compactMinimumHeight : regularMinimumHeight);
    return static_cast<int>(std::ceil(frame + 2 * verticalPadding));
}

QSize AnalyticsChartEmptyState::sizeHint() const
{
    const double widest = std::max(QFontMetricsF(AnalyticsFonts::captionSemibold()).horizontalAdvance(m_title),
                                   QFontMetricsF(AnalyticsFonts::caption()).horizontalAdvance(m_detail));
    // A long detail stops widening the hint at 320 and wraps instead.
    const int width = static_cast<int>(std::ceil(std::min(widest, 320.0)));
    return QSize(width, heightForWidth(width));
}

QSize AnalyticsChartEmptyState::minimumSizeHint() const
{
    return QSize(0, heightForWidth(120));
}

void AnalyticsChartEmptyState::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double content = contentHeight(width());
    const double frame = height() - 2 * verticalPadding;
    // Centres the block vertically; at height 80 with 40 of content it starts at 4 + 16 = 20.
    // Content taller than the frame starts at the top padding.
    double y = verticalPadding + std::max((frame - content) / 2, 0.0);
    const QFont titleFont = AnalyticsFonts::captionSemibold();
    const double titleHeight = QFontMetricsF(titleFont).height();
    painter.setFont(titleFont);
    painter.setPen(TessavaneColor::textSecondary());
    painter.drawText(QRectF(0, y, width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(titleFont).elidedText(m_title, Qt::ElideRight, width()));
    y += titleHeight + emptyStateSpacing;
    painter.setFont(AnalyticsFonts::caption());
    painter.setPen(TessavaneColor::textMuted());
    painter.drawText(QRectF(0, y, width(), detailHeight(width())), emptyStateDetailFlags, m_detail);
}

} // namespace tessavane
