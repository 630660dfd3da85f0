#pragma once

#include "features/analytics/analytics_palette.h"
#include "models/analytics/analytics_dashboard_snapshot.h"

#include <QRectF>
#include <QWidget>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

class AnalyticsMetricLine;

// A whole divided into named parts: an 18-point bar cut into coloured segments as wide as the parts' counts (at
// least 2 points each where the bar allows), and below it a legend line per part with its swatch, name, count and
// share. With `onSelect` each legend line is a button that hands over its row.
class AnalyticsDistributionStrip : public QWidget {
    Q_OBJECT

public:
    static constexpr double barHeight = 18;
    static constexpr int legendSpacing = 8;

    using Select = std::function<void(const AnalyticsNamedMetric&)>;
    using Identifier = std::function<std::string(const AnalyticsNamedMetric&)>;

    // The two texts are localization keys of the empty state.
    AnalyticsDistributionStrip(std::vector<AnalyticsNamedMetric> rows, std::string_view emptyTitleKey,
                               std::string_view emptyDetailKey, Select onSelect = {}, Identifier identifier = {},
                               QWidget* parent = nullptr);

    bool showsEmptyState() const { return m_rows.empty(); }
    const std::vector<AnalyticsMetricLine*>& legendLines() const { return m_lines; }
    // The segments of the bar at a width, in row order.
    std::vector<QRectF> segmentFrames(double width) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<AnalyticsNamedMetric> m_rows;
    std::vector<std::int64_t> m_counts;
    // Classifying a row's name is costly; the theme is applied only when drawn.
    std::vector<AnalyticsColor> m_colors;
    std::vector<AnalyticsMetricLine*> m_lines;
};

} // namespace tessavane
