#pragma once

#include "models/analytics/analytics_dashboard_snapshot.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

class AnalyticsMetricLine;

// How a collection divides into named parts: a ring of sectors 132 points across with an optional figure in its
// middle, and beside it a legend of every part with its colour, count or money value and share. With `onSelect`
// each legend row is a button that hands over its row. Changes of the ring animate.
class AnalyticsDonutChart : public QWidget {
    Q_OBJECT

public:
    static constexpr int ringSide = 132;
    static constexpr double holeRatio = 0.62;
    static constexpr int collapsedLimit = 6;

    using Select = std::function<void(const AnalyticsNamedMetric&)>;
    using Identifier = std::function<std::string(const AnalyticsNamedMetric&)>;

    struct Options {
        std::vector<AnalyticsNamedMetric> rows;
        // Localization keys.
        std::string_view emptyTitleKey;
        std::string_view emptyDetailKey;
        std::optional<std::string_view> centerTitleKey;
        // Formatted by the caller; no centre without it.
        std::optional<QString> centerValue;
        // Sector sizes and legend texts from the money values, else from the counts.
        bool usesValue = false;
        std::string currency;
        Select onSelect;
        Identifier identifier;
        // Folds the rows into at most six.
        bool collapsesTail = false;
    };

    explicit AnalyticsDonutChart(Options options, QWidget* parent = nullptr);

    // The rows drawn, spoken and listed.
    static std::vector<AnalyticsNamedMetric> displayRows(const Options& options);
    // A sector's size: the value (none as 0) or the count, never below 0.
    static double measure(const AnalyticsNamedMetric& row, bool usesValue);
    // The money value in the currency when the chart uses values and the row has one, else the plain count.
    static QString annotation(const AnalyticsNamedMetric& row, bool usesValue, const std::string& currency);
    // "<name> <count>" of every display row, joined by ", ".
    static QString spokenValue(const std::vector<AnalyticsNamedMetric>& rows);

    bool showsEmptyState() const { return m_ring == nullptr; }
    QWidget* ring() const { return m_ring; }
    bool hasCenter() const { return m_center != nullptr; }
    const std::vector<AnalyticsMetricLine*>& legendLines() const { return m_lines; }
    // The sector sizes in display order.
    std::vector<double> sectorValues() const;

private:
    QWidget* m_ring = nullptr;
    QWidget* m_center = nullptr;
    std::vector<AnalyticsMetricLine*> m_lines;
};

} // namespace tessavane
