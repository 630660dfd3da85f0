/*
 * Paints a bar of coloured segments and lists the same parts as legend lines below it. The
 * constructor prepares counts, colours and legend lines in row order, and painting later matches
 * them to the segment frames by index. The frames are computed from the current width at each
 * paint, so resizing needs no stored geometry.
 */
#include "features/analytics/analytics_distribution_strip.h"

#include "features/analytics/analytics_chart_empty_state.h"
#include "features/analytics/analytics_distribution_layout.h"
#include "features/analytics/analytics_metric_line.h"
#include "features/analytics/analytics_palette.h"
#include "foundation/money/money_formatter.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace tessavane {
namespace {

constexpr double stripSegmentRadius = 3;

std::optional<QString> percentText(const std::optional<Decimal>& share)
{
    const auto text = MoneyFormatter::percent(share);
    return text ? std::optional(QString::fromStdString(*text)) : std::nullopt;
}

} // namespace

// With no rows the empty state is the only child, and the counts, colours and legend lines stay
// empty. Painting tests for the same condition.
AnalyticsDistributionStrip::AnalyticsDistributionStrip(std::vector<AnalyticsNamedMetric> rows,
                                                       std::string_view emptyTitleKey, std::string_view emptyDetailKey,
                                                       Select onSelect, Identifier identifier, QWidget* parent)
    : QWidget(parent)
    , m_rows(std::move(rows))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(legendSpacing);
    if (m_rows.empty()) {
        column->addWidget(new AnalyticsChartEmptyState(emptyTitleKey, emptyDetailKey, true, this));
        return;
    }
    // This keeps the top of the widget free for the bar, which is painted there and is not a child
    // widget.
    column->addSpacing(static_cast<int>(barHeight));
    m_counts.reserve(m_rows.size());
    m_colors.reserve(m_rows.size());
    m_lines.reserve(m_rows.size());
    for (const auto& row : m_rows) {
        // Negative counts are raised to 0 for the bar only; the legend prints the row's own count.
        m_counts.push_back(std::max<std::int64_t>(row.count, 0));
        m_colors.push_back(AnalyticsPalette::color(row.id, row.name));
        AnalyticsMetricLineContent content{
            .rank = std::nullopt,
            .color = m_colors.back(),
            .swatch = AnalyticsMetricLineContent::Swatch::square,
            .name = QString::fromStdString(row.name),
            .semiboldName = false,
            .annotation = QString::number(row.count),
            .percent = percentText(row.share),
            .spacing = 6,
        };
        auto* line = AnalyticsMetricLine::forMetric(std::move(content), row, onSelect, identifier, this);
        m_lines.push_back(line);
        column->addWidget(line);
    }
    // The bar's segments are painted; accessibility reads them as one text of names and counts.
    QStringList segments;
    for (const auto& row : m_rows) {
        segments.append(QString::fromStdString(row.name) + QLatin1Char(' ') + QString::number(row.count));
    }
    setAccessibleDescription(segments.join(QStringLiteral(", ")));
}

// Counts 3 and 1 at width 102 get a gap of 2 and share 100 points: the first frame starts at 0 and
// is 75 wide, the second starts at 77 and is 25 wide.
std::vector<QRectF> AnalyticsDistributionStrip::segmentFrames(double width) const
{
    const double gap = AnalyticsDistributionLayout::gap(static_cast<int>(m_counts.size()), width);
    const auto widths = AnalyticsDistributionLayout::segmentWidths(m_counts, width, gap);
    std::vector<QRectF> frames;
    frames.reserve(widths.size());
    double x = 0;
    for (const double segment : widths) {
        frames.emplace_back(x, 0, segment, barHeight);
        x += segment + gap;
    }
    return frames;
}

void AnalyticsDistributionStrip::paintEvent(QPaintEvent*)
{
    if (m_rows.empty()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(QRectF(0, 0, width(), barHeight));
    painter.setPen(Qt::NoPen);
    const auto frames = segmentFrames(width());
    for (std::size_t index = 0; index < frames.size(); ++index) {
        // Skipping the drawing, not the index, keeps the later segments matched to their colours.
        if (frames[index].width() <= 0) {
            continue;
        }
        painter.setBrush(AnalyticsPalette::resolved(m_colors[index]));
        painter.drawRoundedRect(frames[index], stripSegmentRadius, stripSegmentRadius);
    }
}

} // namespace tessavane
