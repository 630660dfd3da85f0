/*
 * Builds the dashboard's overview and collection sections as columns of panels, all filled from
 * one section context. Small helpers each turn a part of the snapshot into a panel; the two public
 * functions arrange them, passing null parents to the inner panels and the caller's parent to the
 * outer column only. The snapshot is read while building, and nothing here updates a finished
 * panel, so new data calls for building the section again. Clicks leave either through the view
 * model or through callbacks held by the context.
 */
#include "features/analytics/analytics_overview_section.h"

#include "features/analytics/analytics_activity_section.h"
#include "features/analytics/analytics_breakdown_panels.h"
#include "features/analytics/analytics_dashboard_pair.h"
#include "features/analytics/analytics_donut_chart.h"
#include "features/analytics/analytics_duplicate_intelligence_section.h"
#include "features/analytics/analytics_fonts.h"
#include "features/analytics/analytics_info_button.h"
#include "features/analytics/analytics_kpi_grid.h"
#include "features/analytics/analytics_progress_ring.h"
#include "features/analytics/analytics_ranked_list.h"
#include "features/analytics/analytics_stat_row.h"
#include "features/analytics/analytics_trade_intelligence_section.h"
#include "features/analytics/analytics_value_section.h"
#include "features/analytics/collection_analytics_view_model.h"
#include "foundation/localization/l10n.h"
#include "foundation/money/money_formatter.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"

#include <QLabel>
#include <QLocale>

namespace tessavane::AnalyticsOverviewSection {
namespace {

using namespace AnalyticsSectionParts;

// Arguments of breakdownPanel, filled by position, so the order of the fields matters to the
// callers. Title and rows are only borrowed, which suits a value that is built for a single call.
struct BreakdownDonut {
    std::string_view title;
    const std::vector<AnalyticsNamedMetric>& rows;
    AnalyticsDonutChart::Select onSelect;
    // Prefixed to the row's id; none for rows without an identifier.
    std::optional<std::string> identifierPrefix;
    bool collapsesTail = true;
};

QWidget* breakdownPanel(BreakdownDonut donut, QWidget* parent)
{
    AnalyticsDonutChart::Options options;
    options.rows = donut.rows;
    // The panel's title key also heads the chart's empty state, so a chart without rows still says
    // what it would show.
    options.emptyTitleKey = donut.title;
    options.emptyDetailKey = "intelligence.empty_collection_analytics";
    options.currency = "USD";
    options.collapsesTail = donut.collapsesTail;
    options.onSelect = std::move(donut.onSelect);
    if (donut.identifierPrefix) {
        // The prefix is copied into the handler because the donut argument is gone when the chart
        // asks for identifiers. With the prefix "analytics.foil." a row with id "x" becomes
        // "analytics.foil.x".
        options.identifier = [prefix = *donut.identifierPrefix](const AnalyticsNamedMetric& row) {
            return prefix + row.id;
        };
    }
    return panel(donut.title, nullptr, new AnalyticsDonutChart(std::move(options)), parent);
}

// Turns a view model method into a row handler, so each chart only names the operation it opens.
// The pointer is captured as it is when the panel is built; if it is null, clicks do nothing.
AnalyticsDonutChart::Select modelOperation(CollectionAnalyticsViewModel* model,
                                           void (CollectionAnalyticsViewModel::*operation)(const AnalyticsNamedMetric&))
{
    return [model, operation](const AnalyticsNamedMetric& row) {
        if (model) {
            (model->*operation)(row);
        }
    };
}

// Used by both sections. Each call creates new widgets, as a widget can have only one parent.
QWidget* ownershipPanel(const AnalyticsSectionContext& context, QWidget* parent)
{
    const auto& snapshot = context.snapshot;
    AnalyticsDonutChart::Options options;
    options.rows = snapshot.uniqueVsDuplicate;
    options.emptyTitleKey = "intelligence.unique_vs_duplicate";
    options.emptyDetailKey = "intelligence.empty_collection_analytics";
    options.centerTitleKey = "collection.total_cards";
    // The ring's centre shows the count of physical cards from the key figures; it is not summed
    // from the rows.
    options.centerValue = count(snapshot.kpis.totalPhysical);
    options.currency = "USD";
    options.collapsesTail = true;
    options.onSelect = modelOperation(context.model, &CollectionAnalyticsViewModel::openOwnership);
    options.identifier = [](const AnalyticsNamedMetric& row) {
        // Every row other than "duplicates" gets the identifier for unique cards, so the chart is
        // expected to have just these two kinds of row.
        return std::string(row.id == "duplicates" ? "analytics.ownership.duplicates" : "analytics.ownership.unique");
    };
    std::vector<QWidget*> rows{new AnalyticsDonutChart(std::move(options))};
    // Without an average the row is left out instead of showing a zero. An average of 1.5 is
    // formatted with two decimals in the user's locale, for example as 1.50, and the fallback
    // pattern makes it 1.50×.
    if (const auto& average = snapshot.insights.averageCopies) {
        const std::string figure = QLocale().toString(average->toDouble(), 'f', 2).toStdString();
        rows.push_back(new AnalyticsStatRow(
            localizedText("intelligence.average_copies"),
            QString::fromStdString(L10n::resolved("intelligence.average_copies_value", "%@×", {figure}))));
    }
    return panel("intelligence.ownership_composition",
                 new AnalyticsInfoButton("collection.duplicate_cards", "intelligence.duplicate_copies_definition"),
                 column(rows, 8, nullptr), parent);
}

QWidget* catalogPanel(const AnalyticsSectionContext& context, QWidget* parent)
{
    const auto& insights = context.snapshot.insights;
    // An empty catalogue counts as no progress, which avoids dividing by zero. The casts keep the
    // fraction: 30 owned of 120 gives 0.25, where integer division would give 0.
    const double progress = insights.catalogTotal < 1 ? 0.0
                                                      : static_cast<double>(insights.catalogOwned) /
                                                            static_cast<double>(insights.catalogTotal);
    AnalyticsProgressRing::Content ring;
    ring.progress = progress;
    ring.title = localizedText("intelligence.catalog_completion");
    ring.value = QString::fromStdString(
        L10n::resolved("intelligence.catalog_progress", "%lld / %lld", {insights.catalogOwned, insights.catalogTotal}));
    // Made from the same fraction as the ring, so the percentage and the arc cannot disagree,
    // while the line above it shows the raw counts.
    ring.caption = percentOfDouble(progress);
    ring.diameter = 120;
    return panel("intelligence.catalog_completion", nullptr, new AnalyticsProgressRing(ring), parent);
}

QWidget* recentChangePanel(const AnalyticsSectionContext& context, QWidget* parent)
{
    const auto& snapshot = context.snapshot;
    // The number of added cards is shown even when it is zero, so the panel is never blank.
    std::vector<QWidget*> rows{
        text(QString::fromStdString(L10n::resolved("intelligence.added_in_period", "+%lld cards in this period",
                                                   {snapshot.insights.addedInRange})),
             AnalyticsFonts::caption(), &TessavaneColor::textPrimary, nullptr)};
    // The line appears only if a change is known; a change of exactly zero still gets one. The
    // same amount decides both the signed text and its colour.
    if (const auto& change = snapshot.pricing.dollarChange) {
        rows.push_back(text(QString::fromStdString(MoneyFormatter::signedDisplay(*change, snapshot.currency)),
                            AnalyticsFonts::caption(), changeColor(*change), nullptr));
    }
    return panel("intelligence.recent_changes", nullptr, column(rows, 6, nullptr), parent);
}

QWidget* favoritesPanel(const AnalyticsSectionContext& context, QWidget* parent)
{
    const auto& snapshot = context.snapshot;
    // Copied to a local so that the link's handler holds just the pointer and not the whole
    // context.
    CollectionAnalyticsViewModel* model = context.model;
    return panel(
        "collection.favorites", nullptr,
        column({new AnalyticsStatRow(localizedText("collection.favorites"), count(snapshot.kpis.favoriteCount)),
                new AnalyticsStatRow(localizedText("intelligence.favorite_value"),
                                     money(snapshot.pricing.favoriteValue, snapshot.currency)),
                linkButton(
                    localizedText("collection.favorites"),
                    [model] {
                        // The link is shown without a model too, but then does nothing.
                        if (model) {
                            model->openFavorites();
                        }
                    },
                    &TessavaneColor::accent, nullptr)},
               6, nullptr),
        parent);
}

// The handler keeps its own copy of the context, because the reference passed in may be gone by
// the time a row is clicked.
QWidget* topPokemonPanel(const AnalyticsSectionContext& context, QWidget* parent)
{
    return panel("intelligence.top_pokemon", nullptr,
                 new AnalyticsRankedList(context.snapshot.topPokemon, "intelligence.top_pokemon",
                                         "intelligence.empty_collection_analytics",
                                         [context](const AnalyticsNamedMetric& row) {
                                             context.openCollection(AnalyticsDrillDownQuery::pokemon(row));
                                         }),
                 parent);
}

} // namespace

QWidget* overview(const AnalyticsSectionContext& context, QWidget* parent)
{
    // Runs from the key figures through two pairs of panels to the recent changes. The activity
    // and value panels come from their own sections, so a change made there shows up here too.
    return column({new AnalyticsKPIGrid(context.snapshot),
                   new AnalyticsDashboardPair(ownershipPanel(context, nullptr), catalogPanel(context, nullptr)),
                   new AnalyticsDashboardPair(AnalyticsActivitySection::activityPanel(context, nullptr),
                                              AnalyticsValueSection::valuePanel(context, nullptr)),
                   recentChangePanel(context, nullptr)},
                  12, parent);
}

// The order of the rows vector is the order on screen. Six rows are always there; grading and
// trading can each add one, which makes eight at most.
QWidget* collectionSection(const AnalyticsSectionContext& context, QWidget* parent)
{
    const auto& snapshot = context.snapshot;
    CollectionAnalyticsViewModel* model = context.model;
    // Two of the charts differ from the rest: the family chart passes no prefix, so its rows carry
    // no identifiers, and the type chart passes false to keep its small slices separate instead of
    // collapsing the tail.
    std::vector<QWidget*> rows{
        new AnalyticsDashboardPair(
            ownershipPanel(context, nullptr),
            breakdownPanel({"collection.card_category_all", snapshot.insights.families,
                            modelOperation(model, &CollectionAnalyticsViewModel::openFamily), std::nullopt},
                           nullptr)),
        new AnalyticsDashboardPair(
            breakdownPanel({"intelligence.by_pokemon_type", snapshot.types,
                            modelOperation(model, &CollectionAnalyticsViewModel::openType), "analytics.type.", false},
                           nullptr),
            AnalyticsBreakdownPanels::rarityPanel(context, nullptr)),
        new AnalyticsDashboardPair(
            breakdownPanel({"intelligence.by_language", snapshot.insights.languages,
                            modelOperation(model, &CollectionAnalyticsViewModel::openLanguage), "analytics.language."},
                           nullptr),
            breakdownPanel({"intelligence.foil_distribution", snapshot.foilTypes,
                            [context](const AnalyticsNamedMetric& row) {
                                context.openCollection(AnalyticsDrillDownQuery::foil(row));
                            },
                            "analytics.foil."},
                           nullptr)),
    };
    // Visibility is read once while building, so switching it later takes effect with the next
    // build. Without a model the panel is left out, as is the trading one below.
    if (model && model->visibility().grading) {
        rows.push_back(AnalyticsBreakdownPanels::gradingPanel(context, nullptr));
    }
    rows.push_back(AnalyticsBreakdownPanels::storagePanel(context, nullptr));
    // The callback is copied into the handler, which outlives this call, and wrapped in a check:
    // if none was given, changing a card's trade state here does nothing instead of throwing.
    rows.push_back(new AnalyticsDuplicateIntelligenceSection(
        snapshot, context.route, [trade = context.setForTrade](const CollectionItemID& item, bool isForTrade) {
            if (trade) {
                trade(item, isForTrade);
            }
        }));
    if (model && model->visibility().trading) {
        rows.push_back(new AnalyticsTradeIntelligenceSection(snapshot, context.route));
    }
    // Added after the optional panels, so this pair closes the column whichever of them are
    // present.
    rows.push_back(new AnalyticsDashboardPair(favoritesPanel(context, nullptr), topPokemonPanel(context, nullptr)));
    return column(rows, 12, parent);
}

} // namespace tessavane::AnalyticsOverviewSection
