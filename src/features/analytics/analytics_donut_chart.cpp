/*
 * Shows named parts as a ring with a legend beside it. The rows are reduced to a display list
 * once, and the sectors, the spoken text and the legend all come from that list, so they agree in
 * content and order. The Qt chart is built by local helpers, which also recolour the sectors when
 * the theme changes. Without rows only an empty state is created and the ring pointer stays null,
 * which the accessors rely on.
 */
#include "features/analytics/analytics_donut_chart.h"

#include "features/analytics/analytics_chart_collapsing.h"
#include "features/analytics/analytics_chart_empty_state.h"
#include "features/analytics/analytics_fitted_label.h"
#include "features/analytics/analytics_fonts.h"
#include "features/analytics/analytics_metric_line.h"
#include "features/analytics/analytics_palette.h"
#include "foundation/money/money_formatter.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/theme_controller.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QPieSeries>
#include <QPieSlice>
#include <QVBoxLayout>

#include <algorithm>

namespace tessavane {
namespace {

constexpr double sectorInset = 1.6;
constexpr int centerWidth = 72;
constexpr int donutSpacing = 12;
constexpr int legendSpacing = 4;

std::optional<QString> sharePercent(const std::optional<Decimal>& share)
{
    const auto text = MoneyFormatter::percent(share);
    return text ? std::optional(QString::fromStdString(*text)) : std::nullopt;
}

// Slices and rows are matched by position, so the series must hold one slice per row in the same
// order. The function only sets brushes and pens, which allows it to run again on the same series
// after a theme change.
void colourSlices(QPieSeries* series, const std::vector<AnalyticsNamedMetric>& rows)
{
    const auto slices = series->slices();
    for (int index = 0; index < slices.size() && index < static_cast<int>(rows.size()); ++index) {
        const auto& row = rows[static_cast<std::size_t>(index)];
        slices[index]->setBrush(AnalyticsPalette::resolved(AnalyticsPalette::color(row.id, row.name)));
        // The gap between neighbouring sectors is a border in the panel's colour.
        slices[index]->setPen(QPen(TessavaneColor::surface(), sectorInset));
    }
}

// The ring: sectors of the display rows over a transparent chart that fills the 132-point square.
QChartView* makeRing(const std::vector<AnalyticsNamedMetric>& rows, bool usesValue, QWidget* owner)
{
    auto* series = new QPieSeries;
    series->setHoleSize(AnalyticsDonutChart::holeRatio);
    series->setPieSize(1.0);
    series->setName(localizedText("collection.quantity"));
    for (const auto& row : rows) {
        series->append(QString::fromStdString(row.name), AnalyticsDonutChart::measure(row, usesValue));
    }
    colourSlices(series, rows);
    // The owner is the context of the connection, so Qt drops it when the donut is destroyed. The
    // rows are captured by value because the caller's list is gone by then.
    QObject::connect(&ThemeController::instance(), &ThemeController::effectiveSchemeChanged, owner,
                     [series, rows] { colourSlices(series, rows); });
    auto* chart = new QChart;
    chart->addSeries(series);
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    // Both the chart's margins and its inner layout's margins have to be zero for the pie to use
    // the whole square.
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setAnimationOptions(QChart::SeriesAnimations);
    // The view takes ownership of the chart, and the chart owns the series, so the owner's
    // destruction releases all three.
    auto* view = new QChartView(chart, owner);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    view->setBackgroundBrush(Qt::NoBrush);
    view->setStyleSheet(QStringLiteral("background: transparent"));
    view->setFixedSize(AnalyticsDonutChart::ringSide, AnalyticsDonutChart::ringSide);
    return view;
}

// The text lies over the ring as a child widget without a layout, and it lets mouse events through
// to the ring. Stretches above and below centre it vertically.
QWidget* makeCenter(const QString& value, const std::optional<QString>& title, QWidget* ring)
{
    auto* center = new QWidget(ring);
    center->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* column = new QVBoxLayout(center);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(new AnalyticsFittedLabel(
        value, {AnalyticsFonts::headline(), &TessavaneColor::textPrimary, 0.6, 1, Qt::AlignCenter}, center));
    if (title) {
        column->addWidget(new AnalyticsFittedLabel(
            *title, {AnalyticsFonts::caption2(), &TessavaneColor::textMuted, 0.8, 2, Qt::AlignHCenter | Qt::AlignTop},
            center));
    }
    column->addStretch(1);
    // The fixed ring size makes a fixed position enough: (132 - 72) / 2 = 30 points stay free on
    // each side.
    center->setGeometry((AnalyticsDonutChart::ringSide - centerWidth) / 2, 0, centerWidth,
                        AnalyticsDonutChart::ringSide);
    return center;
}

} // namespace

AnalyticsDonutChart::AnalyticsDonutChart(Options options, QWidget* parent)
    : QWidget(parent)
{
    if (options.rows.empty()) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new AnalyticsChartEmptyState(options.emptyTitleKey, options.emptyDetailKey, true, this));
        return;
    }
    // The list must be made once and shared, since the legend explains the sectors by colour and
    // order.
    const auto rows = displayRows(options);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(donutSpacing);
    setMinimumHeight(ringSide);

    m_ring = makeRing(rows, options.usesValue, this);
    const std::optional<QString> centerTitle =
        options.centerTitleKey ? std::optional(localizedText(*options.centerTitleKey)) : std::nullopt;
    // A screen reader needs a name for the ring even when no centre title is given, so the title
    // of the empty state stands in. A centre title is spoken even when there is no centre value to
    // show it with.
    m_ring->setAccessibleName(centerTitle ? *centerTitle : localizedText(options.emptyTitleKey));
    m_ring->setAccessibleDescription(spokenValue(rows));
    if (options.centerValue) {
        m_center = makeCenter(*options.centerValue, centerTitle, m_ring);
    }
    row->addWidget(m_ring, 0, Qt::AlignVCenter);

    auto* legend = new QWidget(this);
    auto* lines = new QVBoxLayout(legend);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(legendSpacing);
    for (const auto& metric : rows) {
        AnalyticsMetricLineContent content{
            .rank = std::nullopt,
            .color = AnalyticsPalette::color(metric.id, metric.name),
            .swatch = AnalyticsMetricLineContent::Swatch::dot,
            .name = QString::fromStdString(metric.name),
            .semiboldName = false,
            .annotation = annotation(metric, options.usesValue, options.currency),
            .percent = sharePercent(metric.share),
            .spacing = 6,
        };
        auto* line =
            AnalyticsMetricLine::forMetric(std::move(content), metric, options.onSelect, options.identifier, legend);
        m_lines.push_back(line);
        lines->addWidget(line);
    }
    row->addWidget(legend, 1, Qt::AlignVCenter);
}

// Without collapsing, the rows pass through unchanged and can exceed the limit. With it, the
// collapsing step is also told whether sizes come from values or counts.
std::vector<AnalyticsNamedMetric> AnalyticsDonutChart::displayRows(const Options& options)
{
    if (!options.collapsesTail) {
        return options.rows;
    }
    return AnalyticsChartCollapsing::displayRows(options.rows, collapsedLimit, options.usesValue);
}

double AnalyticsDonutChart::measure(const AnalyticsNamedMetric& row, bool usesValue)
{
    const double size = usesValue ? row.value.value_or(Decimal(0)).toDouble() : static_cast<double>(row.count);
    return std::max(size, 0.0);
}

// There are two ways back to the count in value mode: the row has no value, or the formatter
// returns no text for it.
QString AnalyticsDonutChart::annotation(const AnalyticsNamedMetric& row, bool usesValue, const std::string& currency)
{
    if (usesValue && row.value) {
        if (const auto money = MoneyFormatter::display(row.value, currency)) {
            return QString::fromStdString(*money);
        }
    }
    return QString::number(row.count);
}

// The counts are spoken even when the sectors are sized by money value.
QString AnalyticsDonutChart::spokenValue(const std::vector<AnalyticsNamedMetric>& rows)
{
    QStringList parts;
    for (const auto& row : rows) {
        parts.append(QString::fromStdString(row.name) + QLatin1Char(' ') + QString::number(row.count));
    }
    return parts.join(QStringLiteral(", "));
}

std::vector<double> AnalyticsDonutChart::sectorValues() const
{
    std::vector<double> result;
    // The cast of a null ring gives null, so the empty state yields an empty list here.
    auto* view = qobject_cast<QChartView*>(m_ring);
    if (!view || view->chart()->series().isEmpty()) {
        return result;
    }
    auto* series = qobject_cast<QPieSeries*>(view->chart()->series().front());
    for (const QPieSlice* slice : series->slices()) {
        result.push_back(slice->value());
    }
    return result;
}

} // namespace tessavane
