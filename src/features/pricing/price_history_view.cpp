/*
 * Draws the price history page and keeps it in step with its view model. User choices go to the
 * model, whose setters start a new load; the model's change signals then call the sync methods,
 * which read the model again and redraw. Showing the page also starts a load. The chart is rebuilt
 * whenever the points change, and a stack switches between it and the hint for too little history.
 */
#include "features/pricing/price_history_view.h"

#include "features/pricing/pricing_detail_column.h"
#include "ui/concurrency/detached.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"

#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QValueAxis>

namespace tessavane {
namespace {

constexpr int chartHeight = 220;

// The fallback after the switch covers a value outside the enumerators and names the thirty-day
// period, which is also the model's initial range.
const char* rangeKey(PriceHistoryRange range)
{
    switch (range) {
    case PriceHistoryRange::sevenDays:
        return "pricing.range_7d";
    case PriceHistoryRange::thirtyDays:
        return "pricing.range_30d";
    case PriceHistoryRange::ninetyDays:
        return "pricing.range_90d";
    case PriceHistoryRange::oneYear:
        return "pricing.range_1y";
    case PriceHistoryRange::all:
        return "pricing.range_all";
    }
    return "pricing.range_30d";
}

// The division takes a Timestamp tick as a nanosecond: 1'500'000'000 ticks become 1500
// milliseconds, the unit QDateTimeAxis works in. Fractions of a millisecond are dropped.
qint64 historyMilliseconds(Timestamp instant)
{
    return static_cast<qint64>(instant.time_since_epoch().count() / 1'000'000);
}

} // namespace

PriceHistoryView::PriceHistoryView(CardID cardID, std::optional<CardVariantID> variantID,
                                   std::optional<PricingScreenDependencies> dependencies, QWidget* parent)
    : QWidget(parent)
    , m_model(new PriceHistoryViewModel(std::move(cardID), std::move(variantID), std::move(dependencies), this))
{
    setObjectName(QStringLiteral("pricing.history"));
    QVBoxLayout* layout = addPricingDetailColumn(*this);
    // The controls are created as children of the column that the layout belongs to, not of the
    // page itself.
    QWidget* column = layout->parentWidget();

    auto* rangeRow = new QWidget(column);
    rangeRow->setObjectName(QStringLiteral("pricing.history.range"));
    rangeRow->setAccessibleName(localizedText("pricing.price_history"));
    auto* segments = new QHBoxLayout(rangeRow);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    m_ranges = new QButtonGroup(rangeRow);
    // Checking one segment unchecks the others, so syncRange only has to check the current one.
    m_ranges->setExclusive(true);
    for (const PriceHistoryRange range : allPriceHistoryRanges) {
        auto* segment = new QPushButton(localizedText(rangeKey(range)), rangeRow);
        segment->setCheckable(true);
        segment->setObjectName(QStringLiteral("pricing.history.range.") + QString::fromLatin1(toString(range).data()));
        // The enum value serves as the button id. rangeButton and the idClicked handler both rely
        // on that.
        m_ranges->addButton(segment, static_cast<int>(range));
        segments->addWidget(segment);
    }
    segments->addStretch(1);
    // idClicked comes from clicks and not from setChecked, so syncRange does not feed back into
    // the model.
    connect(m_ranges, &QButtonGroup::idClicked, this,
            [this](int id) { m_model->setRange(static_cast<PriceHistoryRange>(id)); });
    layout->addWidget(rangeRow);

    m_marketplaces = new QComboBox(column);
    m_marketplaces->setObjectName(QStringLiteral("pricing.history.marketplace"));
    m_marketplaces->setAccessibleName(localizedText("pricing.marketplace"));
    connect(m_marketplaces, &QComboBox::activated, this, [this](int index) {
        const QString id = m_marketplaces->itemData(index).toString();
        m_model->setMarketplaceID(MarketplaceID(id.toStdString()));
    });
    layout->addWidget(m_marketplaces, 0, Qt::AlignLeft);

    m_chartArea = new QStackedWidget(column);
    // The fixed height keeps the page from jumping when the hint and the chart replace each other.
    m_chartArea->setFixedHeight(chartHeight);
    m_empty = new QLabel(localizedText("dashboard.not_enough_history"), m_chartArea);
    m_empty->setObjectName(QStringLiteral("pricing.history.notEnough"));
    m_empty->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    followBrandTextColor(m_empty, &TessavaneColor::textSecondary);
    m_chartArea->addWidget(m_empty);
    layout->addWidget(m_chartArea);
    layout->addStretch(1);

    connect(m_model, &PriceHistoryViewModel::rangeChanged, this, &PriceHistoryView::syncRange);
    connect(m_model, &PriceHistoryViewModel::marketplacesChanged, this, &PriceHistoryView::syncMarketplaces);
    connect(m_model, &PriceHistoryViewModel::marketplaceIDChanged, this, &PriceHistoryView::syncMarketplaces);
    connect(m_model, &PriceHistoryViewModel::pointsChanged, this, &PriceHistoryView::syncChart);
    // The signals report only later changes, so the initial state is applied by hand, after all
    // the widgets exist.
    syncRange();
    syncMarketplaces();
    syncChart();
}

QString PriceHistoryView::navigationTitle() const
{
    return localizedText("pricing.price_history");
}

QAbstractButton* PriceHistoryView::rangeButton(PriceHistoryRange range) const
{
    return m_ranges->button(static_cast<int>(range));
}

// Having a chart is not enough: an earlier one stays in the stack behind the hint when the points
// drop below two.
bool PriceHistoryView::showsChart() const
{
    return m_chart && m_chartArea->currentWidget() == m_chart;
}

// Reads the points back from the chart's first series rather than from the model, and returns an
// empty list until a chart has been built.
QList<QPointF> PriceHistoryView::plottedPoints() const
{
    auto* view = qobject_cast<QChartView*>(m_chart);
    if (!view || view->chart()->series().isEmpty()) {
        return {};
    }
    auto* series = qobject_cast<QLineSeries*>(view->chart()->series().front());
    return series ? series->points() : QList<QPointF>();
}

void PriceHistoryView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as when a minimised window is
    // restored. They do not start another load.
    if (!event->spontaneous()) {
        detached(m_model->load(), "load the price history");
    }
}

void PriceHistoryView::syncRange()
{
    if (auto* button = rangeButton(m_model->range())) {
        button->setChecked(true);
    }
}

void PriceHistoryView::syncMarketplaces()
{
    const auto& marketplaces = m_model->marketplaces();
    m_marketplaces->clear();
    for (const auto& marketplace : marketplaces) {
        m_marketplaces->addItem(QString::fromStdString(marketplace.name),
                                QString::fromStdString(marketplace.id.rawValue()));
    }
    // Without a selection the refilled box shows its first entry, which is also the one the
    // model's load goes on to select.
    if (const auto& selected = m_model->marketplaceID()) {
        m_marketplaces->setCurrentIndex(m_marketplaces->findData(QString::fromStdString(selected->rawValue())));
    }
    // A single marketplace leaves nothing to choose, so the picker is hidden although its entry is
    // still filled in.
    m_marketplaces->setVisible(marketplaces.size() >= 2);
}

void PriceHistoryView::syncChart()
{
    if (!m_model->hasChart()) {
        m_chartArea->setCurrentWidget(m_empty);
        return;
    }
    auto* series = new QLineSeries;
    series->setName(localizedText("card.estimated_market_value"));
    series->setColor(TessavaneColor::accent());
    double low = 0;
    double high = 0;
    bool first = true;
    for (const auto& point : m_model->points()) {
        const double value = point.value.toDouble();
        series->append(static_cast<qreal>(historyMilliseconds(point.date)), value);
        // The first point sets both bounds. Starting from zero instead would stretch prices of 40
        // and 50 over an axis from 0 to 50.
        low = first ? value : std::min(low, value);
        high = first ? value : std::max(high, value);
        first = false;
    }
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->addSeries(series);
    auto* dates = new QDateTimeAxis;
    dates->setTitleText(localizedText("pricing.last_updated"));
    dates->setFormat(QStringLiteral("MMM d"));
    // An axis has to belong to the chart before a series can be attached to it, and so does the
    // series.
    chart->addAxis(dates, Qt::AlignBottom);
    series->attachAxis(dates);
    auto* values = new QValueAxis;
    values->setTitleText(localizedText("card.estimated_market_value"));
    // A flat history still gets a visible span.
    const double margin = high > low ? (high - low) * 0.1 : std::max(1.0, high * 0.1);
    // Prices from 40 to 50 get a margin of 1 and an axis from 39 to 51. A flat 40 gets 4, so 36 to
    // 44, and a flat 5 gets the minimum of 1, so 4 to 6.
    values->setRange(low - margin, high + margin);
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
    // The view takes ownership of the chart, which in turn owns its series and axes, so deleting
    // the view frees them all.
    auto* view = new QChartView(chart, m_chartArea);
    view->setObjectName(QStringLiteral("pricing.history.chart"));
    view->setRenderHint(QPainter::Antialiasing);
    // The previous chart leaves the stack before the new one enters, so at most one is kept there.
    // deleteLater postpones its destruction until control is back in the event loop.
    if (m_chart) {
        m_chartArea->removeWidget(m_chart);
        m_chart->deleteLater();
    }
    m_chart = view;
    m_chartArea->addWidget(view);
    m_chartArea->setCurrentWidget(view);
}

} // namespace tessavane
