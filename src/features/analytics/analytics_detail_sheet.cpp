/*
 * Builds a modal dialog that shows one analytics topic, chosen by the kind of the topic it is
 * given. The constructor turns the snapshot into a single block of widgets inside a scrolling
 * column: a shared section for duplicates, trade and set completion, or a block built here for
 * ownership and completion buckets. Presses in these blocks end in one private call, which wraps
 * the request and passes it to the callback from the page. A page gets a suitable callback from
 * the static helper that first clears the model's topic and then routes.
 */
#include "features/analytics/analytics_detail_sheet.h"

#include "features/analytics/analytics_action_controls.h"
#include "features/analytics/analytics_completion_opportunities.h"
#include "features/analytics/analytics_duplicate_intelligence_section.h"
#include "features/analytics/analytics_fonts.h"
#include "features/analytics/analytics_set_ring_actions.h"
#include "features/analytics/analytics_stat_row.h"
#include "features/analytics/analytics_trade_intelligence_section.h"
#include "features/analytics/collection_analytics_view_model.h"
#include "foundation/localization/l10n.h"
#include "foundation/money/money_formatter.h"
#include "models/analytics/analytics_dashboard_assembler.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace tessavane {
namespace {

QVBoxLayout* sheetColumn(QWidget* widget, int spacing)
{
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

} // namespace

// The callback is stored before any block is built. The content widget starts without a parent and
// is filled completely before the scroll area receives it. The snapshot is a reference that this
// class does not keep, so a changed snapshot needs a new sheet.
AnalyticsDetailSheet::AnalyticsDetailSheet(const AnalyticsDetailTopic& topic,
                                           const AnalyticsDashboardSnapshot& snapshot, OnDrill onDrill, QWidget* parent)
    : QDialog(parent)
    , m_topic(topic)
    , m_onDrill(std::move(onDrill))
    , m_content(new QWidget)
{
    setWindowTitle(localizedText(titleKey(topic)));
    setModal(true);
    resize(560, 640);
    auto* scroll = new DesktopPageScroll(nullptr, PageScrollSettings::form(), this);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    // The sections hand back a finished drill-down, while the sheet sends bare requests. Taking
    // the request out and wrapping it again sends both through the same check for an empty
    // callback.
    const OnDrill pass = [this](const AnalyticsDrillDown& drillDown) { drill(drillDown.request); };
    switch (topic.kind) {
    case AnalyticsDetailTopic::Kind::ownership:
        column->addWidget(ownership(snapshot, m_content));
        break;
    // The section tests its trade callback before calling it, so the empty one passed here is a
    // valid argument.
    case AnalyticsDetailTopic::Kind::duplicates:
        // Trade changes are made on the page, not in the sheet.
        column->addWidget(new AnalyticsDuplicateIntelligenceSection(snapshot, pass, {}, m_content));
        break;
    case AnalyticsDetailTopic::Kind::trade:
        column->addWidget(new AnalyticsTradeIntelligenceSection(snapshot, pass, m_content));
        break;
    case AnalyticsDetailTopic::Kind::setCompletion:
        column->addWidget(new AnalyticsCompletionOpportunities(
            snapshot.setProgress.rows, [this](const SetID& setID) { drill(setID); }, pass, m_content));
        break;
    case AnalyticsDetailTopic::Kind::completionBucket:
        column->addWidget(bucket(snapshot, topic.bucketID, m_content));
        break;
    }
    // The stretch takes up spare height, so a short topic such as the ownership figures stays at
    // the top of the sheet.
    column->addStretch(1);
    scroll->setContent(m_content);
    auto* outer = sheetColumn(this, 0);
    outer->addWidget(scroll);
}

// Both completion kinds leave the switch and share the title after it. That last return also gives
// a defined result for a kind that no case handles.
std::string_view AnalyticsDetailSheet::titleKey(const AnalyticsDetailTopic& topic)
{
    switch (topic.kind) {
    case AnalyticsDetailTopic::Kind::ownership:
        return "intelligence.ownership_composition";
    case AnalyticsDetailTopic::Kind::duplicates:
        return "intelligence.duplicate_intelligence";
    case AnalyticsDetailTopic::Kind::trade:
        return "intelligence.trade_inventory";
    case AnalyticsDetailTopic::Kind::setCompletion:
    case AnalyticsDetailTopic::Kind::completionBucket:
        break;
    }
    return "intelligence.set_completion";
}

// Each row's bucket is worked out again from its percentage by the assembler, so the bucket limits
// live there and not here. The matching rows are copied, which lets the result outlive the
// snapshot.
std::vector<AnalyticsSetProgress> AnalyticsDetailSheet::bucketRows(const AnalyticsDashboardSnapshot& snapshot,
                                                                   std::string_view bucketID)
{
    std::vector<AnalyticsSetProgress> rows;
    for (const AnalyticsSetProgress& row : snapshot.setProgress.rows) {
        if (AnalyticsDashboardAssembler::completionBucketID(row.percentage) == bucketID) {
            rows.push_back(row);
        }
    }
    return rows;
}

// The returned callback may outlive the model, so it holds a QPointer, which turns null when the
// model is deleted; from then on it neither clears nor routes. With a live model and an empty
// route it only clears the topic.
AnalyticsDetailSheet::OnDrill AnalyticsDetailSheet::closingThenRouting(CollectionAnalyticsViewModel& model,
                                                                       OnDrill route)
{
    return [model = QPointer<CollectionAnalyticsViewModel>(&model),
            route = std::move(route)](const AnalyticsDrillDown& drillDown) {
        if (!model) {
            return;
        }
        model->setDetailTopic(std::nullopt);
        if (route) {
            route(drillDown);
        }
    };
}

// An empty callback makes every press in the sheet do nothing. The request is taken by value, so a
// set identifier, a query or an existing request can be passed in and then moved on.
void AnalyticsDetailSheet::drill(AnalyticsDrillDown::Request request) const
{
    if (m_onDrill) {
        m_onDrill(AnalyticsDrillDown{std::move(request)});
    }
}

// Only the unique cards and duplicate copies can be pressed here; the other figures are plain
// rows.
QWidget* AnalyticsDetailSheet::ownership(const AnalyticsDashboardSnapshot& snapshot, QWidget* parent)
{
    auto* block = new QWidget(parent);
    auto* column = sheetColumn(block, 6);
    const auto stat = [](std::string_view key, const QString& value) {
        return new AnalyticsStatRow(localizedText(key), value);
    };
    column->addWidget(stat("collection.total_cards", QString::number(snapshot.kpis.totalPhysical)));
    column->addWidget(new AnalyticsPressableRow(
        stat("collection.unique_cards", QString::number(snapshot.kpis.uniqueCards)),
        [this] {
            // The query is built when the row is pressed, not when the sheet opens. Its origin
            // marks it as coming from the unique stacks figure.
            CollectionQuery query;
            query.representativeStackOnly = true;
            query.aggregateStacks = true;
            query.analyticsOrigin = AnalyticsQueryOrigin::uniqueStacks;
            drill(query);
        },
        std::nullopt, block));
    column->addWidget(new AnalyticsPressableRow(
        stat("intelligence.duplicate_copies", QString::number(snapshot.kpis.extraCopies)),
        [this] { drill(AnalyticsDrillDownQuery::duplicateStacks()); }, std::nullopt, block));
    column->addWidget(stat("intelligence.duplicate_stacks", QString::number(snapshot.duplicates.cardsWithDuplicates)));
    // A value that cannot be shown as money becomes a dash, which keeps it apart from a real
    // amount of zero.
    const auto value = MoneyFormatter::display(snapshot.duplicates.duplicateValue, snapshot.currency);
    column->addWidget(
        stat("intelligence.duplicate_market_value", value ? QString::fromStdString(*value) : QStringLiteral("\u2014")));
    // The numbers fill the format in order, priced copies first: 7 priced out of 9 extra copies
    // reads "7 of 9 duplicate copies priced".
    column->addWidget(
        analyticsPlainLabel(QString::fromStdString(L10n::resolved(
                                "intelligence.duplicate_price_coverage", "%lld of %lld duplicate copies priced",
                                {snapshot.duplicates.pricedDuplicateCopies, snapshot.duplicates.extraCopies})),
                            AnalyticsFonts::caption(), &TessavaneColor::textMuted, true, block));
    return block;
}

QWidget* AnalyticsDetailSheet::bucket(const AnalyticsDashboardSnapshot& snapshot, std::string_view bucketID,
                                      QWidget* parent)
{
    auto* block = new QWidget(parent);
    auto* column = sheetColumn(block, 8);
    const auto rows = bucketRows(snapshot, bucketID);
    // There is no early return: with no rows the loop below adds nothing, and the message stands
    // alone.
    if (rows.empty()) {
        column->addWidget(analyticsPlainLabel(localizedText("intelligence.empty_collection_analytics"),
                                              AnalyticsFonts::caption(), &TessavaneColor::textMuted, true, block));
    }
    for (const AnalyticsSetProgress& row : rows) {
        // The press handlers run long after the local rows are gone, so they capture a copy of the
        // identifier and not a reference to the row.
        const SetID setID = row.setID;
        column->addWidget(new AnalyticsSetRingActions(
            row, [this, setID] { drill(setID); },
            [this](const AnalyticsDrillDown& drillDown) { drill(drillDown.request); }, false, block));
    }
    return block;
}

} // namespace tessavane
