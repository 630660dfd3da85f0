#pragma once

#include "models/analytics/analytics_dashboard_snapshot.h"

#include <QList>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <string_view>
#include <vector>

namespace tessavane {

class AnalyticsChartEmptyState;

// The copies added per period, or the running total, as a translucent area under an accent line with a dot per
// point (while there are at most 40), over dates, 152 points high. No points: the compact empty state. Changes of
// the chart animate.
class AnalyticsLineChart : public QWidget {
    Q_OBJECT

public:
    static constexpr int chartHeight = 152;
    static constexpr std::size_t dotLimit = 40;

    using Value = std::function<std::int64_t(const AnalyticsTimePoint&)>;

    AnalyticsLineChart(std::vector<AnalyticsTimePoint> points, std::string_view emptyTitleKey,
                       std::string_view emptyDetailKey, Value value, QWidget* parent = nullptr);

    // A point has a dot when its value is not 0 and the series has at most 40 points.
    static bool hasDot(std::int64_t value, std::size_t pointCount);

    bool showsEmptyState() const { return m_chart == nullptr; }
    // Milliseconds since 1970 against the plotted value.
    QList<QPointF> plottedPoints() const;
    // Points drawn with a dot.
    QList<QPointF> dots() const;

private:
    QWidget* m_chart = nullptr;
};

// The collection's value over time: area and line over dates, 152 points high. Fewer than two valuations: the compact
// empty state.
class AnalyticsValueLineChart : public QWidget {
    Q_OBJECT

public:
    static constexpr int chartHeight = 152;

    // `currency` names the values; the axis shows plain numbers.
    AnalyticsValueLineChart(std::vector<AnalyticsValuePoint> points, std::string currency,
                            std::string_view emptyTitleKey, std::string_view emptyDetailKey, QWidget* parent = nullptr);

    bool showsEmptyState() const { return m_chart == nullptr; }
    QList<QPointF> plottedPoints() const;

private:
    QWidget* m_chart = nullptr;
};

} // namespace tessavane
