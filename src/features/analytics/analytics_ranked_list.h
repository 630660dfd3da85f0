#pragma once

#include "models/analytics/analytics_dashboard_snapshot.h"

#include <QWidget>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

class AnalyticsMetricLine;

// A short numbered list of metrics: rank, colour dot, name and count, at most the first eight rows as given. With
// `onSelect` every row is a button that hands over its row; without, rows are inert and carry no identifier.
class AnalyticsRankedList : public QWidget {
    Q_OBJECT

public:
    static constexpr std::size_t rowLimit = 8;
    static constexpr int rowSpacing = 6;

    using Select = std::function<void(const AnalyticsNamedMetric&)>;
    using Identifier = std::function<std::string(const AnalyticsNamedMetric&)>;

    // The two texts are localization keys of the empty state.
    AnalyticsRankedList(std::vector<AnalyticsNamedMetric> rows, std::string_view emptyTitleKey,
                        std::string_view emptyDetailKey, Select onSelect = {}, Identifier identifier = {},
                        QWidget* parent = nullptr);

    bool showsEmptyState() const { return m_lines.empty(); }
    const std::vector<AnalyticsMetricLine*>& lines() const { return m_lines; }

private:
    std::vector<AnalyticsNamedMetric> m_rows;
    std::vector<AnalyticsMetricLine*> m_lines;
};

} // namespace tessavane
