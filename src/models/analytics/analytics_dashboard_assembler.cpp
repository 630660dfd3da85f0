/*
 * Builds the dashboard snapshot from a loaded payload by filling one AssembledParts with money
 * figures and handing it to snapshotOf, which adds what both paths share. The streaming path,
 * taken when the payload carries a bundle, reads its totals from there; the legacy path values
 * each row itself and can narrow the rows by pricing. Both paths convert the stored history
 * through the service, so the value chart and the previous-period figure use one currency. Both
 * also move their parts into snapshotOf, so nothing may read the parts afterwards. No state is
 * kept between calls; the time and calendar come in as arguments.
 */
#include "models/analytics/analytics_dashboard_assembler.h"

#include "models/pricing/collection_pricing_ledger_builder.h"

#include <algorithm>

namespace tessavane::AnalyticsDashboardAssembler {
namespace {

// These limits are applied in snapshotOf, not while the figures are computed, so totals are not
// affected by them. The insights, however, receive the valuable cards already cut to this limit.
constexpr std::size_t shownValuableCards = 10;
constexpr std::size_t shownMovers = 5;
constexpr std::size_t shownValueGroups = 10;

// Copies at most `count` leading elements. Taking the smaller of count and size keeps the end
// iterator inside the vector: 3 movers under a limit of 5 give 3, and an empty list gives an empty
// one.
template <typename Value> std::vector<Value> firstOf(const std::vector<Value>& values, std::size_t count)
{
    return {values.begin(), values.begin() + static_cast<std::ptrdiff_t>(std::min(count, values.size()))};
}

// The sort is stable, so groups with equal counts keep the order they arrived in.
void sortByCount(std::vector<AnalyticsNamedMetric>& metrics)
{
    std::ranges::stable_sort(
        metrics, [](const AnalyticsNamedMetric& a, const AnalyticsNamedMetric& b) { return a.count > b.count; });
}

// The four distributions of one assembly, in the order series, rarity, finish, set.
struct Distributions {
    std::vector<AnalyticsNamedMetric> series;
    std::vector<AnalyticsNamedMetric> rarities;
    std::vector<AnalyticsNamedMetric> foils;
    std::vector<AnalyticsNamedMetric> sets;
};

// What both paths fill the snapshot with once their money figures are known.
struct AssembledParts {
    // Narrowed to the pricing choice on the row path, taken as loaded on the bundle path.
    AnalyticsKPIFacts facts;
    AnalyticsPricingPanel pricing;
    Distributions distributions;
    std::vector<AnalyticsNamedMetric> condition;
    std::vector<AnalyticsValuableCard> mostValuable;
    PriceMovers movers;
    AnalyticsDuplicateSummary duplicates;
    // These counters and the trade value below reach the snapshot only through makeInsights.
    std::array<std::int64_t, 7> valueBandCounts{};
    std::optional<Decimal> tradeValue;
};

// Takes the parts by value because it empties them while filling the snapshot. The order of steps
// matters: a list is moved out only after its last read, and the pricing panel goes last because
// several steps read it.
AnalyticsDashboardSnapshot snapshotOf(const AnalyticsDashboardPayload& payload, const AnalyticsDashboardFilter& filter,
                                      AssembledParts parts, const HistoryInCurrency& history,
                                      AnalyticsActivityRange activityRange, AnalyticsValueRange valueRange,
                                      Timestamp now, const CalendarSettings& calendar)
{
    const auto activityStart = startDate(activityRange, now, calendar);
    // One start serves both the value chart and the insights. The callers derive the panel's
    // previous value from the same range, time and calendar, so its comparison point matches the
    // chart's window.
    const auto valueStart = startDate(valueRange, now, calendar);
    AnalyticsDashboardSnapshot snapshot;
    snapshot.filter = filter;
    snapshot.filterOptions = payload.filterOptions;
    snapshot.kpis = parts.facts;
    snapshot.collectionValue = parts.pricing.totalMarketValue;
    snapshot.averageCardValue = parts.pricing.averageOwnedValue;
    snapshot.mostValuable = firstOf(parts.mostValuable, shownValuableCards);
    // front() on an empty vector is undefined, so with no priced card the single top card is left
    // unassigned.
    if (!snapshot.mostValuable.empty()) {
        snapshot.mostValuableCard = snapshot.mostValuable.front();
    }
    snapshot.currency = parts.pricing.currency;
    // The total passed here must be the one the counters show, because the running total is built
    // to end at it.
    auto activity = activitySeries(payload.activityPoints, activityRange, parts.facts.totalPhysical, now, calendar);
    snapshot.activity = std::move(activity.points);
    snapshot.activityHasHistory = activity.hasHistory;
    auto value = valueSeries(history.snapshots, valueStart);
    snapshot.valueHistory = std::move(value.points);
    snapshot.valueHasHistory = value.hasHistory;
    snapshot.valueHistoryLeftOut = history.leftOut;
    snapshot.setProgress = applySetStrategy(setProgressSummary(payload.setCompletions), payload.insightFacts.matrix);
    // Read after the strategy step, so this counter and the progress panel show the same number.
    snapshot.setsCompletedCore = snapshot.setProgress.setsCompleted;
    // The value panels are built from the distributions before these are moved out and re-sorted
    // below. Thirteen series become the first ten plus one group summing the other three, and the
    // shares are taken after that, so the summed group gets its share too.
    snapshot.valueBySeries = withValueShares(collapsed(parts.distributions.series, shownValueGroups));
    snapshot.valueBySet = withValueShares(collapsed(parts.distributions.sets, shownValueGroups));
    snapshot.series = std::move(parts.distributions.series);
    snapshot.rarities = std::move(parts.distributions.rarities);
    snapshot.foilTypes = std::move(parts.distributions.foils);
    // Sorting happens on the moved lists, so the value panels above keep the order the
    // distributions came in. The rarities must be sorted before the insights read them.
    sortByCount(snapshot.series);
    sortByCount(snapshot.rarities);
    sortByCount(snapshot.foilTypes);
    snapshot.condition = std::move(parts.condition);
    snapshot.uniqueVsDuplicate = uniqueVsDuplicate(parts.facts, parts.pricing.duplicateValue);
    snapshot.types = plainCountMetrics(payload.types);
    snapshot.topPokemon = plainCountMetrics(payload.topPokemon);
    snapshot.gainers = firstOf(parts.movers.gainers, shownMovers);
    snapshot.decliners = firstOf(parts.movers.decliners, shownMovers);
    snapshot.moversHaveHistory = parts.movers.hasHistory;
    snapshot.duplicates = std::move(parts.duplicates);
    snapshot.recent = payload.recent;
    snapshot.generatedAt = now;
    // The inputs hold mostly references into the parts, the payload and the half-built snapshot.
    // The set progress, rarities and valuable cards must therefore be final by now, and the
    // pricing panel must still be in the parts.
    snapshot.insights = makeInsights({.facts = parts.facts,
                                      .source = payload.insightFacts,
                                      .setProgress = snapshot.setProgress,
                                      .rarities = snapshot.rarities,
                                      .mostValuable = snapshot.mostValuable,
                                      .collectionValue = parts.pricing.totalMarketValue,
                                      .pricing = parts.pricing,
                                      .activityPoints = payload.activityPoints,
                                      .activityRangeStart = activityStart,
                                      .valuationHistory = payload.valuationHistory,
                                      .valueRangeStart = valueStart,
                                      .valueBandCounts = parts.valueBandCounts,
                                      .tradeValue = parts.tradeValue});
    // Moved only here, since the insights above read the panel and its total by reference.
    snapshot.pricing = std::move(parts.pricing);
    return snapshot;
}

// Fills the panel from the bundle's ready figures; only the change against the previous period is
// computed here. The history must already be in `currency`, because its value is subtracted from
// the bundle's total.
AnalyticsPricingPanel bundlePricingPanel(const AnalyticsDashboardPayload& payload,
                                         const AnalyticsValuationBundle& bundle, const std::string& currency,
                                         std::vector<AnalyticsNamedMetric> valueByFoil,
                                         const std::vector<CollectionValuationSnapshot>& history,
                                         const std::optional<Timestamp>& valueStart)
{
    AnalyticsPricingPanel panel;
    panel.currency = currency;
    panel.totalMarketValue = bundle.totalMarketValue;
    panel.averageOwnedValue = bundle.averageOwnedValue;
    panel.medianCardValue = bundle.medianCardValue;
    if (!bundle.mostValuable.empty()) {
        panel.highestCard = bundle.mostValuable.front();
    }
    panel.lowestCard = bundle.lowestCard;
    panel.cardsWithPricing = bundle.cardsWithPricing;
    panel.cardsMissingPricing = bundle.cardsMissingPricing;
    panel.duplicateValue = bundle.duplicateValue;
    panel.favoriteValue = bundle.favoriteValue;
    panel.valueByFoil = std::move(valueByFoil);
    panel.lastPricingRefresh = payload.lastPricingRefresh;
    panel.oldestContributingPrice = bundle.oldestContributingPrice;
    panel.previousPeriodValue = previousValue(history, valueStart);
    // Without both a current total and an earlier value there is nothing to compare, and neither
    // change is assigned.
    if (panel.totalMarketValue && panel.previousPeriodValue) {
        panel.dollarChange = *panel.totalMarketValue - *panel.previousPeriodValue;
        // A previous value of zero still gives an absolute change but no relative one, as it would
        // be the divisor. The relative change is a fraction: going from 200 to 250 gives a change
        // of 50 and 50 / 200 = 0.25.
        if (!panel.previousPeriodValue->isZero()) {
            panel.percentChange = panel.dollarChange->divided(*panel.previousPeriodValue, Decimal::maxScale);
        }
    }
    return panel;
}

// Combines two sources: the number of groups, the extra copies and the top rows come from the
// payload, while the money and the split into priced and unpriced copies come from the bundle.
AnalyticsDuplicateSummary bundleDuplicateSummary(const AnalyticsDashboardPayload& payload,
                                                 const AnalyticsValuationBundle& bundle)
{
    AnalyticsDuplicateSummary summary;
    summary.cardsWithDuplicates = payload.insightFacts.duplicateGroups;
    summary.extraCopies = payload.facts.extraCopies;
    summary.duplicateValue = bundle.duplicateValue;
    summary.pricedDuplicateCopies = bundle.pricedDuplicateCopies;
    summary.unpricedDuplicateCopies = bundle.unpricedDuplicateCopies;
    summary.opportunityValue = bundle.opportunityDuplicateValue;
    summary.opportunityPricedCopies = bundle.opportunityPricedCopies;
    summary.opportunityUnpricedCopies = bundle.opportunityUnpricedCopies;
    summary.top = enrichedDuplicates(payload.topDuplicates, bundle.duplicateUnitPrices);
    return summary;
}

// The valuation of every payload row from its card's observations narrowed to its variant.
std::vector<ItemValuation> valuedRows(const AnalyticsDashboardPayload& payload, const CardValuationService& service)
{
    // Grouping once by card spares a scan of the whole snapshot list for each row.
    const auto byCard = snapshotsByCard(payload.snapshots);
    // Declared outside the loop so that `candidates` can refer to it without copying either list.
    const std::vector<PriceSnapshot> none;
    std::vector<ItemValuation> items;
    items.reserve(payload.rows.size());
    for (const auto& row : payload.rows) {
        const auto found = byCard.find(row.cardID.rawValue());
        const auto& candidates = found != byCard.end() ? found->second : none;
        // A row whose card has no snapshots is still valued, from an empty list, so the result has
        // one entry per row in row order.
        items.push_back(service.itemValuation(
            row.ownedValuationRow(),
            CollectionPricingLedgerBuilder::relevantSnapshots(candidates, row.cardID, row.variantID)));
    }
    return items;
}

Distributions rowDistributions(const AnalyticsDashboardPayload& payload, const AnalyticsDashboardFilter& filter,
                               const std::vector<AnalyticsCollectionRow>& rows, const ItemValuationsByID& items,
                               std::int64_t totalCopies)
{
    // Under a pricing choice the groups are counted from the rows that were kept, since nothing
    // here adjusts the payload's counts to the rows that were dropped. Otherwise those counts are
    // used and the rows supply only the values.
    if (filter.pricing != AnalyticsPricingFilter::all) {
        return {groupedMetrics(
                    rows, items, seriesKey, [](const auto& row) { return row.seriesName; }, totalCopies),
                groupedMetrics(rows, items, rarityKey, rarityName, totalCopies),
                groupedMetrics(rows, items, foilKey, foilName, totalCopies),
                groupedMetrics(
                    rows, items, setKey, [](const auto& row) { return row.setName; }, totalCopies)};
    }
    return {metricsFromSQLCounts(payload.seriesCounts, rows, items, seriesKey, totalCopies),
            metricsFromSQLCounts(payload.rarityCounts, rows, items, rarityKey, totalCopies),
            metricsFromSQLCounts(payload.foilCounts, rows, items, foilKey, totalCopies),
            metricsFromSQLCounts(payload.setCounts, rows, items, setKey, totalCopies)};
}

} // namespace

AnalyticsDashboardSnapshot assemble(const AnalyticsDashboardPayload& payload, const AnalyticsDashboardFilter& filter,
                                    const CardValuationService& service, AnalyticsActivityRange activityRange,
                                    AnalyticsValueRange valueRange, Timestamp now, const CalendarSettings& calendar)
{
    // The presence of the bundle alone decides the path; the filter's pricing choice plays no part
    // in it.
    if (payload.valuationBundle) {
        return assembleStreaming(payload, *payload.valuationBundle, filter, service, activityRange, valueRange, now,
                                 calendar);
    }
    return assembleLegacy(payload, filter, service, activityRange, valueRange, now, calendar);
}

// The filter is only recorded in the snapshot here; no figure is narrowed by it, so the payload
// and bundle must already match it.
AnalyticsDashboardSnapshot assembleStreaming(const AnalyticsDashboardPayload& payload,
                                             const AnalyticsValuationBundle& bundle,
                                             const AnalyticsDashboardFilter& filter,
                                             const CardValuationService& service, AnalyticsActivityRange activityRange,
                                             AnalyticsValueRange valueRange, Timestamp now,
                                             const CalendarSettings& calendar)
{
    const auto totalCopies = payload.facts.totalPhysical;
    AssembledParts parts;
    parts.facts = payload.facts;
    // All four lists have the same type, so swapping two entries would still compile; the order
    // must follow the fields of Distributions.
    parts.distributions = {
        metricsFromSQLCounts(payload.seriesCounts, bundle.valueBySeries, bundle.hasValueBySeries, totalCopies),
        metricsFromSQLCounts(payload.rarityCounts, bundle.valueByRarity, bundle.hasValueByRarity, totalCopies),
        metricsFromSQLCounts(payload.foilCounts, bundle.valueByFoil, bundle.hasValueByFoil, totalCopies),
        metricsFromSQLCounts(payload.setCounts, bundle.valueBySet, bundle.hasValueBySet, totalCopies)};
    const auto history = historyInCurrency(payload.valuationHistory, service);
    // The finishes are copied into the panel, not moved, because snapshotOf still needs them in
    // the distributions.
    parts.pricing = bundlePricingPanel(payload, bundle, service.preferredCurrency(), parts.distributions.foils,
                                       history.snapshots, startDate(valueRange, now, calendar));
    parts.condition = conditionSplit(payload.facts, payload.facts.rawCount, payload.facts.gradedCount,
                                     bundle.conditionRawValue, bundle.conditionGradedValue);
    parts.mostValuable = bundle.mostValuable;
    // Without bounded movers the default stays: two empty lists and no history.
    if (payload.boundedMovers) {
        parts.movers = moversInCurrency(
            {payload.boundedMovers->gainers, payload.boundedMovers->decliners, payload.boundedMovers->hasHistory},
            service);
    }
    parts.duplicates = bundleDuplicateSummary(payload, bundle);
    parts.valueBandCounts = bundle.valueBandCounts;
    parts.tradeValue = bundle.tradeMarketValue;
    return snapshotOf(payload, filter, std::move(parts), history, activityRange, valueRange, now, calendar);
}

// Values the payload's rows first, filters second, and derives the remaining money figures from
// what is left. From the filter step on, `rows` and `items` mean the kept ones, while
// `payload.rows` is still the full list.
AnalyticsDashboardSnapshot assembleLegacy(const AnalyticsDashboardPayload& payload,
                                          const AnalyticsDashboardFilter& filter, const CardValuationService& service,
                                          AnalyticsActivityRange activityRange, AnalyticsValueRange valueRange,
                                          Timestamp now, const CalendarSettings& calendar)
{
    // Built from the full list before filtering, so it can also be used to look up a row for any
    // item that is kept.
    std::unordered_map<CollectionItemID, AnalyticsCollectionRow> rowByItem;
    rowByItem.reserve(payload.rows.size());
    for (const auto& row : payload.rows) {
        // If an item id occurs twice, the first row wins; the valuation index below follows the
        // same rule.
        rowByItem.try_emplace(row.itemID, row);
    }
    const auto [items, rows] = applyPricingFilter(valuedRows(payload, service), payload.rows, filter);
    ItemValuationsByID itemByID;
    itemByID.reserve(items.size());
    for (const auto& item : items) {
        itemByID.try_emplace(item.id, item);
    }
    const auto& currency = service.preferredCurrency();
    AssembledParts parts;
    // Must come before the distributions, which take their total from the recounted copies.
    parts.facts = applyPricingToFacts(payload.facts, rows, filter);
    const auto history = historyInCurrency(payload.valuationHistory, service);
    parts.pricing = pricingPanel(items, rows, rowByItem, currency, payload.lastPricingRefresh, history.snapshots,
                                 startDate(valueRange, now, calendar));
    parts.distributions = rowDistributions(payload, filter, rows, itemByID, parts.facts.totalPhysical);
    // The items are split so that each condition's value is summed apart; a side without a priced
    // item has no value instead of zero.
    std::vector<ItemValuation> rawItems;
    std::vector<ItemValuation> gradedItems;
    for (const auto& item : items) {
        (item.isGraded ? gradedItems : rawItems).push_back(item);
    }
    // Counts rows, not copies: of 5 kept rows with 2 graded, 3 count as raw, whatever their
    // quantities.
    const auto gradedRows = std::ranges::count_if(rows, &AnalyticsCollectionRow::isGraded);
    parts.condition = conditionSplit(parts.facts, static_cast<std::int64_t>(rows.size()) - gradedRows, gradedRows,
                                     sumValue(rawItems), sumValue(gradedItems));
    parts.mostValuable = mostValuable(items, rowByItem, currency);
    parts.movers = moversInCurrency(priceMovers(payload.moverSnapshots, rows, currency), service);
    parts.duplicates =
        duplicateSummary(payload, itemByID, parts.facts.extraCopies, payload.insightFacts.duplicateGroups);
    // Items without a unit value are skipped, so they fall in no band instead of the lowest. Each
    // item counts once whatever its quantity: unit values of 5, none and 20 give two entries.
    std::vector<Decimal> units;
    for (const auto& item : items) {
        if (item.unitValue) {
            units.push_back(*item.unitValue);
        }
    }
    parts.valueBandCounts = valueBandCounts(units);
    parts.tradeValue = tradeLineValue(items, rows);
    return snapshotOf(payload, filter, std::move(parts), history, activityRange, valueRange, now, calendar);
}

} // namespace tessavane::AnalyticsDashboardAssembler
