/*
 * Builds the trade panel once, in the constructor, from a snapshot's insights: an empty state when
 * no row is marked, otherwise the figures followed by four short breakdowns. The widgets keep
 * copies of what they need, so the snapshot is not used after construction. Presses go through
 * drill(), which wraps the request and passes it to the host's callback. Type rows use typeOf()
 * both for their identifier and for their query, so the two agree on the type.
 */
#include "features/analytics/analytics_trade_intelligence_section.h"

#include "features/analytics/analytics_action_controls.h"
#include "features/analytics/analytics_chart_empty_state.h"
#include "features/analytics/analytics_fonts.h"
#include "features/analytics/analytics_panel.h"
#include "features/analytics/analytics_stat_row.h"
#include "foundation/money/money_formatter.h"
#include "models/catalog/tcg_type_normalization.h"
#include "ui/accessibility/certification_ids.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace tessavane {
namespace {

// The new layout is installed on the widget itself, so the widget must not have a layout yet.
QVBoxLayout* tradeColumn(QWidget* widget, int spacing)
{
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// Starting from the trade inventory query keeps a breakdown's drill-down within the trade stacks.
// `narrow` runs before this returns, so callers may capture their locals by reference.
CollectionQuery tradeQueryWith(const std::function<void(CollectionQuery&)>& narrow)
{
    CollectionQuery query = AnalyticsDrillDownQuery::tradeInventory();
    narrow(query);
    return query;
}

} // namespace

AnalyticsTradeIntelligenceSection::AnalyticsTradeIntelligenceSection(const AnalyticsDashboardSnapshot& snapshot,
                                                                     OnDrill onDrill, QWidget* parent)
    : QWidget(parent)
    , m_onDrill(std::move(onDrill))
{
    const auto& insights = snapshot.insights;
    auto* content = new QWidget;
    const auto openTrade = [this] { drill(AnalyticsDrillDownQuery::tradeInventory()); };
    // The number of marked rows alone picks the branch; a value that cannot be displayed still
    // gives the full panel.
    if (insights.tradeMarkedRows == 0) {
        auto* column = tradeColumn(content, 8);
        column->addWidget(new AnalyticsChartEmptyState("intelligence.no_trade_inventory",
                                                       "intelligence.no_trade_inventory_detail", true, content));
        column->addWidget(new AnalyticsActionLink(
            "intelligence.view_duplicates", [this] { drill(AnalyticsDrillDownQuery::duplicateStacks()); }, std::nullopt,
            content));
    } else {
        auto* column = tradeColumn(content, 6);
        column->addWidget(
            new AnalyticsPressableRow(new AnalyticsStatRow(localizedText("intelligence.trade_marked_stacks"),
                                                           QString::number(insights.tradeMarkedRows)),
                                      openTrade, std::nullopt, content));
        column->addWidget(new AnalyticsStatRow(localizedText("intelligence.copies_in_trade_stacks"),
                                               QString::number(insights.tradeCopies), content));
        // The formatter may return no text, in which case a dash stands in for the amount.
        const auto value = MoneyFormatter::display(insights.tradeValue, snapshot.currency);
        column->addWidget(new AnalyticsStatRow(localizedText("intelligence.trade_marked_stack_value"),
                                               value ? QString::fromStdString(*value) : QStringLiteral("\u2014"),
                                               content));
        column->addWidget(analyticsPlainLabel(localizedText("intelligence.trade_flag_limitation"),
                                              AnalyticsFonts::caption2(), &TessavaneColor::textMuted, true, content));

        using Identifier = std::function<std::optional<std::string>(const AnalyticsNamedMetric&)>;
        using Select = std::function<std::optional<CollectionQuery>(const AnalyticsNamedMetric&)>;
        // This lambda captures the constructor's locals by reference, so it may run only here; the
        // press handlers it creates must not capture that way.
        const auto metricList = [&](std::string_view title, const std::vector<AnalyticsNamedMetric>& rows,
                                    const Identifier& identifier, const Select& select) {
            auto* block = new QWidget(content);
            auto* lines = tradeColumn(block, 4);
            lines->addWidget(analyticsPlainLabel(localizedText(title), AnalyticsFonts::captionSemibold(),
                                                 &TessavaneColor::textSecondary, false, block));
            // At most four rows are shown, in the order the snapshot gives them: seven sets give
            // four lines, two give two. An empty list still shows its title.
            for (std::size_t index = 0; index < std::min(rows.size(), breakdownRowLimit); ++index) {
                const AnalyticsNamedMetric& row = rows[index];
                auto* line = analyticsNameAndFigure(QString::fromStdString(row.name), AnalyticsFonts::caption(),
                                                    &TessavaneColor::textPrimary, QString::number(row.count),
                                                    AnalyticsFonts::caption2(), &TessavaneColor::textMuted);
                // `select` and `row` are captured by value because the press comes long after the
                // constructor's locals have gone.
                auto* button = new AnalyticsPressableRow(
                    line,
                    [this, select, row] {
                        // A selector that returns no query makes the press do nothing.
                        if (auto query = select(row)) {
                            drill(std::move(*query));
                        }
                    },
                    identifier ? identifier(row) : std::nullopt, block);
                // Appending across the calls of metricList is what gives breakdownRows() its
                // order, so moving one of those calls changes it. The list stays empty when
                // nothing is marked for trade.
                m_breakdownRows.push_back(button);
                lines->addWidget(button);
            }
            column->addWidget(block);
        };
        // The empty braces make an empty identifier function, so these rows get no identifier.
        metricList("intelligence.trade_by_set", insights.tradeBySet, {},
                   [](const AnalyticsNamedMetric& row) -> std::optional<CollectionQuery> {
                       return AnalyticsDrillDownQuery::setTrade(SetID(row.id), row.name);
                   });
        metricList(
            "intelligence.trade_by_rarity", insights.tradeByRarity,
            [](const AnalyticsNamedMetric& row) { return AnalyticsCertificationIDs::tradeRarity(row.id); },
            [](const AnalyticsNamedMetric& row) -> std::optional<CollectionQuery> {
                return tradeQueryWith([&](CollectionQuery& query) {
                    query.rarityID = RarityID(row.id);
                    // The query filters by id; the readable name travels beside it as the chip's
                    // label.
                    query.chipLabels["rarity"] = row.name;
                });
            });
        metricList("intelligence.by_pokemon_type", insights.tradeByType, &typeIdentifier,
                   [](const AnalyticsNamedMetric& row) -> std::optional<CollectionQuery> {
                       // A row whose id and name both fail to classify is still listed, but
                       // pressing it opens nothing.
                       const auto type = typeOf(row);
                       if (!type) {
                           return std::nullopt;
                       }
                       return tradeQueryWith([&](CollectionQuery& query) { query.pokemonType = *type; });
                   });
        metricList("intelligence.trade_by_language", insights.tradeByLanguage, {},
                   [](const AnalyticsNamedMetric& row) -> std::optional<CollectionQuery> {
                       return tradeQueryWith([&](CollectionQuery& query) {
                           // The id "unspecified" marks the cards without a language. It is not a
                           // language id, so it sets a flag instead, and the early return leaves
                           // both the language id and the chip label unset.
                           if (row.id == "unspecified") {
                               query.unspecifiedLanguageOnly = true;
                               return;
                           }
                           query.languageID = LanguageID(row.id);
                           query.chipLabels["language"] = row.name;
                       });
                   });
        column->addWidget(
            new AnalyticsActionLink("intelligence.open_trade_workbench", openTrade, std::nullopt, content));
    }
    // The details link is made in both branches, so it is there even when no stack is marked.
    auto* details = new AnalyticsActionLink("intelligence.view_details", [this] {
        drill(AnalyticsDetailTopic{.kind = AnalyticsDetailTopic::Kind::trade});
    });
    auto* outer = tradeColumn(this, 0);
    outer->addWidget(new AnalyticsPanel("intelligence.trade_inventory", details, content, this));
}

void AnalyticsTradeIntelligenceSection::drill(AnalyticsDrillDown::Request request) const
{
    // The host may pass an empty callback; calling an empty std::function would throw.
    if (m_onDrill) {
        m_onDrill(AnalyticsDrillDown{std::move(request)});
    }
}

std::optional<PokemonTypeClassification> AnalyticsTradeIntelligenceSection::typeOf(const AnalyticsNamedMetric& row)
{
    // The id wins when both classify; the name is tried only after the id has failed.
    if (auto type = TCGTypeNormalization::classify(row.id)) {
        return type;
    }
    return TCGTypeNormalization::classify(row.name);
}

std::string AnalyticsTradeIntelligenceSection::typeIdentifier(const AnalyticsNamedMetric& row)
{
    // Without a type the identifier falls back to a slug of the row's name, so two unclassified
    // rows with different names can still be told apart where their slugs differ.
    const auto type = typeOf(row);
    return AnalyticsCertificationIDs::tradeType(type ? std::string(toString(*type)) : certificationSlug(row.name));
}

} // namespace tessavane
