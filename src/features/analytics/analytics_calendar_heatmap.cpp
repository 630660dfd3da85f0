/*
 * Draws the copies added per day as a grid of tiles whose colour depends on each day's share of
 * the busiest day. The constructor does all the counting: it turns the points into day cells, then
 * derives the peak and the empty flag from them. Painting and the size hints only read those
 * results, so new data or a new day needs a new widget. When empty, a child widget fills the space
 * and nothing is painted here.
 */
#include "features/analytics/analytics_calendar_heatmap.h"

#include "features/analytics/analytics_chart_empty_state.h"
#include "features/analytics/analytics_palette.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>

namespace tessavane {
namespace {

constexpr double calendarTileRadius = 2;
// 120 / 20 gives 6 full rows. The division drops remainders, so dayCount must stay a multiple of
// columnCount or the height would lack the last row.
constexpr int calendarRowCount = AnalyticsCalendarHeatmap::dayCount / AnalyticsCalendarHeatmap::columnCount;

// Six rows of 10 and five gaps of 3 make 75.
double calendarHeight()
{
    return calendarRowCount * AnalyticsCalendarHeatmap::tileHeight +
           (calendarRowCount - 1) * AnalyticsCalendarHeatmap::tileSpacing;
}

} // namespace

// Members are initialized in the order the class declares them, so m_cells has to stay declared
// before m_peak and m_empty, which are computed from it. A list without cells also counts as
// empty.
AnalyticsCalendarHeatmap::AnalyticsCalendarHeatmap(const std::vector<AnalyticsTimePoint>& days, Timestamp now,
                                                   CalendarSettings calendar, QWidget* parent)
    : QWidget(parent)
    , m_cells(cells(days, now, calendar))
    , m_peak(peak(m_cells))
    , m_empty(std::none_of(m_cells.begin(), m_cells.end(), [](const Cell& cell) { return cell.added != 0; }))
{
    if (m_empty) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new AnalyticsChartEmptyState("intelligence.acquisition_heatmap",
                                                       "intelligence.no_activity_history_detail", true, this));
        return;
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    std::int64_t total = 0;
    for (const auto& cell : m_cells) {
        total += cell.added;
    }
    setAccessibleDescription(QString::number(total));
}

std::vector<AnalyticsCalendarHeatmap::Cell> AnalyticsCalendarHeatmap::cells(const std::vector<AnalyticsTimePoint>& days,
                                                                            Timestamp now,
                                                                            const CalendarSettings& calendar)
{
    // Keyed by the start of the day, so points from different hours of one day add up. Days
    // outside the period may enter the map but are never looked up.
    std::map<Timestamp, std::int64_t> sums;
    for (const auto& point : days) {
        if (const auto day = CalendarPeriod::start(point.date, calendar, CalendarPeriodUnit::day)) {
            sums[*day] += point.added;
        }
    }
    const auto today = CalendarPeriod::start(now, calendar, CalendarPeriodUnit::day);
    if (!today) {
        return {};
    }
    // Going back 119 days, not 120, makes today the last of the 120 cells.
    auto day = CalendarPeriod::adding(*today, calendar, CalendarStepUnit::day, -(dayCount - 1));
    if (!day) {
        return {};
    }
    std::vector<Cell> result;
    result.reserve(dayCount);
    for (int index = 0; index < dayCount && day; ++index) {
        const auto found = sums.find(*day);
        result.push_back({*day, found == sums.end() ? 0 : found->second});
        // The step must land on exactly the timestamp that CalendarPeriod::start gave for the
        // points, or the lookup misses that day. If the calendar cannot step further, the loop
        // ends with fewer cells.
        day = CalendarPeriod::adding(*day, calendar, CalendarStepUnit::day, 1);
    }
    return result;
}

QRectF AnalyticsCalendarHeatmap::tileFrame(int position, double width)
{
    // At width 357 the 19 gaps take 57, leaving 15 per tile; position 21 is then column 1, row 1,
    // at x 18 and y 13. At width 200 tiles stay 10 wide, the row needs 257, and the clamp on left
    // keeps it starting at 0.
    const double columnWidth = std::max((width - tileSpacing * (columnCount - 1)) / columnCount, minimumTileWidth);
    const double rowWidth = columnWidth * columnCount + tileSpacing * (columnCount - 1);
    const double left = std::max((width - rowWidth) / 2, 0.0);
    const int column = position % columnCount;
    const int row = position / columnCount;
    return QRectF(left + column * (columnWidth + tileSpacing), row * (tileHeight + tileSpacing), columnWidth,
                  tileHeight);
}

std::int64_t AnalyticsCalendarHeatmap::peak(const std::vector<Cell>& cells)
{
    // Starting at 1 keeps the division in paintEvent defined when no cell has a positive count.
    std::int64_t result = 1;
    for (const auto& cell : cells) {
        result = std::max(result, cell.added);
    }
    return result;
}

QSize AnalyticsCalendarHeatmap::sizeHint() const
{
    if (m_empty) {
        return QWidget::sizeHint();
    }
    return QSize(static_cast<int>(columnCount * 14 + (columnCount - 1) * tileSpacing),
                 static_cast<int>(std::ceil(calendarHeight())));
}

QSize AnalyticsCalendarHeatmap::minimumSizeHint() const
{
    if (m_empty) {
        return QWidget::minimumSizeHint();
    }
    // Zero width lets a layout narrow the widget freely, while the height is constant.
    return QSize(0, static_cast<int>(std::ceil(calendarHeight())));
}

void AnalyticsCalendarHeatmap::paintEvent(QPaintEvent*)
{
    if (m_empty) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int position = 0; position < static_cast<int>(m_cells.size()); ++position) {
        // With a peak of 8, a day of 2 gets the ratio 0.25.
        const double ratio =
            static_cast<double>(m_cells[static_cast<std::size_t>(position)].added) / static_cast<double>(m_peak);
        painter.setBrush(AnalyticsPalette::resolved(AnalyticsPalette::completion(ratio)));
        painter.drawRoundedRect(tileFrame(position, width()), calendarTileRadius, calendarTileRadius);
    }
}

} // namespace tessavane
