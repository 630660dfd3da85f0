#pragma once

#include "foundation/time/calendar_period.h"
#include "models/analytics/analytics_dashboard_snapshot.h"

#include <QRectF>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace tessavane {

// The copies added on each of the last 120 days, oldest at the top left and today at the bottom right, in 6 rows
// of 20 tiles coloured by the day's share of the busiest day. Days outside the period are ignored; with no day of
// activity it shows its empty state.
class AnalyticsCalendarHeatmap : public QWidget {
    Q_OBJECT

public:
    static constexpr int dayCount = 120;
    static constexpr int columnCount = 20;
    static constexpr double tileHeight = 10;
    static constexpr double minimumTileWidth = 10;
    static constexpr double tileSpacing = 3;

    struct Cell {
        // The start of the day.
        Timestamp date{};
        std::int64_t added = 0;

        friend bool operator==(const Cell&, const Cell&) = default;
    };

    // The day that ends the period is the one holding `now`, in `calendar`.
    explicit AnalyticsCalendarHeatmap(const std::vector<AnalyticsTimePoint>& days,
                                      Timestamp now = Timestamp::clock::now(),
                                      CalendarSettings calendar = CalendarSettings::current(),
                                      QWidget* parent = nullptr);

    // One per day from 119 days before the day of `now` to that day, the points of each day summed; empty when
    // the calendar cannot tell the days.
    static std::vector<Cell> cells(const std::vector<AnalyticsTimePoint>& days, Timestamp now,
                                   const CalendarSettings& calendar);
    // The tile of a position in a grid `width` wide: 20 flexible columns of at least 10 points.
    static QRectF tileFrame(int position, double width);
    // The largest day, at least 1.
    static std::int64_t peak(const std::vector<Cell>& cells);

    bool showsEmptyState() const { return m_empty; }
    const std::vector<Cell>& shownCells() const { return m_cells; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Cell> m_cells;
    std::int64_t m_peak = 1;
    bool m_empty = true;
};

} // namespace tessavane
