/*
 * Turns the dashboard's figures into card contents and lays them out under a heading.
 * metricCards() is static and creates no widget, so the contents can be computed on their own; the
 * constructor hands its result to the card grid. The figures are read once, during construction,
 * and no reference to them is kept, so changed figures need a new block.
 */
#include "features/dashboard/home_collection_snapshot_grid.h"

#include "features/dashboard/home_metric_card_grid.h"
#include "features/dashboard/home_pricing_display.h"
#include "features/dashboard/home_text_label.h"
#include "models/collection/collection_totals.h"
#include "models/collection/home_activity_totals.h"
#include "models/pricing/collection_pricing_ledger.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QVBoxLayout>

namespace tessavane {
namespace {

// Plain digits, never grouped.
TzStatCard::Content count(std::int64_t value, std::string_view labelKey)
{
    return {.value = QString::number(value), .labelKey = labelKey};
}

} // namespace

std::vector<TzStatCard::Content> HomeCollectionSnapshotGrid::metricCards(const CollectionSnapshot& snapshot,
                                                                         const CollectionPricingSummary& pricingSummary,
                                                                         bool pricingLoaded,
                                                                         const HomeActivityTotals& activity)
{
    // Stays unset until pricing has loaded, and while the summary counts no owned items; the value
    // card then has no detail.
    std::optional<QString> coverage;
    if (const auto text = HomePricingDisplay::coverageText(pricingSummary, pricingLoaded)) {
        coverage = QString::fromStdString(*text);
    }
    // The value card takes the copy count as well as the summary because valueText() tells an
    // empty collection from an unpriced one: without a catalog value, 0 copies give a formatted
    // zero and 3 copies give the no-pricing text. Before pricing has loaded its value is an empty
    // string, but the card keeps its place so the grid does not change its number of cards.
    return {
        count(snapshot.totalOwned, "collection.total_cards"),
        count(snapshot.uniqueCards, "collection.unique_cards"),
        count(snapshot.setsRepresented, "collection.sets"),
        {.value =
             QString::fromStdString(HomePricingDisplay::valueText(pricingSummary, snapshot.totalOwned, pricingLoaded)),
         .labelKey = "intelligence.collection_value",
         .detail = coverage,
         .showsLabel = false},
        count(activity.addedThisWeek, "home.added_this_week"),
        count(activity.addedThisMonth, "home.added_this_month"),
    };
}

HomeCollectionSnapshotGrid::HomeCollectionSnapshotGrid(const CollectionSnapshot& snapshot,
                                                       const CollectionPricingSummary& pricingSummary,
                                                       bool pricingLoaded, const HomeActivityTotals& activity,
                                                       QWidget* parent)
    : QWidget(parent)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    stack->addWidget(new HomeTextLabel(localizedText("home.collection"), TessavaneTypography::headline(),
                                       &TessavaneColor::textSecondary, this));
    m_grid = new HomeMetricCardGrid(metricCards(snapshot, pricingSummary, pricingLoaded, activity), this);
    stack->addWidget(m_grid);
}

} // namespace tessavane
