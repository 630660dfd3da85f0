/*
 * Builds the duplicates panel: totals, copies not yet offered for trade, breakdowns by set,
 * Pokémon, rarity and language, and a ranked list of stacks. The constructor reads the snapshot
 * once and builds the blocks in that order, or a single empty state when there are no duplicates.
 * Presses become a request that goes out through one callback; changing a stack's trade flag goes
 * out through a second one. Handlers keep copies of the identifiers and queries they need, so the
 * snapshot is not used after construction.
 */
#include "features/analytics/analytics_duplicate_intelligence_section.h"

#include "features/analytics/analytics_action_controls.h"
#include "features/analytics/analytics_chart_empty_state.h"
#include "features/analytics/analytics_fonts.h"
#include "features/analytics/analytics_panel.h"
#include "features/analytics/analytics_stat_row.h"
#include "features/artwork/catalog_image_view.h"
#include "foundation/localization/l10n.h"
#include "foundation/money/money_formatter.h"
#include "models/artwork/catalog_artwork_path.h"
#include "services/images/image_cache_manager.h"
#include "ui/accessibility/certification_ids.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

namespace tessavane {
namespace {

// A missing amount, or one the formatter gives no text for, becomes a dash instead of a zero.
QString duplicateMoneyText(const std::optional<Decimal>& amount, const std::string& currency)
{
    const auto text = MoneyFormatter::display(amount, currency);
    return text ? QString::fromStdString(*text) : QStringLiteral("\u2014");
}

QString duplicateResolved(std::string_view key, std::string_view format, const std::vector<FormatArgument>& arguments)
{
    return QString::fromStdString(L10n::resolved(key, format, arguments));
}

QVBoxLayout* duplicateColumn(QWidget* widget, int spacing)
{
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

QLabel* duplicateTitle(std::string_view key, QWidget* parent)
{
    return analyticsPlainLabel(localizedText(key), AnalyticsFonts::semibold(TessavaneTypography::callout()),
                               &TessavaneColor::textPrimary, false, parent);
}

QLabel* duplicateCaption2(const QString& text, QColor (*colour)(), QWidget* parent, bool wraps = false)
{
    return analyticsPlainLabel(text, AnalyticsFonts::caption2(), colour, wraps, parent);
}

} // namespace

// The number of duplicated cards alone decides between the empty state and the four blocks. The
// details link is outside that choice and is present in both cases. When the empty state is shown,
// the lists of stack rows and menus stay empty.
AnalyticsDuplicateIntelligenceSection::AnalyticsDuplicateIntelligenceSection(const AnalyticsDashboardSnapshot& snapshot,
                                                                             OnDrill onDrill, OnTrade onTrade,
                                                                             QWidget* parent)
    : QWidget(parent)
    , m_onDrill(std::move(onDrill))
    , m_onTrade(std::move(onTrade))
{
    auto* content = new QWidget;
    auto* column = duplicateColumn(content, 8);
    if (snapshot.duplicates.cardsWithDuplicates == 0) {
        column->addWidget(new AnalyticsChartEmptyState("intelligence.duplicate_intelligence",
                                                       "intelligence.no_duplicate_stacks", true, content));
    } else {
        column->addWidget(summary(snapshot));
        column->addWidget(opportunity(snapshot));
        column->addWidget(breakdowns(snapshot));
        column->addWidget(ranked(snapshot));
    }
    auto* details = new AnalyticsActionLink("intelligence.view_details", [this] {
        drill(AnalyticsDetailTopic{.kind = AnalyticsDetailTopic::Kind::duplicates});
    });
    auto* panel = new AnalyticsPanel("intelligence.duplicate_intelligence", details, content, this);
    auto* outer = duplicateColumn(this, 0);
    outer->addWidget(panel);
}

// The callback is optional, and without it presses have no effect. The other methods call this one
// instead of the callback, so the check is needed only here.
void AnalyticsDuplicateIntelligenceSection::drill(AnalyticsDrillDown::Request request) const
{
    if (m_onDrill) {
        m_onDrill(AnalyticsDrillDown{std::move(request)});
    }
}

// The stacks and copies rows open the same query, since both figures describe the same set of
// stacks. The remaining lines are for reading only.
QWidget* AnalyticsDuplicateIntelligenceSection::summary(const AnalyticsDashboardSnapshot& snapshot)
{
    const auto& duplicates = snapshot.duplicates;
    auto* block = new QWidget;
    auto* column = duplicateColumn(block, 6);
    const auto openDuplicates = [this] { drill(AnalyticsDrillDownQuery::duplicateStacks()); };
    column->addWidget(new AnalyticsPressableRow(new AnalyticsStatRow(localizedText("intelligence.duplicate_stacks"),
                                                                     QString::number(duplicates.cardsWithDuplicates)),
                                                openDuplicates, std::nullopt, block));
    column->addWidget(new AnalyticsPressableRow(
        new AnalyticsStatRow(localizedText("intelligence.duplicate_copies"), QString::number(duplicates.extraCopies)),
        openDuplicates, std::nullopt, block));
    column->addWidget(new AnalyticsStatRow(localizedText("intelligence.duplicate_market_value"),
                                           duplicateMoneyText(duplicates.duplicateValue, snapshot.currency), block));
    // This line tells how much of the money value above can be relied on: with 7 priced copies out
    // of 9 extra ones, the text is "7 of 9 duplicate copies priced".
    column->addWidget(duplicateCaption2(duplicateResolved("intelligence.duplicate_price_coverage",
                                                          "%lld of %lld duplicate copies priced",
                                                          {duplicates.pricedDuplicateCopies, duplicates.extraCopies}),
                                        &TessavaneColor::textMuted, block));
    // The warning appears from one unpriced copy upwards, so a fully priced collection does not
    // show a line with 0.
    if (duplicates.unpricedDuplicateCopies >= 1) {
        column->addWidget(duplicateCaption2(duplicateResolved("intelligence.unpriced_duplicate_copies",
                                                              "%lld duplicate copies have no usable price",
                                                              {duplicates.unpricedDuplicateCopies}),
                                            &TessavaneColor::warning, block));
    }
    // This is the only caption in the block that wraps, as its text is a full explanation. The
    // number counts stacks, not copies.
    column->addWidget(duplicateCaption2(
        duplicateResolved("intelligence.duplicate_stack_trade_note",
                          "%lld duplicate stacks are marked For Trade. Trade is a flag on the stack, not a copy count.",
                          {snapshot.insights.tradableDuplicateGroups}),
        &TessavaneColor::textMuted, block, true));
    return block;
}

// Covers the part of the duplicates that is not marked for trade. Without such cards the block
// ends after its title and an empty state, so the links below exist only when there is something
// to open.
QWidget* AnalyticsDuplicateIntelligenceSection::opportunity(const AnalyticsDashboardSnapshot& snapshot)
{
    const auto& insights = snapshot.insights;
    auto* block = new QWidget;
    auto* column = duplicateColumn(block, 6);
    column->addWidget(duplicateTitle("intelligence.duplicate_opportunity", block));
    if (insights.opportunityCards == 0) {
        column->addWidget(new AnalyticsChartEmptyState("intelligence.no_duplicate_opportunity",
                                                       "intelligence.no_duplicate_opportunity_detail", true, block));
        return block;
    }
    column->addWidget(analyticsPlainLabel(
        duplicateResolved("intelligence.opportunity_summary",
                          "%lld cards have extra copies that are not marked for trade (%lld extra copies).",
                          {insights.opportunityCards, insights.opportunityCopies}),
        AnalyticsFonts::caption(), &TessavaneColor::textPrimary, true, block));
    // Unlike the market value in the summary, a missing value here drops the line and shows no
    // dash.
    if (snapshot.duplicates.opportunityValue) {
        column->addWidget(
            analyticsPlainLabel(duplicateMoneyText(snapshot.duplicates.opportunityValue, snapshot.currency),
                                AnalyticsFonts::caption(), &TessavaneColor::textSecondary, false, block));
    }
    // The text has the same key as the one in the summary, but both numbers are limited to the
    // copies in this block. Mixing in the totals would give a wrong coverage.
    column->addWidget(duplicateCaption2(
        duplicateResolved("intelligence.duplicate_price_coverage", "%lld of %lld duplicate copies priced",
                          {snapshot.duplicates.opportunityPricedCopies, insights.opportunityCopies}),
        &TessavaneColor::textMuted, block));
    auto* actions = new QHBoxLayout;
    actions->setSpacing(12);
    actions->addWidget(new AnalyticsActionLink(
        "intelligence.view_duplicate_opportunity", [this] { drill(AnalyticsDrillDownQuery::duplicateOpportunity()); },
        std::string(AnalyticsCertificationIDs::duplicateOpportunity), block));
    actions->addWidget(new AnalyticsActionLink(
        "intelligence.open_trade_workbench", [this] { drill(AnalyticsDrillDownQuery::tradeInventory()); }, std::nullopt,
        block));
    actions->addStretch(1);
    column->addLayout(actions);
    return block;
}

// The four lists share one local function and differ in their title, rows, empty text, identifier
// and query. It captures by reference, which is fine because it is called only inside this method.
QWidget* AnalyticsDuplicateIntelligenceSection::breakdowns(const AnalyticsDashboardSnapshot& snapshot)
{
    const auto& insights = snapshot.insights;
    auto* block = new QWidget;
    auto* column = duplicateColumn(block, 8);
    using Identifier = std::function<std::optional<std::string>(const AnalyticsNamedMetric&)>;
    using Query = std::function<std::optional<CollectionQuery>(const AnalyticsNamedMetric&)>;
    const auto rankedMetrics = [&](std::string_view title, const std::vector<AnalyticsNamedMetric>& rows,
                                   std::string_view empty, const Identifier& identifier, const Query& query) {
        auto* metrics = new QWidget(block);
        auto* lines = duplicateColumn(metrics, 4);
        lines->addWidget(duplicateTitle(title, metrics));
        if (rows.empty()) {
            lines->addWidget(duplicateCaption2(localizedText(empty), &TessavaneColor::textMuted, metrics));
        }
        // The rows are taken from the front in the order of the snapshot, and those past the limit
        // are left out. With no rows the loop does not run and only the empty text remains.
        const std::size_t shown = std::min(rows.size(), breakdownRowLimit);
        for (std::size_t index = 0; index < shown; ++index) {
            const AnalyticsNamedMetric& row = rows[index];
            // In these metrics the count holds extra copies and the unique count holds stacks: 5
            // and 3 read "5 extra · 3 stacks".
            auto* line = analyticsNameAndFigure(
                QString::fromStdString(row.name), AnalyticsFonts::caption(), &TessavaneColor::textPrimary,
                duplicateResolved("intelligence.duplicate_metric_counts", "%lld extra · %lld stacks",
                                  {row.count, row.uniqueCount}),
                AnalyticsFonts::caption2(), &TessavaneColor::textMuted);
            // The query function and the row are captured by value, because the references passed
            // in end with this method while the press comes later. The query is made at the press;
            // if it returns none, nothing is opened.
            lines->addWidget(new AnalyticsPressableRow(
                line,
                [this, query, row] {
                    if (auto chosen = query(row)) {
                        drill(std::move(*chosen));
                    }
                },
                identifier ? identifier(row) : std::nullopt, metrics));
        }
        column->addWidget(metrics);
    };
    // The set query needs a typed identifier and the name, so it is wrapped in a lambda. The empty
    // braces give an empty identifier function, which is tested before each call since calling it
    // would throw.
    rankedMetrics("intelligence.duplicates_by_set", insights.duplicateBySet, "intelligence.no_duplicate_stacks", {},
                  [](const AnalyticsNamedMetric& row) -> std::optional<CollectionQuery> {
                      return AnalyticsDrillDownQuery::setDuplicates(SetID(row.id), row.name);
                  });
    rankedMetrics("intelligence.duplicates_by_pokemon", insights.duplicateByPokemon,
                  "intelligence.no_duplicate_pokemon", {}, &AnalyticsDrillDownQuery::duplicatesOfPokemon);
    // Rarities are identified by the row's name and languages by its id, so the two lambdas must
    // not be swapped.
    rankedMetrics(
        "intelligence.duplicates_by_rarity", insights.duplicateByRarity, "intelligence.no_duplicate_stacks",
        [](const AnalyticsNamedMetric& row) { return AnalyticsCertificationIDs::duplicateRarity(row.name); },
        &AnalyticsDrillDownQuery::duplicatesOfRarity);
    rankedMetrics(
        "intelligence.by_language", insights.duplicateByLanguage, "intelligence.no_duplicate_stacks",
        [](const AnalyticsNamedMetric& row) { return AnalyticsCertificationIDs::duplicateLanguage(row.id); },
        &AnalyticsDrillDownQuery::duplicatesOfLanguage);
    return block;
}

// Lists every stack in the snapshot's top list, in its order. The line on value concentration
// comes first and is left out when no share can be computed.
QWidget* AnalyticsDuplicateIntelligenceSection::ranked(const AnalyticsDashboardSnapshot& snapshot)
{
    auto* block = new QWidget;
    auto* column = duplicateColumn(block, 8);
    column->addWidget(duplicateTitle("intelligence.most_duplicated", block));
    if (const auto share = topShare(snapshot); share && snapshot.duplicates.duplicateValue) {
        column->addWidget(duplicateCaption2(duplicateResolved("intelligence.duplicate_value_concentration",
                                                              "Top duplicate stacks account for %@ of priced "
                                                              "duplicate value",
                                                              {share->toStdString()}),
                                            &TessavaneColor::textMuted, block));
    }
    for (const AnalyticsDuplicateRow& row : snapshot.duplicates.top) {
        column->addWidget(duplicateRow(row, snapshot.currency, block));
    }
    return block;
}

// Builds one stack as a pressable row, with its picture on the left and its texts on the right,
// and gives it a context menu. The row and the menu's first entry both open the card. The button
// is the parent of the menu, so they are destroyed together.
QWidget* AnalyticsDuplicateIntelligenceSection::duplicateRow(const AnalyticsDuplicateRow& row,
                                                             const std::string& currency, QWidget* parent)
{
    auto* content = new QWidget;
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* picture = new CatalogImageView(content);
    picture->setConfiguration(artwork(row));
    // The size is close to the 5 to 7 shape set for the artwork: 36 / 50 is 0.72 and 5 / 7 is
    // about 0.714.
    picture->setFixedSize(36, 50);
    line->addWidget(picture, 0, Qt::AlignTop);

    auto* texts = new QWidget(content);
    auto* column = duplicateColumn(texts, 2);
    auto* title = analyticsPlainLabel(rowTitle(row), AnalyticsFonts::captionSemibold(), &TessavaneColor::textPrimary,
                                      true, texts);
    // The title wraps, and the height limit of two text lines keeps a long name from stretching
    // the row.
    title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2);
    column->addWidget(title);
    column->addWidget(duplicateCaption2(QString::fromStdString(row.setName), &TessavaneColor::textMuted, texts));
    column->addWidget(duplicateCaption2(duplicateResolved("intelligence.duplicate_row_counts",
                                                          "Owned ×%lld · Extra ×%lld", {row.copies, row.extraCopies}),
                                        &TessavaneColor::textSecondary, texts));
    if (row.value) {
        column->addWidget(duplicateCaption2(duplicateResolved("intelligence.duplicate_row_value", "Duplicate value %@",
                                                              {duplicateMoneyText(row.value, currency).toStdString()}),
                                            &TessavaneColor::textSecondary, texts));
    }
    column->addWidget(
        row.isForTrade
            ? duplicateCaption2(localizedText("collection.for_trade"), &TessavaneColor::accent, texts)
            : duplicateCaption2(localizedText("intelligence.not_marked_for_trade"), &TessavaneColor::textMuted, texts));
    line->addWidget(texts, 1, Qt::AlignTop);

    // The handlers below run after the snapshot's row may be gone, so they hold this copy.
    const CollectionItemID item = row.itemID;
    auto* button = new AnalyticsPressableRow(
        content, [this, item] { drill(item); }, std::nullopt, parent);
    auto* menu = new QMenu(button);
    menu->addAction(localizedText("intelligence.open_card"), button, [this, item] { drill(item); });
    // Card and variant together pick out this one stack; with the card alone, its other variants
    // would match too. The origin marks the query as coming from duplicate copies.
    CollectionQuery stack;
    stack.cardID = row.cardID;
    stack.variantID = row.variantID;
    stack.aggregateStacks = true;
    stack.analyticsOrigin = AnalyticsQueryOrigin::duplicateCopies;
    menu->addAction(localizedText("intelligence.view_in_collection"), button, [this, stack] { drill(stack); });
    // This is the state the stack should have after the click. For a stack marked for trade it is
    // false and the entry offers removal. It is fixed when the row is built, so a changed flag
    // shows only after the section is built again.
    const bool wanted = !row.isForTrade;
    menu->addAction(localizedText(row.isForTrade ? "desktop.remove_from_trade" : "desktop.mark_for_trade"), button,
                    [this, item, wanted] {
                        if (m_onTrade) {
                            m_onTrade(item, wanted);
                        }
                    });
    // The general trade query is narrowed to this card. The variant is not set here, unlike in the
    // query for the collection above.
    CollectionQuery trade = AnalyticsDrillDownQuery::tradeInventory();
    trade.cardID = row.cardID;
    menu->addAction(localizedText("intelligence.open_trade_workbench"), button, [this, trade] { drill(trade); });
    // With this policy Qt emits a signal instead of handling the menu itself. The signal's
    // position is relative to the button, so it is mapped to the screen, and popup returns at once
    // without waiting for a choice.
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(button, &QWidget::customContextMenuRequested, menu,
            [button, menu](const QPoint& at) { menu->popup(button->mapToGlobal(at)); });
    // Both lists grow together, so a row and its menu share the same index.
    m_stackRows.push_back(button);
    m_stackMenus.push_back(menu);
    return button;
}

// Gives the share of the total duplicate value held by the first stacks. With a total of 200 and
// top values of 60, none and 40, the sum is 100 and the share 0.5, which is then formatted as a
// percentage.
std::optional<QString> AnalyticsDuplicateIntelligenceSection::topShare(const AnalyticsDashboardSnapshot& snapshot)
{
    const auto& total = snapshot.duplicates.duplicateValue;
    // A missing, zero or negative total ends here, which also keeps the division below from
    // dividing by zero.
    if (!total || !(*total > Decimal())) {
        return std::nullopt;
    }
    Decimal sum;
    const auto& top = snapshot.duplicates.top;
    // The sum stops at its own row limit, so it can cover fewer stacks than the list shows.
    // Unpriced stacks add nothing but still use up a place within the limit.
    for (std::size_t index = 0; index < std::min(top.size(), topShareRowLimit); ++index) {
        if (top[index].value) {
            sum = sum + *top[index].value;
        }
    }
    // When none of the top stacks has a positive value, no share is given, rather than one of
    // zero.
    if (!(sum > Decimal())) {
        return std::nullopt;
    }
    // The cap at 1 keeps the text from claiming more than the whole if the top values add up to
    // more than the total.
    const Decimal share = std::min(sum.divided(*total, Decimal::maxScale), Decimal(1));
    const auto text = MoneyFormatter::percent(share);
    return text ? std::optional(QString::fromStdString(*text)) : std::nullopt;
}

// Number and variant are added only when present and not empty, so no separator is left hanging.
// The name "Card" with number "12" and variant "Foil" gives "Card — 12 · Foil".
QString AnalyticsDuplicateIntelligenceSection::rowTitle(const AnalyticsDuplicateRow& row)
{
    std::string title = row.name;
    if (row.collectorNumber && !row.collectorNumber->empty()) {
        title += " \u2014 " + *row.collectorNumber;
    }
    if (row.variantName && !row.variantName->empty()) {
        title += " \u00b7 " + *row.variantName;
    }
    return QString::fromStdString(title);
}

// Describes the small picture of a row. The path of the large image is the main one and that of
// the small image is its sibling, while the kind is set to the small image.
CatalogImageViewConfiguration AnalyticsDuplicateIntelligenceSection::artwork(const AnalyticsDuplicateRow& row)
{
    CatalogImageViewConfiguration configuration;
    configuration.relativePath = ImageCacheManager::relativePath(row.cardID, ImageKind::cardLarge);
    configuration.siblingRelativePath = ImageCacheManager::relativePath(row.cardID, ImageKind::cardSmall);
    configuration.kind = ImageKind::cardSmall;
    configuration.aspectRatio = 5.0 / 7.0;
    configuration.scale = CatalogImageScale::fill;
    // Remote fetching is off, so building a long list of rows does not start a download for each
    // picture.
    configuration.allowsRemoteFetch = false;
    configuration.showsUnavailableCaption = false;
    configuration.fallbackPolicy = CardArtworkFallbackPolicy::catalogOnly;
    configuration.requestPriority = CatalogRequestPriority::interactive;
    configuration.fitAlignment = Qt::AlignCenter;
    // Only the card's name is given to the placeholder; its other details are left empty.
    configuration.missingPlaceholder =
        MissingCatalogArtworkPlaceholder::resolved(std::nullopt, row.name, {}, std::nullopt);
    return configuration;
}

} // namespace tessavane
