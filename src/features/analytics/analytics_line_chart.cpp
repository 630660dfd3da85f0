/*
 * Turns dated counts or values into a Qt chart, or into an empty-state widget when there are too
 * few points. Both widgets convert their points in the constructor and pass them to
 * makeTimeChart(), which builds series and axes, sets the ranges, applies the colours and wraps
 * the chart in a view. In the empty case m_chart stays null, which is what showsEmptyState()
 * tests. plottedPoints() and dots() find their series by position, so the order in which series
 * are added must not change.
 */
#include "features/analytics/analytics_line_chart.h"

#include "features/analytics/analytics_chart_empty_state.h"
#include "features/analytics/analytics_fonts.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/theme_controller.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace tessavane {
namespace {

constexpr double areaOpacity = 0.14;
constexpr double gridLineWidth = 0.5;
constexpr double lineWidth = 2;
constexpr double dotSize = 5;

qreal chartMilliseconds(Timestamp instant)
{
    // QDateTimeAxis reads x values as milliseconds since the epoch. Finer parts of the instant are
    // dropped.
    return static_cast<qreal>(
        std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch()).count());
}

// The series of one chart: the area's upper line, the drawn line and, for the count chart, the dots.
struct AnalyticsChartSeries {
    QLineSeries* upper = nullptr;
    QAreaSeries* area = nullptr;
    QLineSeries* line = nullptr;
    QScatterSeries* dots = nullptr;
    QDateTimeAxis* dates = nullptr;
    QValueAxis* values = nullptr;
};

struct AxisStyle {
    int dateTicks = 3;
    bool captionDates = true;
};

// Reads the theme colours anew on every call, so the same function serves the first colouring and
// each later scheme change.
void colourChart(const AnalyticsChartSeries& series, const AxisStyle& style)
{
    QColor fill = TessavaneColor::accent();
    fill.setAlphaF(static_cast<float>(areaOpacity));
    series.area->setBrush(fill);
    series.area->setPen(Qt::NoPen);
    series.line->setPen(QPen(TessavaneColor::accent(), lineWidth));
    if (series.dots) {
        series.dots->setColor(TessavaneColor::accent());
        series.dots->setBorderColor(TessavaneColor::accent());
    }
    for (QAbstractAxis* axis :
         {static_cast<QAbstractAxis*>(series.dates), static_cast<QAbstractAxis*>(series.values)}) {
        axis->setGridLinePen(QPen(TessavaneColor::chartGrid(), gridLineWidth));
        axis->setLabelsColor(TessavaneColor::textMuted());
        axis->setLinePen(Qt::NoPen);
    }
    // Otherwise the date labels keep the font the chart gave them.
    if (style.captionDates) {
        series.dates->setLabelsFont(AnalyticsFonts::caption2());
    }
}

QChartView* makeChartView(QChart* chart, QWidget* parent)
{
    chart->legend()->hide();
    // The chart, the view's brush and the view's style sheet are each made transparent, so that
    // the surface behind the chart shows through.
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->setAnimationOptions(QChart::SeriesAnimations);
    // Date labels follow the chart's locale, so "MMM d" yields month names in the application's
    // default language.
    chart->setLocale(QLocale());
    // The view takes ownership of the chart, and the parent owns the view.
    auto* view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    view->setBackgroundBrush(Qt::NoBrush);
    view->setStyleSheet(QStringLiteral("background: transparent"));
    return view;
}

// Area, line and, when wanted, dots over a date axis and a number axis, recoloured at every appearance switch.
QChartView* makeTimeChart(const QList<QPointF>& points, const QList<QPointF>& dots, bool withDots, const QString& yName,
                          const AxisStyle& style, QWidget* owner)
{
    auto* chart = new QChart;
    AnalyticsChartSeries series;
    // An area series does not own its boundary line, so the chart is made its parent. It is not
    // added to the chart as a series; the visible line is a second series with the same points.
    series.upper = new QLineSeries(chart);
    series.upper->append(points);
    series.area = new QAreaSeries(series.upper);
    series.area->setName(yName);
    series.line = new QLineSeries;
    series.line->setName(yName);
    series.line->append(points);
    chart->addSeries(series.area);
    chart->addSeries(series.line);
    if (withDots) {
        series.dots = new QScatterSeries;
        series.dots->setMarkerShape(QScatterSeries::MarkerShapeCircle);
        series.dots->setMarkerSize(dotSize);
        series.dots->append(dots);
        chart->addSeries(series.dots);
    }
    series.dates = new QDateTimeAxis;
    series.dates->setTickCount(style.dateTicks);
    series.dates->setFormat(QStringLiteral("MMM d"));
    series.dates->setTitleText(QString());
    series.values = new QValueAxis;
    series.values->setTickCount(3);
    series.values->setLabelFormat(QStringLiteral("%g"));
    chart->addAxis(series.dates, Qt::AlignBottom);
    chart->addAxis(series.values, Qt::AlignLeft);
    // An axis can be attached only after both it and the series have been added to the chart.
    for (QAbstractSeries* each : chart->series()) {
        each->attachAxis(series.dates);
        each->attachAxis(series.values);
    }
    // Starting from 0 and 1 keeps zero on the axis and gives a span even when every value is 0.
    // Values 3 and 7 give 0 to 7, and -2 and 5 give -2 to 5. The rounding to even ticks works on
    // this range, so it has to follow setRange().
    double low = 0;
    double high = 1;
    for (const QPointF& point : points) {
        low = std::min(low, point.y());
        high = std::max(high, point.y());
    }
    series.values->setRange(low, high);
    series.values->applyNiceNumbers();
    // The range reaches 43,200,000 ms, or 12 hours, to each side, so the point sits in the middle
    // of one day.
    if (points.size() == 1) {
        // A lone point still needs a span of dates to sit in.
        series.dates->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(points.front().x()) - 43'200'000),
                               QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(points.front().x()) + 43'200'000));
    }
    colourChart(series, style);
    // The lambda copies the series pointers, which belong to a chart living under the owner.
    // Naming the owner as context ends the connection when the owner is destroyed.
    QObject::connect(&ThemeController::instance(), &ThemeController::effectiveSchemeChanged, owner,
                     [series, style] { colourChart(series, style); });
    return makeChartView(chart, owner);
}

QList<QPointF> seriesPoints(QWidget* chartWidget, int seriesIndex)
{
    // The cast of a null widget gives null, so a chart in its empty state yields an empty list.
    // The same holds for a position beyond the last series and for the area, which is not an XY
    // series.
    auto* view = qobject_cast<QChartView*>(chartWidget);
    if (!view || view->chart()->series().size() <= seriesIndex) {
        return {};
    }
    auto* series = qobject_cast<QXYSeries*>(view->chart()->series().at(seriesIndex));
    return series ? series->points() : QList<QPointF>();
}

QVBoxLayout* chartColumn(QWidget* owner)
{
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

} // namespace

AnalyticsLineChart::AnalyticsLineChart(std::vector<AnalyticsTimePoint> points, std::string_view emptyTitleKey,
                                       std::string_view emptyDetailKey, Value value, QWidget* parent)
    : QWidget(parent)
{
    auto* column = chartColumn(this);
    if (points.empty()) {
        column->addWidget(new AnalyticsChartEmptyState(emptyTitleKey, emptyDetailKey, true, this));
        return;
    }
    QList<QPointF> plotted;
    QList<QPointF> dotted;
    for (const auto& point : points) {
        // Without a value function the count added in the period is plotted.
        const std::int64_t y = value ? value(point) : point.added;
        const QPointF xy(chartMilliseconds(point.date), static_cast<qreal>(y));
        plotted.append(xy);
        // The limit applies to the whole series, not to the dots drawn: with 41 points none gets a
        // dot. The dot series is still added then, only empty.
        if (hasDot(y, points.size())) {
            dotted.append(xy);
        }
    }
    m_chart = makeTimeChart(plotted, dotted, true, localizedText("intelligence.cards_added"), {3, true}, this);
    m_chart->setFixedHeight(chartHeight);
    column->setContentsMargins(0, 0, 6, 0);
    column->addWidget(m_chart);
}

bool AnalyticsLineChart::hasDot(std::int64_t value, std::size_t pointCount)
{
    return value != 0 && pointCount <= dotLimit;
}

QList<QPointF> AnalyticsLineChart::plottedPoints() const
{
    return seriesPoints(m_chart, 1);
}

QList<QPointF> AnalyticsLineChart::dots() const
{
    return seriesPoints(m_chart, 2);
}

AnalyticsValueLineChart::AnalyticsValueLineChart(std::vector<AnalyticsValuePoint> points, std::string,
                                                 std::string_view emptyTitleKey, std::string_view emptyDetailKey,
                                                 QWidget* parent)
    : QWidget(parent)
{
    auto* column = chartColumn(this);
    if (points.size() < 2) {
        column->addWidget(new AnalyticsChartEmptyState(emptyTitleKey, emptyDetailKey, true, this));
        return;
    }
    QList<QPointF> plotted;
    for (const auto& point : points) {
        // The conversion to double may round the decimal, which affects just the plotted position.
        plotted.append(QPointF(chartMilliseconds(point.date), point.value.toDouble()));
    }
    // Four date ticks in the chart's own label font, and no dot series, so the chart holds only
    // the area and the line.
    m_chart = makeTimeChart(plotted, {}, false, localizedText("intelligence.collection_value"), {4, false}, this);
    m_chart->setFixedHeight(chartHeight);
    column->addWidget(m_chart);
}

QList<QPointF> AnalyticsValueLineChart::plottedPoints() const
{
    return seriesPoints(m_chart, 1);
}

} // namespace tessavane
