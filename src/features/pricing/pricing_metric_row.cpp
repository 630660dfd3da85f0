/*
 * Shows the pricing figures as two groups of counter buttons and one group of plain values. Clicks
 * go to the view model, which changes what is listed; the change comes back through the signals of
 * the scope, the listing and the build monitor. Each of these leads to the same refresh, which
 * reads the model anew and rewrites all the figures. The buttons are not kept as members but found
 * again by object name. The row's width decides between the side-by-side and the stacked
 * arrangement.
 */
#include "features/pricing/pricing_metric_row.h"

#include "features/pricing/pricing_page_view_model.h"
#include "foundation/localization/l10n.h"
#include "foundation/localization/localized_format.h"
#include "foundation/time/date_display_format.h"
#include "models/pricing/pricing_page_query.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>

namespace tessavane {
namespace {

const QString metricDash = QStringLiteral("\u2014");

// A plain counter button, its label and value side by side, on the elevated surface while emphasized.
class PricingCounterButton final : public QPushButton {
public:
    PricingCounterButton(const char* labelKey, QWidget* parent)
        : QPushButton(parent)
        , m_label(localizedText(labelKey))
    {
        // A flat button normally draws no panel of its own, so the rounded surface painted beneath
        // it can show.
        setFlat(true);
        setFont(TessavaneTypography::caption());
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(m_label);
    }

    void setValue(const QString& value, bool emphasized)
    {
        m_emphasized = emphasized;
        // The label is kept apart from the button's text, so each new value rebuilds the whole
        // text, such as "Missing  12", instead of adding to the old one.
        setText(m_label + QStringLiteral("  ") + value);
        setAccessibleDescription(value);
        // The dynamic property lets isEmphasized read the state through QAbstractButton, without
        // the button's concrete type.
        setProperty("emphasized", emphasized);
        // Setting an equal text causes no repaint, so a change of emphasis alone needs this
        // request.
        update();
    }
    bool emphasized() const { return m_emphasized; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (m_emphasized) {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(TessavaneColor::surfaceElevated());
            painter.drawRoundedRect(QRectF(rect()), 8, 8);
        }
        // The base class paints last, so that the text lies over the rounded surface.
        QPushButton::paintEvent(event);
    }

private:
    QString m_label;
    bool m_emphasized = false;
};

QLabel* groupLabel(const char* key, QWidget* parent)
{
    QFont font = TessavaneTypography::caption();
    font.setWeight(QFont::DemiBold);
    auto* label = new QLabel(localizedText(key).toUpper(), parent);
    label->setFont(font);
    followBrandTextColor(label, &TessavaneColor::textMuted);
    return label;
}

// Builds a small heading over a value label and hands that label back through the reference
// argument, so the caller can fill it later. The label belongs to the returned block and lives as
// long as it does.
QWidget* compactMetric(const char* key, QLabel*& value, QWidget* parent)
{
    auto* block = new QWidget(parent);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    auto* label = new QLabel(localizedText(key), block);
    label->setFont(TessavaneTypography::caption());
    followBrandTextColor(label, &TessavaneColor::textMuted);
    layout->addWidget(label);
    QFont font = TessavaneTypography::callout();
    font.setWeight(QFont::DemiBold);
    value = new QLabel(block);
    value->setFont(font);
    followBrandTextColor(value, &TessavaneColor::textPrimary);
    layout->addWidget(value);
    return block;
}

// Both missing counters share one text; the heading of their group tells them apart.
const char* counterKey(PricingMetricRow::Counter which)
{
    switch (which) {
    case PricingMetricRow::Counter::collectionPriced:
        return "pricing.tab_priced";
    case PricingMetricRow::Counter::collectionMissing:
    case PricingMetricRow::Counter::catalogMissing:
        return "pricing.tab_missing";
    case PricingMetricRow::Counter::catalogFailed:
        return "pricing.build.failed";
    case PricingMetricRow::Counter::catalogUnavailable:
        return "pricing.build.unavailable";
    }
    return "pricing.tab_priced";
}

// These names are the keys by which counter finds the buttons, so each counter needs one of its
// own, even where two share a label.
QString counterName(PricingMetricRow::Counter which)
{
    switch (which) {
    case PricingMetricRow::Counter::collectionPriced:
        return QStringLiteral("pricing.metric.collectionPriced");
    case PricingMetricRow::Counter::collectionMissing:
        return QStringLiteral("pricing.metric.collectionMissing");
    case PricingMetricRow::Counter::catalogMissing:
        return QStringLiteral("pricing.metric.catalogMissing");
    case PricingMetricRow::Counter::catalogFailed:
        return QStringLiteral("pricing.metric.catalogFailed");
    case PricingMetricRow::Counter::catalogUnavailable:
        return QStringLiteral("pricing.metric.catalogUnavailable");
    }
    return {};
}

} // namespace

PricingMetricRow::PricingMetricRow(PricingPageViewModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("pricing.metrics"));
    // Makes one group: a heading, then a button for each given counter. The button's name ties it
    // to its counter for later lookups.
    const auto group = [this](const char* labelKey, std::initializer_list<Counter> counters) {
        auto* holder = new QWidget(this);
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        layout->addWidget(groupLabel(labelKey, holder));
        for (const Counter which : counters) {
            auto* button = new PricingCounterButton(counterKey(which), holder);
            button->setObjectName(counterName(which));
            if (which == Counter::catalogFailed) {
                // What is counted, in the words a failed price refresh uses.
                button->setToolTip(localizedText("pricing.failed_variants_help"));
            }
            // The counter is captured by value because the loop variable is gone by the time of a
            // click. The handler sets no emphasis itself; that follows from the scope in refresh.
            connect(button, &QPushButton::clicked, this, [this, which] {
                switch (which) {
                case Counter::collectionPriced:
                    m_model.showPriced();
                    break;
                case Counter::collectionMissing:
                    m_model.showCollectionMissing();
                    break;
                case Counter::catalogMissing:
                    m_model.showCatalogMissing();
                    break;
                case Counter::catalogFailed:
                    m_model.showFailed();
                    break;
                case Counter::catalogUnavailable:
                    m_model.showUnavailable();
                    break;
                }
            });
            layout->addWidget(button);
        }
        return holder;
    };
    m_collection = group("pricing.collection_label", {Counter::collectionPriced, Counter::collectionMissing});
    m_catalog =
        group("pricing.catalog_label", {Counter::catalogMissing, Counter::catalogFailed, Counter::catalogUnavailable});
    m_values = new QWidget(this);
    auto* values = new QHBoxLayout(m_values);
    values->setContentsMargins(0, 0, 0, 0);
    values->setSpacing(18);
    values->addWidget(compactMetric("pricing.catalog_value", m_catalogValue, m_values));
    values->addWidget(compactMetric("pricing.build.last_updated", m_lastUpdated, m_values));
    // The block is kept besides its value label, so that heading and value can be hidden together.
    m_visibleBlock = compactMetric("pricing.visible_results", m_visibleValue, m_values);
    values->addWidget(m_visibleBlock);

    m_groups = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_groups->setContentsMargins(0, 0, 0, 0);
    m_groups->setSpacing(24);
    m_groups->addWidget(m_collection, 0, Qt::AlignLeft);
    m_groups->addWidget(m_catalog, 0, Qt::AlignLeft);
    m_groups->addWidget(m_values, 0, Qt::AlignLeft);
    // The stretch takes up the spare room, which keeps the groups together at the left, or at the
    // top once they are stacked.
    m_groups->addStretch(1);

    connect(&model.ledgerListing(), &PricingLedgerListing::ledgerChanged, this, &PricingMetricRow::refresh);
    connect(&model.buildMonitor(), &PricingBuildMonitor::catalogBuildSnapshotChanged, this, &PricingMetricRow::refresh);
    for (const auto signal :
         {&PricingPageScope::tabChanged, &PricingPageScope::filtersChanged, &PricingPageScope::searchTextChanged}) {
        connect(&model.scope(), signal, this, &PricingMetricRow::refresh);
    }
    // The value of the visible rows covers one page only, so turning the page changes it even when
    // search and filters stay the same.
    connect(&model.ledgerListing(), &PricingLedgerListing::pageWindowChanged, this, &PricingMetricRow::refresh);
    // The first fill comes after all buttons and value labels exist, since refresh uses them
    // without checking for null.
    refresh();
}

QAbstractButton* PricingMetricRow::counter(Counter which) const
{
    // The search goes through all descendants, which it must: the buttons are children of the
    // group holders, not of the row.
    return findChild<QAbstractButton*>(counterName(which));
}

bool PricingMetricRow::isEmphasized(Counter which) const
{
    const auto* button = counter(which);
    return button && button->property("emphasized").toBool();
}

QString PricingMetricRow::lastUpdatedText() const
{
    return m_lastUpdated->text();
}

QLabel* PricingMetricRow::visibleResultsValue() const
{
    // Asks for the block's own hidden flag, which refresh sets, and not for its visibility on
    // screen, so the answer also holds before the row's window is shown.
    return m_visibleBlock->isHidden() ? nullptr : m_visibleValue;
}

void PricingMetricRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Adds the preferred widths of the groups and the two gaps between them. In the side-by-side
    // state, groups of 300, 350 and 250 with gaps of 24 need 948, so a width of 947 stacks them
    // and 948 does not.
    const int needed = m_collection->sizeHint().width() + m_catalog->sizeHint().width() + m_values->sizeHint().width() +
                       2 * m_groups->spacing();
    const bool stacked = event->size().width() < needed;
    // The layout is touched only when the arrangement flips, not on every step of a resize.
    if (stacked != m_stacked) {
        m_stacked = stacked;
        m_groups->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        m_groups->setSpacing(stacked ? 8 : 24);
    }
}

void PricingMetricRow::refresh()
{
    const PricingPageMetrics metrics = m_model.metrics();
    const PricingPageTab tab = m_model.scope().tab();
    const PricingStatusFilter status = m_model.scope().filters().status;
    // The cast needs every counter to have been given a button in the constructor. Emphasis
    // follows the scope: priced looks at the tab alone, failed and unavailable at the status
    // alone, and the missing counters at both. Tab all with status missing marks the collection's
    // counter, tab missing with status all the catalog's.
    const auto set = [this](Counter which, std::int64_t value, bool emphasized) {
        static_cast<PricingCounterButton*>(counter(which))
            ->setValue(QString::fromStdString(formatLocalizedInteger(value)), emphasized);
    };
    set(Counter::collectionPriced, metrics.collectionPricedCount, tab == PricingPageTab::priced);
    set(Counter::collectionMissing, metrics.collectionMissingCount,
        tab == PricingPageTab::all && status == PricingStatusFilter::missing);
    set(Counter::catalogMissing, metrics.catalogMissingCount,
        tab == PricingPageTab::missing && status == PricingStatusFilter::all);
    set(Counter::catalogFailed, metrics.catalogFailedCount, status == PricingStatusFilter::failed);
    set(Counter::catalogUnavailable, metrics.catalogUnavailableCount, status == PricingStatusFilter::unavailable);

    const auto value = PricingPageQuery::moneyText(metrics.catalogValue, metrics.currency);
    // An amount without a text shows as a dash, so the label is never left blank or with an
    // outdated figure.
    m_catalogValue->setText(value ? QString::fromStdString(*value) : metricDash);
    m_lastUpdated->setText(
        metrics.lastUpdated ? QString::fromStdString(DateDisplayFormat::abbreviatedDateShortTime(*metrics.lastUpdated))
                            : localizedText("dashboard.never_updated"));
    const auto visible = m_model.ledgerListing().visibleResultsValue();
    // An absent value means that no search is active or the missing tab is shown; the block then
    // goes away with its heading. A value that is present but has no money text keeps the block
    // and shows the dash.
    m_visibleBlock->setVisible(visible.has_value());
    if (visible) {
        const auto text = PricingPageQuery::moneyText(visible, metrics.currency);
        m_visibleValue->setText(text ? QString::fromStdString(*text) : metricDash);
    }
}

} // namespace tessavane
