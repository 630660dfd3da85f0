#include "features/analytics/analytics_metric_line.h"

#include "features/analytics/analytics_fonts.h"
#include "ui/theme/tessavane_color.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tessavane {
namespace {

constexpr double metricLineMinimumGap = 4;

double swatchSize(AnalyticsMetricLineContent::Swatch swatch)
{
    return swatch == AnalyticsMetricLineContent::Swatch::dot ? 8 : 10;
}

QFont nameFont(const AnalyticsMetricLineContent& content)
{
    return content.semiboldName ? AnalyticsFonts::captionSemibold() : AnalyticsFonts::caption();
}

} // namespace

AnalyticsMetricLine::AnalyticsMetricLine(AnalyticsMetricLineContent content, std::function<void()> action,
                                         const std::optional<std::string>& identifier, QWidget* parent)
    : AnalyticsPressableWidget(std::move(action), identifier, parent)
    , m_content(std::move(content))
{
    setAccessibleName(m_content.name);
    setAccessibleDescription(m_content.annotation);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

AnalyticsMetricLine*
AnalyticsMetricLine::forMetric(AnalyticsMetricLineContent content, const AnalyticsNamedMetric& metric,
                               const std::function<void(const AnalyticsNamedMetric&)>& onSelect,
                               const std::function<std::string(const AnalyticsNamedMetric&)>& identifier,
                               QWidget* parent)
{
    std::function<void()> action;
    std::optional<std::string> id;
    if (onSelect) {
        action = [onSelect, metric] { onSelect(metric); };
        if (identifier) {
            id = identifier(metric);
        }
    }
    return new AnalyticsMetricLine(std::move(content), std::move(action), id, parent);
}

QSize AnalyticsMetricLine::sizeHint() const
{
    const QFontMetricsF caption(AnalyticsFonts::caption());
    double width = swatchSize(m_content.swatch) + m_content.spacing +
                   QFontMetricsF(nameFont(m_content)).horizontalAdvance(m_content.name) + metricLineMinimumGap +
                   caption.horizontalAdvance(m_content.annotation);
    if (m_content.rank) {
        width += rankWidth + m_content.spacing;
    }
    if (m_content.percent) {
        width += m_content.spacing + QFontMetricsF(AnalyticsFonts::caption2()).horizontalAdvance(*m_content.percent);
    }
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(caption.height())));
}

QSize AnalyticsMetricLine::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void AnalyticsMetricLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double lineHeight = height();
    const double spacing = m_content.spacing;
    const QFont caption = AnalyticsFonts::caption();
    const QFont caption2 = AnalyticsFonts::caption2();
    double left = 0;
    double right = width();

    if (m_content.rank) {
        painter.setFont(caption);
        painter.setPen(TessavaneColor::textMuted());
        painter.drawText(QRectF(0, 0, rankWidth, lineHeight), Qt::AlignRight | Qt::AlignVCenter, *m_content.rank);
        left += rankWidth + spacing;
    }
    const double swatch = swatchSize(m_content.swatch);
    const QRectF swatchRect(left, (lineHeight - swatch) / 2, swatch, swatch);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AnalyticsPalette::resolved(m_content.color));
    if (m_content.swatch == AnalyticsMetricLineContent::Swatch::dot) {
        painter.drawEllipse(swatchRect);
    } else {
        painter.drawRoundedRect(swatchRect, 2, 2);
    }
    left += swatch + spacing;

    if (m_content.percent) {
        painter.setFont(caption2);
        painter.setPen(TessavaneColor::textMuted());
        const double percentWidth = QFontMetricsF(caption2).horizontalAdvance(*m_content.percent);
        painter.drawText(QRectF(right - percentWidth, 0, percentWidth, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                         *m_content.percent);
        right -= percentWidth + spacing;
    }
    painter.setFont(caption);
    painter.setPen(TessavaneColor::textSecondary());
    const double annotationWidth = QFontMetricsF(caption).horizontalAdvance(m_content.annotation);
    painter.drawText(QRectF(right - annotationWidth, 0, annotationWidth, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                     m_content.annotation);
    right -= annotationWidth + metricLineMinimumGap;

    const QFont name = nameFont(m_content);
    painter.setFont(name);
    painter.setPen(TessavaneColor::textPrimary());
    const double nameWidth = std::max(right - left, 0.0);
    painter.drawText(QRectF(left, 0, nameWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(name).elidedText(m_content.name, Qt::ElideRight, nameWidth));
}

} // namespace tessavane
