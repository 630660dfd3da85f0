/*
 * Builds a fixed column of metric lines from rows that are taken in the order given, so a row's
 * rank is simply its position. The lines are also recorded in m_lines in display order, and an
 * empty m_lines is what marks the empty state.
 */
#include "features/analytics/analytics_ranked_list.h"

#include "features/analytics/analytics_chart_empty_state.h"
#include "features/analytics/analytics_metric_line.h"
#include "features/analytics/analytics_palette.h"

#include <QVBoxLayout>

namespace tessavane {

AnalyticsRankedList::AnalyticsRankedList(std::vector<AnalyticsNamedMetric> rows, std::string_view emptyTitleKey,
                                         std::string_view emptyDetailKey, Select onSelect, Identifier identifier,
                                         QWidget* parent)
    : QWidget(parent)
    , m_rows(std::move(rows))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(rowSpacing);
    if (m_rows.empty()) {
        column->addWidget(new AnalyticsChartEmptyState(emptyTitleKey, emptyDetailKey, true, this));
        // Leaves m_lines empty, which showsEmptyState() relies on.
        return;
    }
    const std::size_t shown = std::min(m_rows.size(), rowLimit);
    for (std::size_t position = 0; position < shown; ++position) {
        // Refers to the member, since the `rows` argument has been moved from.
        const AnalyticsNamedMetric& row = m_rows[position];
        AnalyticsMetricLineContent content{
            .rank = QString::number(position + 1),
            .color = AnalyticsPalette::color(row.id, row.name),
            .swatch = AnalyticsMetricLineContent::Swatch::dot,
            .name = QString::fromStdString(row.name),
            .semiboldName = true,
            .annotation = QString::number(row.count),
            .percent = std::nullopt,
            .spacing = 8,
        };
        // The content is built afresh for each row and can be moved; onSelect and identifier must
        // stay intact for the next pass.
        auto* line = AnalyticsMetricLine::forMetric(std::move(content), row, onSelect, identifier, this);
        m_lines.push_back(line);
        column->addWidget(line);
    }
}

} // namespace tessavane
